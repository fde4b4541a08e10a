// The outline layer: shows the page's outline over the picture.
#include "painting/canvas/OutlineLayerController.h"

#include "engine/object/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {

CanvasController* OutlineLayerController::canvas() const { return m_Canvas.Get(); }

void OutlineLayerController::Init(CanvasController* canvas) { m_Canvas = canvas; }

void OutlineLayerController::UpdateMeshSize() {
    m_Material = OUTLINE_MATERIAL;
    SetNewSize();
}

void OutlineLayerController::SetNewSize() {
    CanvasController* c = canvas();
    if (!c) return;
    m_MeshSize = c->Size();
    auto* renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    renderer->mesh->Clear();
    const Vec2 half{m_MeshSize.x * 0.5f, m_MeshSize.y * 0.5f};
    renderer->mesh->AddQuad(-half, half);
    // The GPU copy is made once per outline picture, not per activation.
    if (m_MainTexture != c->OutlineTexture || !renderer->texture) {
        m_MainTexture = c->OutlineTexture;
        renderer->texture = m_MainTexture ? Texture::FromImage(*m_MainTexture) : nullptr;
    }
}

}  // namespace kivvo
