// The back layer: the picture the child paints, one CPU render target of the
// page's size on the canvas's child object "BackLayer". Brush swatches are
// drawn straight into RenderTexture().image (painting/raster); only saving and
// exporting copy it whole.
#pragma once

#include <string>

#include "engine/math/Affine.h"
#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "painting/page/TextureUtil.h"

namespace kivvo {

class CanvasController;

// What a swatch renderer draws through. On the GPU this was a command list
// with the layer's view and projection; on the CPU drawing happens at once, so
// it only names the target and the world-to-pixel mapping.
struct CanvasCommandBuffer {
    std::string name;
    Image* renderTexture = nullptr;
    // Target pixel = world (x, y) + worldToPixel (one pixel per world unit).
    Vec2 worldToPixel{};
};

class BackLayerController : public Component {
public:
    static constexpr const char* UNLIT_MATERIAL = "Unlit";
    static constexpr const char* UNLIT_TRANSPARENT_MATERIAL = "UnlitTransparent";

    // Links the canvas, sizes the layer, puts the object on the "Canvas" layer.
    void Init(CanvasController* canvas);
    // Makes the target at the canvas's RenderTextureSize and picks the display
    // material ("Unlit" for an opaque default colour, else "UnlitTransparent").
    void UpdateMeshSize();
    // Keeps the target when the size is unchanged, replaces it otherwise.
    void SetNewSize();
    void InitMatrices(Int2 size);

    // Copies the back layer into `target` (stretched when sizes differ).
    void BlitTo(Image& target) const;
    // Copies `texture` over the whole back layer (stretched when sizes differ).
    void BlitFrom(const Image& texture);
    // The page's start picture, or the canvas's DefaultBGColor.
    void Clear();
    // True when the picture shows, inside `r`, exactly what Clear() would
    // draw there. A start picture of another size is not compared (false).
    bool MatchesClear(const PixelRect& r) const;
    CanvasCommandBuffer CreateCommandBuffer();

    RenderTarget& RenderTexture() { return m_RenderTexture; }
    const RenderTarget& RenderTexture() const { return m_RenderTexture; }
    CanvasController* canvas() const;
    const std::string& MaterialName() const { return m_MaterialName; }
    // The orthographic pair swatches are placed with (page pixels from world).
    const Affine2& viewMatrix() const { return _viewMatrix; }
    Vec2 WorldToPixel() const { return m_WorldToPixel; }

private:
    Handle<CanvasController> m_Canvas;
    RenderTarget m_RenderTexture;
    std::string m_MaterialName;
    Affine2 _viewMatrix;
    Vec2 m_WorldToPixel{};
};

}  // namespace kivvo
