// Geometry drawing helpers.
#include "engine/render/Draw.h"

#include <cmath>

#include "engine/render/RenderCalls.h"

namespace kivvo::Draw {
namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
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
    RenderCalls::Geometry(r, texture, v, 4, idx, 6);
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
    RenderCalls::Geometry(r, texture, out.data(), int(out.size()), indices.empty() ? nullptr : indices.data(),
                       int(indices.size()));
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
