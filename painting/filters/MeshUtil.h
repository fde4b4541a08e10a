// Swatch geometry: the plane mesh every swatch (and the canvas planes) is
// drawn with. Six vertices, centred on the object, z = 0:
//   0 (-w/2,-h/2) uv (0,0)   1 (-w/2,+h/2) uv (0,1)   2 (+w/2,-h/2) uv (1,0)
//   3 (+w/2,-h/2) uv (1,0)   4 (+w/2,+h/2) uv (1,1)   5 (-w/2,+h/2) uv (0,1)
// triangles 0,1,2 and 3,5,4. On the CPU a mesh is just this vertex data; the
// rasteriser reads it (painting/raster/SwatchRasterizer.h).
#pragma once

#include "engine/math/Vec.h"

namespace kivvo {

struct SwatchMesh {
    Vec3 vertices[6];
    Color colors[6];
    Vec2 uv[6];   // first UV set: plane UV 0..1 across the swatch
    Vec2 uv1[6];  // second UV set: page UV of each vertex
    Vec2 uv3[6];  // fourth UV set: page UV of the line's first touch
    static constexpr int triangles[6] = {0, 1, 2, 3, 5, 4};
    bool markedDynamic = false;  // frequent updates; no meaning on the CPU
};

namespace MeshUtil {
SwatchMesh CreatePlaneMesh(float width, float height);
SwatchMesh CreatePlaneMesh(Vec2 size);
void ChangeMeshSize(SwatchMesh& mesh, float width, float height);
void ChangeMeshColor(SwatchMesh& mesh, const Color& color);
// Second UV set: each corner (±w/2, ±h/2) rotated by `rotation` degrees
// (counter-clockwise) around `swatchPosition`, mapped to page UV of a
// canvasWidth × canvasHeight page centred on `canvasPosition`.
void UpdateMeshUV2(SwatchMesh& mesh, float swatchWidth, float swatchHeight, Vec2 swatchPosition, float rotation,
                   float canvasWidth, float canvasHeight, Vec2 canvasPosition);
// Fourth UV set: `uv` on every vertex.
void UpdateMeshUV3(SwatchMesh& mesh, Vec2 uv);
}  // namespace MeshUtil

}  // namespace kivvo
