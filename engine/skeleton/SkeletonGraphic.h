// Draws the SkeletonAnimation of the same object inside a user-interface
// canvas: the skeleton's layout bounds are fitted (aspect kept, centred) into
// the object's rectangle. Taps belong to the widgets around it, so it is no
// raycast target by default.
#pragma once

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Graphic.h"

namespace kivvo {

class SkeletonGraphic : public ui::Graphic {
public:
    SkeletonGraphic() { raycastTarget = false; }

    // The animation drawn (found on the same object when first drawn).
    SkeletonAnimation* animation();

    void DrawGraphic(const ui::DrawContext& ctx) override;

    // Skeleton units → renderer pixels for a rectangle given by its pixel corners
    // (bottom-left, bottom-right, top-right, top-left) and the layout bounds.
    static Affine2 FitBounds(const Rect& bounds, const Vec2 corners[4]);

protected:
    // Takes the animation over from the cameras before the first frame is drawn.
    void Start() override { animation(); }

private:
    Handle<SkeletonAnimation> m_Animation;
};

}  // namespace kivvo
