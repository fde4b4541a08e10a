// What the brush engine reads from and writes to the canvas, in one place:
// the canvas object's position, the page size, its colours and pictures, the
// back layer as a raster target and the undo history.
#pragma once

#include "engine/math/Vec.h"
#include "painting/raster/Material.h"
#include "painting/raster/SwatchRasterizer.h"

namespace kivvo {

class CanvasController;

namespace CanvasAccess {
// World position of the canvas object (page centre); (0, 0, 0) without a canvas.
Vec3 Position(const CanvasController* canvas);
// Page width and height in pixels; (0, 0) before a page is shown.
Vec2 PageSize(const CanvasController* canvas);
Color DefaultBGColor(const CanvasController* canvas);
float BrushOffset(const CanvasController* canvas);
// The page's region picture, or none.
RasterTexture RegionTexture(const CanvasController* canvas);
// The page's start picture, or none.
RasterTexture StartTexture(const CanvasController* canvas);
// The back layer's picture with the page's orthographic view; image null when
// there is no back layer yet.
RasterTarget BackLayer(CanvasController* canvas);
bool IsWithinInputRect(const CanvasController* canvas, Vec3 worldPosition);
}  // namespace CanvasAccess

}  // namespace kivvo
