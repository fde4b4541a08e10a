// Skeletons inside user-interface canvases.
#include "engine/skeleton/SkeletonGraphic.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/skeleton/SkeletonRenderer.h"

namespace kivvo {

// Places the skeleton animation of the same object inside a canvas rectangle. Drawing looks the
// animation up through a kept handle, takes the rectangle's pixel corners, and hands the animation
// a transform that fits its bounds between them.
SkeletonAnimation* SkeletonGraphic::animation() {
    if (!m_Animation && gameObject()) {
        m_Animation = gameObject()->GetComponent<SkeletonAnimation>();
        // The canvas draws it from now on, not the world's cameras.
        if (m_Animation) m_Animation->drawInWorld = false;
    }
    return m_Animation.Get();
}

Affine2 SkeletonGraphic::FitBounds(const Rect& bounds, const Vec2 c[4]) {
    Vec2 right = c[1] - c[0], up = c[3] - c[0];
    float w = right.Length(), h = up.Length();
    // A zero size would divide by zero below, so everything collapses onto the first corner
    // instead.
    if (bounds.width <= 0 || bounds.height <= 0 || w <= 0 || h <= 0) return Affine2{0, 0, 0, 0, c[0].x, c[0].y};
    // The smaller ratio keeps the whole figure inside: bounds of 50 by 50 in a 200 by 100
    // rectangle give min(4, 2) = 2, so 100 by 100 pixels.
    float s = std::min(w / bounds.width, h / bounds.height);
    Vec2 u = right / w * s, v = up / h * s;
    Vec2 centre = c[0] + right * 0.5f + up * 0.5f;
    Vec2 bc = bounds.center();
    return {u.x, u.y, v.x, v.y, centre.x - (u.x * bc.x + v.x * bc.y), centre.y - (u.y * bc.x + v.y * bc.y)};
}

void SkeletonGraphic::DrawGraphic(const ui::DrawContext& ctx) {
    SkeletonAnimation* anim = animation();
    Color c = EffectiveColor(ctx.alpha);
    if (!anim || !anim->IsValid() || c.a <= 0 || !rectTransform() || !anim->isActiveAndEnabled()) return;
    Vec2 px[4];
    PixelCorners(ctx, px);
    Rect bounds = anim->skeletonData()->bounds();
    if (bounds.width <= 0 || bounds.height <= 0) bounds = ComputeSkeletonBounds(anim->skeleton());
    anim->Draw(ctx.renderer, FitBounds(bounds, px), c);
}

}  // namespace kivvo
