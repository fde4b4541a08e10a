// The outline layer: shows the page's outline over the picture.
#include "painting/canvas/OutlineLayerController.h"

#include "painting/canvas/CanvasController.h"

namespace kivvo {

CanvasController* OutlineLayerController::canvas() const { return m_Canvas.Get(); }

void OutlineLayerController::Init(CanvasController* canvas) { m_Canvas = canvas; }

void OutlineLayerController::UpdateMeshSize() {
    CanvasController* c = canvas();
    if (!c) return;
    m_MeshSize = c->Size();
    m_Material = OUTLINE_MATERIAL;
    m_MainTexture = c->OutlineTexture;
}

void OutlineLayerController::SetNewSize() {
    CanvasController* c = canvas();
    if (!c) return;
    m_MeshSize = c->Size();
    m_MainTexture = c->OutlineTexture;
}

}  // namespace kivvo
