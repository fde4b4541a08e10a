// Rectangle layout.
#include "engine/ui/RectTransform.h"

#include "engine/object/SceneObject.h"
#include "engine/render/Renderable.h"

namespace kivvo {

// Computes a rectangle from its parent's size, its anchors, pivot and sizeDelta, while the
// position itself lives in the object's localPosition. AnchorReference gives the anchor point in
// the parent's units, and the anchored position is the distance from it. m_LastReference remembers
// the point the position was last placed against, so Awake and UpdateLayout add only the
// difference when the parent or the anchors change. Parents must be laid out before their
// children.
RectTransform* RectTransform::parentRect() const {
    SceneObject* p = gameObject()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vec2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    // A parent 800 wide with anchors 0.25 to 0.75 and a sizeDelta of -20 gives 400 - 20 = 380.
    // Without a parent rectangle the size is sizeDelta alone.
    Vec2 s{parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    // The pivot picks the point between the two anchors. In an 800-wide parent with a centred
    // pivot, anchors meeting at 0.75 give -400 + 600 = 200.
    return {pr.x + pr.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
            pr.y + pr.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

Vec2 RectTransform::anchoredPosition() const { return gameObject()->localPosition.xy() - AnchorReference(); }

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec2 ref = AnchorReference();
    auto& lp = gameObject()->localPosition;
    lp.x = ref.x + p.x;
    lp.y = ref.y + p.y;
    // Recorded so that the next UpdateLayout doesn't add the same shift of the reference again.
    m_LastReference = ref;
    hasChanged = true;
}

void RectTransform::SetSize(Vec2 s) {
    Vec2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    sizeDelta = {s.x - parentSize.x * (anchorMax.x - anchorMin.x), s.y - parentSize.y * (anchorMax.y - anchorMin.y)};
    hasChanged = true;
}

void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
    Vec2 keep = anchoredPosition();
    anchorMin = mn;
    anchorMax = mx;
    // The offset from the anchor point is kept, so the object moves along with its anchors;
    // sliders and scroll bars place their handles this way.
    SetAnchoredPosition(keep);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    Rect r = rect();
    Affine2 m = LocalToWorldMatrix(*gameObject());
    out[0] = m.Apply({r.xMin(), r.yMin()});
    out[1] = m.Apply({r.xMin(), r.yMax()});
    out[2] = m.Apply({r.xMax(), r.yMax()});
    out[3] = m.Apply({r.xMax(), r.yMin()});
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const { return gameObject()->InverseTransformPoint(screen); }

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 p = ScreenToLocal(screen);
    Rect r = rect();
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

void RectTransform::Awake() {
    // A new rectangle starts on its anchor point. One placed before it woke
    // (built under an inactive parent) already stands relative to the
    // reference it was placed against; only a change since then moves it.
    Vec2 ref = AnchorReference();
    // With nothing placed yet the last reference is zero and the whole offset is added.
    auto& lp = gameObject()->localPosition;
    lp.x += ref.x - m_LastReference.x;
    lp.y += ref.y - m_LastReference.y;
    m_LastReference = ref;
    m_Initialised = true;
}

void RectTransform::UpdateLayout() {
    if (!m_Initialised) return;
    Vec2 ref = AnchorReference();
    auto& lp = gameObject()->localPosition;
    if (ref != m_LastReference) {
        lp.x += ref.x - m_LastReference.x;
        lp.y += ref.y - m_LastReference.y;
        m_LastReference = ref;
    }
    Vec2 s = size();
    // Also catches moves written straight to localPosition, such as a tween's.
    if (lp != m_LastPosition || s != m_LastSize) {
        m_LastPosition = lp;
        m_LastSize = s;
        hasChanged = true;
    }
}

}  // namespace kivvo
