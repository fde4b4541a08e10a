// Low-level drawing through SDL_RenderGeometry, in renderer pixels (origin at
// the top-left of the current viewport, y down). Everything the engine draws —
// sprites, meshes, widgets, text — ends up here, so rotation and non-uniform
// scale work the same everywhere.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/math/Affine.h"
#include "engine/math/Vec.h"

namespace kivvo {

struct MeshVertex {
    Vec2 position;        // local units (mesh) or pixels (Draw)
    Color color = Color::White();
    Vec2 uv;              // 0..1, v from the texture's top row
};

namespace Draw {

SDL_Color ToSdl(Color c);

// A textured quad with corners in pixels, ordered bottom-left, bottom-right,
// top-right, top-left (as seen on screen); `uv` covers the source rectangle
// (u0, v0) top-left to (u1, v1) bottom-right. A null texture draws a flat quad.
void Quad(SDL_Renderer* r, SDL_Texture* texture, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color tint);

// Triangles: every vertex position goes through `toPixels`; colours are
// multiplied by `tint`. `indices` may be empty (then vertices are a plain list
// of triangles). Out-of-range indices drop the whole draw.
void Mesh(SDL_Renderer* r, SDL_Texture* texture, const std::vector<MeshVertex>& vertices,
          const std::vector<int>& indices, const Affine2& toPixels, Color tint);

// A filled rectangle outline of `thickness` pixels (debug and widgets).
void RectOutline(SDL_Renderer* r, const Vec2 corners[4], float thickness, Color color);

}  // namespace Draw
}  // namespace kivvo
