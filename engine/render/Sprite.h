// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale.
#pragma once

#include <memory>

#include "engine/math/Vec.h"
#include "engine/render/Texture.h"

namespace kivvo {

struct Sprite {
    std::shared_ptr<Texture> texture;
    // Pixel rectangle inside the texture, x and y from its top-left corner.
    Rect rect;
    // Pivot as a fraction of the rectangle from its bottom-left corner.
    Vec2 pivot{0.5f, 0.5f};
    // Texture pixels per world unit (the game's scenes use 100).
    float pixelsPerUnit = 100;

    // A sprite over the whole texture; an empty sprite for a null texture.
    static Sprite Whole(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});
    // Size in world units.
    Vec2 size() const { return pixelsPerUnit > 0 ? Vec2{rect.width, rect.height} / pixelsPerUnit : Vec2{}; }
    bool IsValid() const { return texture != nullptr && rect.width > 0 && rect.height > 0; }
};

}  // namespace kivvo
