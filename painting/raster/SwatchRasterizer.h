// Our swatch rasteriser: draws one plane mesh (painting/filters/MeshUtil.h)
// with a material into an RGBA8 straight-alpha picture. The plane's corners go
// through the object-to-world transform and the world-to-pixel offset of the
// target; every pixel whose centre lies inside the plane is sampled:
//   _MainTex      bilinear, clamped to its edges, tinted by the vertex colour
//   _TileTex      at the pixel's page UV × scale + offset, repeating (colour)
//   _ClippingMask at page UV × scale + offset, repeating; its alpha gates paint
//   _RegionTex    at page UV; paint only where it equals the region colour at
//                 the line's first touch (fourth UV set of the mesh)
// and blended by the material's blend mode. Main thread only (it keeps a cache
// of prepared texture planes).
#pragma once

#include "engine/image/Image.h"
#include "engine/math/Affine.h"
#include "painting/filters/MeshUtil.h"
#include "painting/raster/Material.h"

namespace kivvo {

struct RasterTarget {
    Image* image = nullptr;
    // Target pixel = world (x, y) + worldToPixel: the orthographic view of the
    // back layer (one pixel per world unit, page centred on the canvas object).
    Vec2 worldToPixel{};
};

namespace SwatchRasterizer {

// Draws `mesh` placed by `objectToWorld`. Returns the pixels touched (also
// marked dirty on the target); empty when nothing was inside the target.
PixelRect DrawMesh(const RasterTarget& target, const SwatchMesh& mesh, const Affine2& objectToWorld,
                   const Material& material);

// Forgets the prepared texture planes (tests; memory after a scene change).
void ClearTextureCache();

}  // namespace SwatchRasterizer

}  // namespace kivvo
