// The outline layer: the page's outline picture shown over the back layer on
// the canvas's child object "Outline", as a page-sized textured quad (a
// MeshRenderer on the same object). It is never painted on.
#pragma once

#include <string>

#include "engine/object/Component.h"
#include "painting/page/TextureUtil.h"

namespace kivvo {

class CanvasController;

class OutlineLayerController : public Component {
public:
    static constexpr const char* OUTLINE_MATERIAL = "Unlit/Transparent";

    void Init(CanvasController* canvas);
    void UpdateMeshSize();
    void SetNewSize();

    CanvasController* canvas() const;
    // The outline picture shown (the canvas's OutlineTexture).
    const PageTexture& MainTexture() const { return m_MainTexture; }
    Int2 MeshSize() const { return m_MeshSize; }
    const std::string& Material() const { return m_Material; }

private:
    Handle<CanvasController> m_Canvas;
    PageTexture m_MainTexture;
    Int2 m_MeshSize{};
    std::string m_Material;
};

}  // namespace kivvo
