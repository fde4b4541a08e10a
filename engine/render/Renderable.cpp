// The renderables list and the world-space drawers.
#include "engine/render/Renderable.h"

#include <algorithm>
#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCommandList.h"
#include "engine/render/SpriteRenderer.h"

namespace kivvo {
namespace {
std::vector<Renderable*>& List() {
    static auto* list = new std::vector<Renderable*>();  // outlives every renderable, even at exit
    return *list;
}
// Incremented before use, so the first renderable gets serial 1 and 0 is never handed out.
uint64_t g_Serial = 0;
}  // namespace

// Probes the transform at the origin and at the two unit points; the differences are the images of
// the axes. An object at (5, 3) scaled by 2 gives {2, 0, 0, 2, 5, 3}.
Affine2 LocalToWorldMatrix(const SceneObject& o) {
    Vec2 origin = o.TransformPoint({0, 0});
    Vec2 ex = o.TransformPoint({1, 0}) - origin;
    Vec2 ey = o.TransformPoint({0, 1}) - origin;
    return {ex.x, ex.y, ey.x, ey.y, origin.x, origin.y};
}

const std::vector<Renderable*>& Renderable::All() { return List(); }

Renderable::Renderable() : m_Serial(++g_Serial) { List().push_back(this); }

// Erasing keeps the others in creation order, but it shifts the vector All() refers to, so
// destroying a renderable breaks a loop running over that list.
Renderable::~Renderable() {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// One non-zero component is enough to select drawSize whole: {3, 0} yields zero height, not the
// sprite's own.
Vec2 SpriteRenderer::size() const { return drawSize.x != 0 || drawSize.y != 0 ? drawSize : sprite.size(); }

// The pivot is a fraction of the size: 4 × 2 with pivot (0.5, 0.5) spans (-2, -1) to (2, 1)
// locally. The corners go round the edge from the minimum, an order HidesViewport relies on.
void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
    Vec2 s = size();
    Vec2 mn{-sprite.pivot.x * s.x, -sprite.pivot.y * s.y};
    Vec2 mx = mn + s;
    Affine2 m = LocalToWorldMatrix(*gameObject());
    out[0] = m.Apply(mn);
    out[1] = m.Apply({mx.x, mn.y});
    out[2] = m.Apply(mx);
    out[3] = m.Apply({mn.x, mx.y});
}

void SpriteRenderer::Render(const RenderContext& ctx) {
    if (!sprite.IsValid() || color.a <= 0) return;
    SDL_Texture* tex = sprite.texture->sdl();
    if (!tex) return;
    Vec2 c[4];
    WorldCorners(c);
    for (auto& p : c) p = ctx.worldToPixels.Apply(p);
    float tw = float(sprite.texture->width()), th = float(sprite.texture->height());
    Vec2 uv0{sprite.rect.x / tw, sprite.rect.y / th};
    // A rect at x 32, 16 wide, in a 64-pixel texture gives u from 0.5 to 0.75. Flips swap these
    // ends only, so the corners stay put.
    Vec2 uv1{(sprite.rect.x + sprite.rect.width) / tw, (sprite.rect.y + sprite.rect.height) / th};
    if (flipX) std::swap(uv0.x, uv1.x);
    if (flipY) std::swap(uv0.y, uv1.y);
    Draw::Quad(ctx.renderer, tex, c, uv0, uv1, color);
}

bool SpriteRenderer::HidesViewport(const RenderContext& ctx, float width, float height) const {
    if (!sprite.IsValid() || color.a < 1 || !sprite.texture->IsOpaque()) return false;
    Vec2 c[4];
    WorldCorners(c);
    for (auto& p : c) p = ctx.worldToPixels.Apply(p);
    // Upright only: the corners pair up on two vertical and two horizontal edges.
    constexpr float EPS = 1e-3f;
    const bool upright = (std::abs(c[0].x - c[3].x) < EPS && std::abs(c[1].x - c[2].x) < EPS &&
                          std::abs(c[0].y - c[1].y) < EPS && std::abs(c[2].y - c[3].y) < EPS);
    if (!upright) return false;
    // A mirrored or half-turned sprite also passes as upright, with its corners in reverse order,
    // hence the min and max.
    const float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
    const float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
    // Pixels are covered by their centres: a few ten-thousandths of a pixel
    // short of an edge (a layout's rounding) still cover the edge's pixels.
    constexpr float SLACK = 1.0f / 16;
    // For a width of 800 the right edge must reach 799.9375.
    return x0 <= SLACK && y0 <= SLACK && x1 >= width - SLACK && y1 >= height - SLACK;
}

void Mesh::AddQuad(Vec2 mn, Vec2 mx, Color color) {
    int base = int(vertices.size());
    vertices.push_back({{mn.x, mn.y}, color, {0, 1}});
    vertices.push_back({{mx.x, mn.y}, color, {1, 1}});
    vertices.push_back({{mx.x, mx.y}, color, {1, 0}});
    vertices.push_back({{mn.x, mx.y}, color, {0, 0}});
    // Indices are offset by the vertices already present: a second quad after four vertices adds
    // 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void MeshRenderer::Render(const RenderContext& ctx) {
    if (!mesh || mesh->vertices.empty()) return;
    SDL_Texture* tex = texture ? texture->sdl() : nullptr;
    // A texture without its SDL counterpart skips the draw; going on would draw the mesh
    // untextured.
    if (texture && !tex) return;
    Draw::Mesh(ctx.renderer, tex, mesh->vertices, mesh->indices, ctx.worldToPixels * LocalToWorldMatrix(*gameObject()),
               color);
}

void RenderCommandList::DrawMesh(std::shared_ptr<const Mesh> mesh, const Affine2& localToWorld,
                                 std::shared_ptr<Texture> texture, Color tint) {
    // Execute dereferences the mesh unchecked, so null is turned away here. The mesh is shared,
    // not copied: edits made before Execute show.
    if (!mesh) return;
    m_Commands.push_back({std::move(mesh), localToWorld, std::move(texture), tint, nullptr});
}

void RenderCommandList::DrawCustom(std::function<void(const RenderContext&)> draw) {
    if (draw) m_Commands.push_back({nullptr, {}, nullptr, Color::White(), std::move(draw)});
}

// Runs commands in the order recorded and keeps them, so they repeat on each call until Clear.
void RenderCommandList::Execute(const RenderContext& ctx) const {
    for (auto& c : m_Commands) {
        if (c.custom) {
            c.custom(ctx);
            continue;
        }
        SDL_Texture* tex = c.texture ? c.texture->sdl() : nullptr;
        if (c.texture && !tex) continue;
        Draw::Mesh(ctx.renderer, tex, c.mesh->vertices, c.mesh->indices, ctx.worldToPixels * c.localToWorld, c.tint);
    }
}

}  // namespace kivvo
