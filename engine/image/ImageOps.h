// Whole-picture operations the canvas needs outside brush strokes: scaled
// copies and straight-alpha "over" of one picture onto another.
#pragma once

#include "engine/image/Image.h"

namespace kivvo::ImageOps {

// Copies `src` over all of `dst`. Same size: an exact copy. Otherwise `src`
// is stretched to `dst`'s size with bilinear filtering (pixel centres map to
// pixel centres, edges clamped). An empty `src` leaves `dst` as it was.
void BlitScaled(const Image& src, Image& dst);

// Draws `overlay`, stretched to `dst`'s size like BlitScaled, over `dst` with
// straight-alpha "over" (Porter-Duff). An empty overlay changes nothing.
void DrawOver(const Image& overlay, Image& dst);

}  // namespace kivvo::ImageOps
