// Draws a sprite at its object's transform, tinted by `color`.
#pragma once

#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace kivvo {

class SpriteRenderer : public Renderable {
public:
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    // Size in world units; zero means the sprite's own size.
    Vec2 drawSize{};

    Vec2 size() const;
    // The four world corners (bottom-left, bottom-right, top-right, top-left).
    void WorldCorners(Vec2 out[4]) const;
    void Render(const RenderContext& ctx) override;
    // An opaque picture, untinted and upright, over the whole viewport.
    bool HidesViewport(const RenderContext& ctx, float width, float height) const override;
};

}  // namespace kivvo
