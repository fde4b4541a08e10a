// The back layer's picture and its copies.
#include "painting/canvas/BackLayerController.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include "engine/image/ImageOps.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Layers.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {

namespace {
// Keeps the page's picture in one CPU image, fills it from a start picture or a background colour,
// and copies it in and out. Init has to come first, since without a canvas the sizing and clearing
// calls do nothing. Every resize also renews the shift from world to pixels. Clear and
// MatchesClear round colours to bytes in the same way (0.5 becomes 128), so a freshly filled page
// compares equal.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }
}  // namespace

CanvasController* BackLayerController::canvas() const { return m_Canvas.Get(); }

void BackLayerController::Init(CanvasController* canvas) {
    m_Canvas = canvas;
    UpdateMeshSize();
    // A negative index means there is no layer of that name; the object then keeps the layer it
    // has.
    if (int layer = Layers::NameToLayer("Canvas"); layer >= 0) gameObject()->layer = layer;
}

void BackLayerController::UpdateMeshSize() {
    CanvasController* c = canvas();
    if (!c) return;
    m_MaterialName = c->DefaultBGColor.a == 1.0f ? UNLIT_MATERIAL : UNLIT_TRANSPARENT_MATERIAL;
    m_RenderTexture = TextureUtil::CreateRenderTexture(c->RenderTextureSize.x, c->RenderTextureSize.y, "back layer");
    InitMatrices(c->Size());
}

void BackLayerController::SetNewSize() {
    CanvasController* c = canvas();
    if (!c) return;
    TextureUtil::UpdateRenderTextureSize(m_RenderTexture, c->RenderTextureSize.x, c->RenderTextureSize.y, "backLayer");
    InitMatrices(c->Size());
}

void BackLayerController::InitMatrices(Int2 size) {
    // One pixel per world unit, the page centred on this object.
    const Vec2 centre = gameObject()->position().xy();
    // For a 1000 x 800 page on an object at (10, 20) the shift is (490, 380), so world point (10,
    // 20) falls on pixel (500, 400), the page's middle.
    m_WorldToPixel = Vec2{size.x * 0.5f, size.y * 0.5f} - centre;
    _viewMatrix = Affine2{1, 0, 0, 1, m_WorldToPixel.x, m_WorldToPixel.y};
}

void BackLayerController::BlitTo(Image& target) const { ImageOps::BlitScaled(m_RenderTexture.image, target); }

void BackLayerController::BlitFrom(const Image& texture) { ImageOps::BlitScaled(texture, m_RenderTexture.image); }

void BackLayerController::Clear() {
    CanvasController* c = canvas();
    if (!c) return;
    PageTexture start;
    if (Extensions::HasStartTexture(c->PageConfig().get(), start)) {
        ImageOps::BlitScaled(*start, m_RenderTexture.image);
        return;
    }
    const Color& bg = c->DefaultBGColor;
    m_RenderTexture.image.Fill({ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a)});
}

bool BackLayerController::MatchesClear(const PixelRect& rect) const {
    const CanvasController* c = canvas();
    if (!c) return false;
    const Image& image = m_RenderTexture.image;
    const PixelRect r = rect.Intersect({0, 0, image.width(), image.height()});
    // A rectangle wholly off the picture has no pixel that could differ.
    if (r.IsEmpty()) return true;
    PageTexture start;
    if (Extensions::HasStartTexture(c->PageConfig().get(), start)) {
        // Clear() stretches such a picture, so its pixels have no one-to-one partner here; false
        // is the answer that claims nothing.
        if (start->width() != image.width() || start->height() != image.height()) return false;
        for (int y = r.y; y < r.y + r.h; ++y)
            if (std::memcmp(image.Row(y) + r.x, start->Row(y) + r.x, size_t(r.w) * sizeof(Rgba8)) != 0) return false;
        return true;
    }
    const Color& bg = c->DefaultBGColor;
    const Rgba8 fill{ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), ToByte(bg.a)};
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Rgba8* row = image.Row(y) + r.x;
        for (int x = 0; x < r.w; ++x)
            if (!(row[x] == fill)) return false;
    }
    return true;
}

CanvasCommandBuffer BackLayerController::CreateCommandBuffer() {
    // The canvas may have moved since the page was activated; swatch UVs use
    // its current position, so the mapping does too.
    if (CanvasController* c = canvas()) InitMatrices(c->Size());
    // The result points at this layer's own image without owning it, so it must not be used after
    // the layer is gone.
    return {"BackLayer commandBuffer", &m_RenderTexture.image, m_WorldToPixel};
}

}  // namespace kivvo
