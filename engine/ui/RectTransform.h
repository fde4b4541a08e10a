// Layout rectangle of a user-interface object: anchors in the parent's
// rectangle, a pivot and a size. The object's transform stays the truth for
// its position (tweens move it); anchors add the parent's resizing on top.
// UI "world" space is output pixels from the bottom-left corner: the canvas
// root maps its reference units onto the screen.
#pragma once

#include "engine/math/Vec.h"
#include "engine/object/Component.h"

namespace kivvo {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // Pivot as a fraction of the own rectangle from its bottom-left.
    Vec2 pivot{0.5f, 0.5f};
    // Size beyond the anchors' span (the size itself when the anchors meet).
    Vec2 sizeDelta{100, 100};

    // Pivot position relative to the anchor point.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Rectangle in own local units, relative to the pivot.
    Rect rect() const;
    Vec2 size() const { return {rect().width, rect().height}; }
    // Keeps the anchors and changes sizeDelta so the size is `size`.
    void SetSize(Vec2 size);
    void SetWidth(float w) { SetSize({w, size().y}); }
    void SetHeight(float h) { SetSize({size().x, h}); }
    // Anchors and pivot in one call, keeping the pivot where it is on screen.
    void SetAnchors(Vec2 min, Vec2 max);
    // Stretches over the whole parent (anchors 0..1, no size delta, centred).
    void Stretch();

    // Corners in UI world space (bottom-left, top-left, top-right, bottom-right,
    // the engine's order for GetWorldCorners).
    void GetWorldCorners(Vec2 out[4]) const;
    // True when the screen point lies in the rectangle (rotation and scale included).
    bool ContainsScreenPoint(Vec2 screen) const;
    // Screen point → own local units (relative to the pivot).
    Vec2 ScreenToLocal(Vec2 screen) const;

    // Set by every change of layout or position seen by the layout pass;
    // cleared by whoever watches it.
    bool hasChanged = true;

    // Layout pass (run top-down before events and drawing): follows the parent's
    // rectangle when it changed.
    void UpdateLayout();

    RectTransform* parentRect() const;

protected:
    void Awake() override;

private:
    Vec2 AnchorReference() const;
    Vec2 m_LastReference{};
    Vec3 m_LastPosition{};
    Vec2 m_LastSize{};
    bool m_Initialised = false;
};

}  // namespace kivvo
