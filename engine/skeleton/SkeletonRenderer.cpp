// Skeleton drawing: one textured quad per shown attachment, one geometry call.
#include "engine/skeleton/SkeletonRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/RenderCalls.h"
#include "engine/render/Texture.h"

namespace kivvo {

namespace {

// Turns a posed skeleton into textured quads. Draw checks that there is something to draw with,
// lets BuildGeometry refill the shared vertex and index buffers, and submits them in one call.
// Slots are walked in draw order, so later ones cover earlier ones. BuildGeometry and
// ComputeSkeletonBounds both place attachments from the bones' world transforms, so
// UpdateWorldTransform must have run since the last change of pose.
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

SDL_Color ToSdlColor(Color c) {
    // Clamping comes before the cast, since a tint above 1 would otherwise wrap around in eight
    // bits; 0.5 becomes 128.
    auto u8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

// The attachment's corners in skeleton units: bottom-left, bottom-right, top-right, top-left.
void Corners(const Bone& bone, const RegionAttachment& a, Vec2 out[4]) {
    // The attachment's own offset, rotation and scale apply first, then the bone's transform.
    Affine2 m = bone.world * Affine2::TRS({a.x, a.y}, a.rotation, {a.scaleX, a.scaleY});
    float hw = a.width * 0.5f, hh = a.height * 0.5f;
    out[0] = m.Apply({-hw, -hh});
    out[1] = m.Apply({hw, -hh});
    out[2] = m.Apply({hw, hh});
    out[3] = m.Apply({-hw, hh});
}

}  // namespace

int SkeletonRenderer::BuildGeometry(const Skeleton& skeleton, const Affine2& skeletonToPixels, Color tint) {
    m_Vertices.clear();
    m_Indices.clear();
    const SkeletonData& data = skeleton.data();
    Vec2 atlas = data.atlasSize();
    // An unknown atlas size gives 0 here instead of a division by zero.
    float iw = atlas.x > 0 ? 1.0f / atlas.x : 0.0f, ih = atlas.y > 0 ? 1.0f / atlas.y : 0.0f;
    Color base = Multiply(tint, skeleton.color);
    int quads = 0;
    for (const Slot& slot : skeleton.slots()) {
        const RegionAttachment* a = slot.attachment;
        if (!a) continue;
        Color c = Multiply(Multiply(base, slot.color), a->color);
        if (c.a <= 0) continue;
        Vec2 corners[4];
        Corners(skeleton.bones()[slot.data->bone], *a, corners);
        const Rect& r = a->region;
        // Same corner order as Corners, but the atlas counts y downwards, so the bottom corners
        // take r.y + r.height. A region at x 50, 100 wide, in a 200 pixel atlas spans 0.25 to
        // 0.75.
        const Vec2 uv[4] = {{r.x * iw, (r.y + r.height) * ih},
                            {(r.x + r.width) * iw, (r.y + r.height) * ih},
                            {(r.x + r.width) * iw, r.y * ih},
                            {r.x * iw, r.y * ih}};
        SDL_Color sc = ToSdlColor(c);
        int first = static_cast<int>(m_Vertices.size());
        for (int i = 0; i < 4; ++i) {
            Vec2 p = skeletonToPixels.Apply(corners[i]);
            m_Vertices.push_back({{p.x, p.y}, sc, {uv[i].x, uv[i].y}});
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad starts at
        // vertex 4 and gives 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) m_Indices.push_back(first + i);
        ++quads;
    }
    return quads;
}

int SkeletonRenderer::Draw(SDL_Renderer* renderer, const Skeleton& skeleton, const Affine2& skeletonToPixels,
                           Color tint) {
    const auto& atlas = skeleton.data().atlas();
    if (!renderer || !atlas) return 0;
    SDL_Texture* texture = atlas->sdl();
    if (!texture) return 0;
    int quads = BuildGeometry(skeleton, skeletonToPixels, tint);
    if (quads == 0) return 0;
    RenderCalls::SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    RenderCalls::Geometry(renderer, texture, m_Vertices.data(), static_cast<int>(m_Vertices.size()), m_Indices.data(),
                       static_cast<int>(m_Indices.size()));
    return quads;
}

Rect ComputeSkeletonBounds(const Skeleton& skeleton) {
    // Starts inside out, so the first corner replaces all four limits.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (const Slot& slot : skeleton.slots()) {
        if (!slot.attachment) continue;
        Vec2 c[4];
        Corners(skeleton.bones()[slot.data->bone], *slot.attachment, c);
        for (const Vec2& p : c) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        any = true;
    }
    // With no attachment shown the limits are still inside out, so an empty rectangle is returned
    // instead.
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

}  // namespace kivvo
