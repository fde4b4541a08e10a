// Geometry drawing helpers.
#include "engine/render/Draw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderCalls.h"

namespace kivvo::Draw {
namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// SDL 2.26's software triangle blitter keeps texture coordinates in 32-bit
// fixed point scaled by four times the triangle's doubled area; past about
// 2^29 for (doubled area in pixels) × (texture width) they wrap: texels come
// from the wrong place or from outside the texture (a read past its end).
// A whole page drawn as two triangles passes that at ordinary screen sizes.
// Triangles are split until each stays four times below it.
constexpr double SOFTWARE_TRIANGLE_BUDGET = double(1 << 27);

SDL_Vertex Mid(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto avg = [](Uint8 x, Uint8 y) { return Uint8((int(x) + int(y) + 1) / 2); };
    return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
            {avg(a.color.r, b.color.r), avg(a.color.g, b.color.g), avg(a.color.b, b.color.b), avg(a.color.a, b.color.a)},
            {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

void Split(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, double texels, int depth,
           std::vector<SDL_Vertex>& out) {
    const double doubledArea = std::fabs(double(b.position.x - a.position.x) * double(c.position.y - a.position.y) -
                                         double(c.position.x - a.position.x) * double(b.position.y - a.position.y));
    if (depth == 0 || doubledArea * texels <= SOFTWARE_TRIANGLE_BUDGET) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const SDL_Vertex ab = Mid(a, b), bc = Mid(b, c), ca = Mid(c, a);
    Split(a, ab, ca, texels, depth - 1, out);
    Split(ab, b, bc, texels, depth - 1, out);
    Split(ca, bc, c, texels, depth - 1, out);
    Split(ab, bc, ca, texels, depth - 1, out);
}

// RenderCalls::Geometry, with textured triangles split for the software renderer.
void Geometry(SDL_Renderer* r, SDL_Texture* texture, const SDL_Vertex* v, int count, const int* indices,
              int indexCount) {
    if (!texture || !IsSoftware(r)) {
        RenderCalls::Geometry(r, texture, v, count, indices, indexCount);
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const double texels = double(std::max(tw, th));
    const int n = indices ? indexCount : count;
    thread_local std::vector<SDL_Vertex> split;
    split.clear();
    // Eight halvings of each side shrink a triangle's area 65536 times: past any screen.
    for (int i = 0; i + 2 < n; i += 3) {
        const SDL_Vertex& a = v[indices ? indices[i] : i];
        const SDL_Vertex& b = v[indices ? indices[i + 1] : i + 1];
        const SDL_Vertex& c = v[indices ? indices[i + 2] : i + 2];
        Split(a, b, c, texels, 8, split);
    }
    RenderCalls::Geometry(r, texture, split.data(), int(split.size()), nullptr, 0);
}

// Whether `v` (four vertices, two triangles through `indices`) is one upright
// rectangle whose texture coordinates run along its sides; then `corners`
// (bottom-left, bottom-right, top-right, top-left on screen) and the texture
// corners at its top-left and bottom-right are set.
bool UprightQuad(const SDL_Vertex v[4], const std::vector<int>& indices, Vec2 corners[4], Vec2& uv0, Vec2& uv1) {
    if (indices.size() != 6) return false;
    int uses[4] = {0, 0, 0, 0};
    for (int i : indices) ++uses[i];
    // Two triangles over the same four corners share one diagonal: two corners
    // in both, two in one.
    int shared = 0;
    for (int u : uses) {
        if (u != 1 && u != 2) return false;
        shared += u == 2;
    }
    if (shared != 2) return false;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
    }
    if (!(x1 > x0 && y1 > y0)) return false;
    int at[4] = {-1, -1, -1, -1};  // vertex at bottom-left, bottom-right, top-right, top-left
    for (int i = 0; i < 4; ++i) {
        const bool left = v[i].position.x == x0, right = v[i].position.x == x1;
        const bool top = v[i].position.y == y0, bottom = v[i].position.y == y1;
        if (!(left || right) || !(top || bottom)) return false;
        const int corner = bottom ? (left ? 0 : 1) : (right ? 2 : 3);
        if (at[corner] >= 0) return false;
        at[corner] = i;
    }
    const SDL_Vertex &bl = v[at[0]], &br = v[at[1]], &tr = v[at[2]], &tl = v[at[3]];
    for (const SDL_Vertex* o : {&bl, &br, &tr})
        if (o->color.r != tl.color.r || o->color.g != tl.color.g || o->color.b != tl.color.b || o->color.a != tl.color.a)
            return false;
    // Texture axes along the rectangle's sides (flips allowed, no rotation).
    if (tl.tex_coord.x != bl.tex_coord.x || tr.tex_coord.x != br.tex_coord.x || tl.tex_coord.y != tr.tex_coord.y ||
        bl.tex_coord.y != br.tex_coord.y)
        return false;
    corners[0] = {x0, y1}, corners[1] = {x1, y1}, corners[2] = {x1, y0}, corners[3] = {x0, y0};
    uv0 = {tl.tex_coord.x, tl.tex_coord.y};
    uv1 = {br.tex_coord.x, br.tex_coord.y};
    return true;
}
}  // namespace

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

void Quad(SDL_Renderer* r, SDL_Texture* texture, const Vec2 c[4], Vec2 uv0, Vec2 uv1, Color tint) {
    if (!r || tint.a <= 0) return;
    SDL_Color col = ToSdl(tint);
    // Upright rectangles take SDL's copy path: much faster on the software renderer.
    bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
                   c[0].x < c[1].x && c[3].y < c[0].y;
    if (upright) {
        SDL_FRect dst{c[0].x, c[3].y, c[1].x - c[0].x, c[0].y - c[3].y};
        if (!texture) {
            RenderCalls::SetDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            RenderCalls::SetDrawColor(r, col.r, col.g, col.b, col.a);
            RenderCalls::FillRectF(r, &dst);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        float u0 = std::min(uv0.x, uv1.x), u1 = std::max(uv0.x, uv1.x);
        float v0 = std::min(uv0.y, uv1.y), v1 = std::max(uv0.y, uv1.y);
        SDL_Rect src{int(std::lround(u0 * tw)), int(std::lround(v0 * th)), int(std::lround((u1 - u0) * tw)),
                     int(std::lround((v1 - v0) * th))};
        if (src.w <= 0 || src.h <= 0) return;
        int flip = (uv0.x > uv1.x ? SDL_FLIP_HORIZONTAL : 0) | (uv0.y > uv1.y ? SDL_FLIP_VERTICAL : 0);
        RenderCalls::SetTextureColorMod(texture, col.r, col.g, col.b);
        RenderCalls::SetTextureAlphaMod(texture, col.a);
        // The plain copy avoids the software renderer's temporary surfaces of the "Ex" path.
        if (flip == 0) RenderCalls::CopyF(r, texture, &src, &dst);
        else RenderCalls::CopyExF(r, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        RenderCalls::SetTextureColorMod(texture, 255, 255, 255);
        RenderCalls::SetTextureAlphaMod(texture, 255);
        return;
    }
    SDL_Vertex v[4];
    const Vec2 uvs[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
    for (int i = 0; i < 4; ++i) v[i] = {{c[i].x, c[i].y}, col, {uvs[i].x, uvs[i].y}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (!texture) RenderCalls::SetDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    Geometry(r, texture, v, 4, idx, 6);
}

void Mesh(SDL_Renderer* r, SDL_Texture* texture, const std::vector<MeshVertex>& vertices,
          const std::vector<int>& indices, const Affine2& toPixels, Color tint) {
    if (!r || vertices.empty()) return;
    thread_local std::vector<SDL_Vertex> out;
    out.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& mv = vertices[i];
        Vec2 p = toPixels.Apply(mv.position);
        Color c{mv.color.r * tint.r, mv.color.g * tint.g, mv.color.b * tint.b, mv.color.a * tint.a};
        out[i] = {{p.x, p.y}, ToSdl(c), {mv.uv.x, mv.uv.y}};
    }
    for (int i : indices)
        if (i < 0 || size_t(i) >= vertices.size()) return;
    // One upright textured rectangle (a page, a layer) takes the copy path:
    // filtered like a GPU's texture and far cheaper on the software renderer.
    Vec2 corners[4], uv0, uv1;
    if (texture && out.size() == 4 && UprightQuad(out.data(), indices, corners, uv0, uv1)) {
        const SDL_Color c = out[0].color;
        Quad(r, texture, corners, uv0, uv1, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
        return;
    }
    Geometry(r, texture, out.data(), int(out.size()), indices.empty() ? nullptr : indices.data(), int(indices.size()));
}

void RectOutline(SDL_Renderer* r, const Vec2 c[4], float thickness, Color color) {
    if (!r) return;
    SDL_Color col = ToSdl(color);
    RenderCalls::SetDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    RenderCalls::SetDrawColor(r, col.r, col.g, col.b, col.a);
    for (int i = 0; i < 4; ++i) {
        Vec2 a = c[i], b = c[(i + 1) % 4];
        for (float k = -thickness * 0.5f; k < thickness * 0.5f; k += 1.0f)
            RenderCalls::DrawLineF(r, a.x + k, a.y + k, b.x + k, b.y + k);
    }
}

}  // namespace kivvo::Draw
