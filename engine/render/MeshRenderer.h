// Draws triangles in its object's local space (through SDL_RenderGeometry).
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Draw.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"

namespace kivvo {

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;   // three per triangle; empty: vertices are a triangle list
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Appends a quad from `min` to `max` (local units) with UVs over the whole texture.
    void AddQuad(Vec2 min, Vec2 max, Color color = Color::White());
};

class MeshRenderer : public Renderable {
public:
    std::shared_ptr<::kivvo::Mesh> mesh = std::make_shared<::kivvo::Mesh>();
    std::shared_ptr<Texture> texture;
    Color color = Color::White();
    void Render(const RenderContext& ctx) override;
};

}  // namespace kivvo
