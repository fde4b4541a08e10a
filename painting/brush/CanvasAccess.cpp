// The brush engine's view of the canvas.
#include "painting/brush/CanvasAccess.h"

#include "painting/canvas/CanvasController.h"

namespace kivvo::CanvasAccess {

// Reads the canvas for the brush without keeping any state: each function tests the canvas pointer
// first and answers a neutral value when it is null, so callers need no guard of their own. Values
// are fetched again on every call, so a result reflects the canvas as it was at that moment.
Vec3 Position(const CanvasController* canvas) {
    return canvas && canvas->gameObject() ? canvas->gameObject()->position() : Vec3{};
}

Vec2 PageSize(const CanvasController* canvas) {
    return canvas ? Vec2(static_cast<float>(canvas->Width()), static_cast<float>(canvas->Height())) : Vec2{};
}

Color DefaultBGColor(const CanvasController* canvas) { return canvas ? canvas->DefaultBGColor : Color{0, 0, 0, 1}; }

float BrushOffset(const CanvasController* canvas) { return canvas ? canvas->BrushOffset : 0.0f; }

RasterTexture RegionTexture(const CanvasController* canvas) { return canvas ? canvas->RegionTexture : RasterTexture{}; }

RasterTexture StartTexture(const CanvasController* canvas) {
    PageTexture t;
    if (canvas && canvas->PageConfig() && Extensions::HasStartTexture(canvas->PageConfig().get(), t)) return t;
    return {};
}

RasterTarget BackLayer(CanvasController* canvas) {
    BackLayerController* layer = canvas ? canvas->BackLayerController() : nullptr;
    if (!layer || layer->RenderTexture().image.IsEmpty()) return {};
    // Lends a pointer to the layer's own image, so drawing through it changes the layer directly
    // and it must not be kept beyond the layer's life.
    return {&layer->RenderTexture().image, layer->WorldToPixel()};
}

bool IsWithinInputRect(const CanvasController* canvas, Vec3 p) { return canvas && canvas->IsWithinInputRect(p); }

}  // namespace kivvo::CanvasAccess
