// Buttons, toggles, sliders, scroll bars and scroll views.
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Time.h"
#include "engine/object/Scene.h"
#include "engine/ui/Canvas.h"

namespace kivvo::ui {

// ---------------------------------------------------------------- Selectable

void Selectable::Awake() {
    // A graphic assigned beforehand is kept; otherwise the one on the same object takes the tint.
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool v) {
    m_Interactable = v;
    // Drops a press in progress, so the widget doesn't come back looking pressed when it is
    // enabled again.
    if (!v) m_Pressed = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Disabled wins over pressed, and pressed over normal. Only the graphic's transitionTint is
    // written, so its own colour stays untouched.
    g->transitionTint = !IsInteractable() ? colors.disabledColor : m_Pressed ? colors.pressedColor : colors.normalColor;
}

// Repeated each frame because IsInteractable also depends on canvas groups, which can change
// without a call to this widget.
void Selectable::Update() { ApplyTint(); }

void Selectable::OnDisable() {
    m_Pressed = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    m_Pressed = true;
    e.SetSelectedObject(gameObject());
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Done without asking IsInteractable, so a widget disabled in mid-press still lets go.
    m_Pressed = false;
    ApplyTint();
}

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    // Checked here and not in the click handler, so that direct calls to Press obey the same
    // conditions.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- Toggle

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaves the old group first, so that a toggle is never listed in two groups by this call.
    if (ToggleGroup* old = m_Group.Get()) old->Unregister(this);
    m_Group = g;
    // A group lists enabled toggles only; a disabled one is registered by OnEnable later.
    if (g && isActiveAndEnabled()) g->Register(this);
    // A toggle that joins while on takes over: the others in the new group are switched off.
    if (g && m_IsOn && isActiveAndEnabled() && g->isActiveAndEnabled()) g->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = m_Group.Get()) g->Register(this);
    ShowGraphic();
}

// The check mark may have been set up after the toggle was enabled.
void Toggle::Start() { ShowGraphic(); }

void Toggle::OnDisable() {
    if (ToggleGroup* g = m_Group.Get()) g->Unregister(this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = m_Group.Get()) g->Unregister(this);
}

void Toggle::Set(bool value, bool send) {
    if (m_IsOn == value) return;
    // Stored before the group is told. While the others are being switched off, AnyTogglesOn
    // already sees this toggle, so the keep-one rule below doesn't turn them back on.
    m_IsOn = value;
    ToggleGroup* g = m_Group.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // A group without switch-off keeps its last toggle on; either way the
        // others are switched off (and heard) before this toggle is heard.
        if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            // Reached with m_IsOn false when the last lit toggle is switched off and the group
            // forbids that. The toggle goes back on, and with send set its listeners hear true.
            m_IsOn = true;
            g->NotifyToggleOn(this, send);
        }
    }
    ShowGraphic();
    if (send) onValueChanged.Invoke(m_IsOn);
}

void Toggle::ShowGraphic() {
    // Hides the mark through alpha, so its object stays active and its colour is kept.
    if (Graphic* g = graphic.Get()) g->alphaMultiplier = m_IsOn ? 1.0f : 0.0f;
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_IsOn);
}

// ---------------------------------------------------------------- ToggleGroup

void ToggleGroup::Register(Toggle* t) {
    // A toggle already listed is ignored, so SetGroup and OnEnable may both register it. The list
    // keeps the order of registration, which EnsureValidState uses to pick the first.
    for (auto& h : m_Toggles)
        if (h.Get() == t) return;
    m_Toggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Clears out handles whose toggle is gone in the same pass. Removing a toggle that isn't
    // listed changes nothing, so OnDisable and OnDestroy can both call this.
    std::erase_if(m_Toggles, [t](const Handle<Toggle>& h) { return !h || h.Get() == t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    // Builds a separate list, so a listener that registers or unregisters toggles changes
    // m_Toggles without disturbing a caller's loop.
    std::vector<Toggle*> out;
    for (auto& h : m_Toggles)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool send) {
    bool old = allowSwitchOff;
    // Raised for the length of the loop; otherwise the last toggle to go off would be put back on
    // by the group rule in Toggle::Set. The old setting is restored afterwards.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) send ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = old;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool send) {
    for (Toggle* t : toggles()) {
        // The toggle that was just lit is skipped and stays on.
        if (t == toggle) continue;
        if (send) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::EnsureValidState() {
    auto all = toggles();
    // Forces a choice only when the group must have one: the toggle registered first is lit.
    if (!allowSwitchOff && !AnyTogglesOn() && !all.empty()) {
        all.front()->SetIsOn(true);
        NotifyToggleOn(all.front());
    }
    auto on = ActiveToggles();
    // Starts at 1, so of several lit toggles the first registered one stays. With it still on, the
    // keep-one rule lets the others go off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

void ToggleGroup::Start() { EnsureValidState(); }

// ---------------------------------------------------------------- Slider

namespace {
// Axis 0 is x and 1 is y, as used by Get and SetAxis below.
int Axis(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
// Reversed directions start at the right or the top, against the way local coordinates grow.
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Normalized position of a pointer along `axis` of `area`.
float PointerFraction(const RectTransform* area, Vec2 screen, int axis, bool reversed, float handleSize = 0) {
    Vec2 local = area->ScreenToLocal(screen);
    Rect r = area->rect();
    float len = axis == 0 ? r.width : r.height;
    // The rectangle is relative to its pivot, so its start is usually negative: 200 wide with a
    // centred pivot starts at -100, and a pointer at local 50 gives 150 / 200 = 0.75, or 0.25 when
    // reversed.
    float start = axis == 0 ? r.x : r.y;
    // Avoids dividing by an empty area; the result is 0 for a reversed direction too.
    if (len <= 0) return 0;
    float f = (Get(local, axis) - start) / len;
    // The middle of a handle of size 0.2 can only travel from 0.1 to 0.9 of the area, so that span
    // is stretched to 0 to 1: 0.1 gives 0, 0.5 gives 0.5 and 0.9 gives 1. A handle that fills the
    // area has no travel and is left out, which would otherwise divide by 0.
    if (handleSize > 0 && handleSize < 1) f = (f - handleSize / 2) / (1 - handleSize);
    f = Clamp01(f);
    return reversed ? 1 - f : f;
}

// The rectangle a slider's or scroll bar's handle moves in.
const RectTransform* MoveArea(const Component* self, const Handle<RectTransform>& a, const Handle<RectTransform>& b) {
    // Uses the parent and not the handle or fill itself: those move with the value, so measuring
    // against them would change the scale during a drag. The first candidate with a parent
    // rectangle wins, then the widget's own rectangle.
    for (const RectTransform* rt : {a.Get(), b.Get()})
        if (rt && rt->parentRect()) return rt->parentRect();
    return self->gameObject()->GetComponent<RectTransform>();
}
}  // namespace

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also works with the limits swapped: from 10 down to 0, a value of 2 gives -8 / -10 = 0.8.
    // Equal limits were answered above because they would divide by 0.
    return Clamp01((m_Value - minValue) / (maxValue - minValue));
}

void Slider::Set(float v, bool send) {
    if (!std::isfinite(v)) v = minValue;
    // std::clamp needs its lower bound first, so swapped limits are sorted here.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // An unchanged value neither moves the visuals nor notifies, which also ends the loop when a
    // listener sets the same value again.
    if (m_Value == v) return;
    m_Value = v;
    UpdateVisuals();
    if (send) onValueChanged.Invoke(m_Value);
}

// Set does nothing when the value is already the stored one, so the starting value has to be drawn
// here.
void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    int axis = Axis(direction);
    float n = normalizedValue();
    if (RectTransform* f = fillRect.Get()) {
        Vec2 mn = f->anchorMin, mx = f->anchorMax;
        // The fill spans from the starting end to the value. At 0.25 it covers 0 to 0.25, or 0.75
        // to 1 when reversed; the anchors of the other axis are kept.
        if (Reversed(direction)) SetAxis(mn, axis, 1 - n), SetAxis(mx, axis, 1);
        else SetAxis(mn, axis, 0), SetAxis(mx, axis, n);
        f->SetAnchors(mn, mx);
        Vec2 sd = f->sizeDelta;
        // Without extra size the length is exactly the anchors' span: 0.25 of a 200-unit parent is
        // 50 units.
        SetAxis(sd, axis, 0);
        f->sizeDelta = sd;
    }
    if (RectTransform* h = handleRect.Get()) {
        float p = Reversed(direction) ? 1 - n : n;
        Vec2 mn = h->anchorMin, mx = h->anchorMax;
        // Both anchors meet at the value, so the handle keeps its sizeDelta as its length and only
        // its place changes.
        SetAxis(mn, axis, p);
        SetAxis(mx, axis, p);
        h->SetAnchors(mn, mx);
        Vec2 ap = h->anchoredPosition();
        // Puts the pivot exactly on the anchor point along the slide, while an offset across it is
        // kept.
        SetAxis(ap, axis, 0);
        h->SetAnchoredPosition(ap);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
    const RectTransform* area = MoveArea(this, handleRect, fillRect);
    if (!area) return;
    SetNormalizedValue(PointerFraction(area, e.position, Axis(direction), Reversed(direction)));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Asked again because the base method gives no sign that it ignored the press.
    if (IsInteractable()) UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(e);
}

// ---------------------------------------------------------------- Scrollbar

namespace {
int Axis(ScrollbarDirection d) { return d == ScrollbarDirection::LeftToRight || d == ScrollbarDirection::RightToLeft ? 0 : 1; }
bool Reversed(ScrollbarDirection d) { return d == ScrollbarDirection::RightToLeft || d == ScrollbarDirection::TopToBottom; }
}  // namespace

void Scrollbar::SetSize(float s) {
    // A size that isn't finite counts as 0, and the rest is limited to the range 0 to 1, as a
    // share of the bar's length.
    m_Size = Clamp01(std::isfinite(s) ? s : 0);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool send) {
    // Made valid before the comparison, so an out-of-range value that clamps to the current one
    // changes nothing and isn't heard.
    v = Clamp01(std::isfinite(v) ? v : 0);
    if (m_Value == v) return;
    m_Value = v;
    UpdateVisuals();
    if (send) onValueChanged.Invoke(m_Value);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    int axis = Axis(direction);
    float v = Reversed(direction) ? 1 - m_Value : m_Value;
    // The handle can only start within the part it doesn't cover. With size 0.4 and value 0.5 it
    // starts at 0.3 and ends at 0.7; reversed with value 0 it covers 0.6 to 1.
    float start = v * (1 - m_Size);
    Vec2 mn = h->anchorMin, mx = h->anchorMax;
    SetAxis(mn, axis, start);
    SetAxis(mx, axis, start + m_Size);
    h->SetAnchors(mn, mx);
    Vec2 sd = h->sizeDelta;
    // The anchors alone set the handle's length here, unlike the slider's, so extra size along the
    // bar is removed.
    SetAxis(sd, axis, 0);
    h->sizeDelta = sd;
    Vec2 ap = h->anchoredPosition();
    SetAxis(ap, axis, 0);
    h->SetAnchoredPosition(ap);
}

void Scrollbar::UpdateFromPointer(const PointerEventData& e) {
    const RectTransform* area = MoveArea(this, handleRect, {});
    if (!area) return;
    // Passing the size makes the handle's middle follow the pointer, in step with the placement in
    // UpdateVisuals.
    SetValue(PointerFraction(area, e.position, Axis(direction), Reversed(direction), m_Size));
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateFromPointer(e);
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(e);
}

// ---------------------------------------------------------------- ScrollRect

namespace {
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows ever more slowly and stays below the view size, with the sign of the input. For 100 in
    // a view of 400: 100 * 0.55 / 400 = 0.1375, and (1 - 1 / 1.1375) * 400 is about 48.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring towards the target. The velocity is read and written
// back, so the caller must keep it between frames for a smooth motion.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target from the side it started on: going from 0 to
    // 10, an 11 is cut back to 10 and the speed is dropped.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    if (!v) return {};
    Rect r = v->rect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vec2 w[4];
    c->GetWorldCorners(w);
    // Starts inside out, so the first corner sets both ends. Taking all four corners in the view's
    // units gives an upright box even for rotated or scaled content.
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (auto& p : w) {
        Vec2 l = v->ScreenToLocal(p);
        b.min = {std::min(b.min.x, l.x), std::min(b.min.y, l.y)};
        b.max = {std::max(b.max.x, l.x), std::max(b.max.y, l.y)};
    }
    // Content smaller than the view counts as the view's size around its pivot.
    Bounds vb = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        float cs = Get(b.size(), axis), vs = Get(vb.size(), axis);
        if (cs < vs) {
            float excess = vs - cs;
            float pv = Get(c->pivot, axis);
            // A view from -50 to 50 with content from -10 to 50 has an excess of 40. With pivot 1
            // all of it goes below, giving -50 to 50, so short content pinned to the top counts as
            // in place.
            SetAxis(b.min, axis, Get(b.min, axis) - excess * pv);
            SetAxis(b.max, axis, Get(b.max, axis) + excess * (1 - pv));
        }
    }
    return b;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    // An unrestricted view has no limits, so nothing ever needs correcting.
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds vb = ViewBounds(), cb = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        // The bounds are tested as if delta had already been applied, so callers can check a move
        // before making it.
        float mn = Get(cb.min, axis) + Get(delta, axis), mx = Get(cb.max, axis) + Get(delta, axis);
        float maxOffset = Get(vb.max, axis) - mx, minOffset = Get(vb.min, axis) - mn;
        // Negative when a gap has opened at the low end: a view starting at -200 and content at
        // -150 give -50, the move that closes it. The small tolerance keeps rounding noise from
        // counting as a gap.
        if (minOffset < -0.001f) SetAxis(offset, axis, minOffset);
        else if (maxOffset > 0.001f) SetAxis(offset, axis, maxOffset);
    }
    return offset;
}

void ScrollRect::MoveContent(Vec2 delta) {
    RectTransform* c = content.Get();
    if (!c || (delta.x == 0 && delta.y == 0)) return;
    // Written straight to the transform, which the layout pass treats as the truth; z is left
    // alone.
    c->gameObject()->localPosition += Vec3{delta.x, delta.y, 0};
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds vb = ViewBounds(), cb = ContentBounds();
    float hidden = cb.size().x - vb.size().x;
    // With nothing to scroll there is no fraction to compute, so the answer is one of the two
    // ends, by the side the content has shifted to.
    if (hidden <= 0.001f) return vb.min.x > cb.min.x ? 1.0f : 0.0f;
    // A view from -200 to 200 over content from -500 to 500 hides 600 units, and 300 / 600 = 0.5.
    return (vb.min.x - cb.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds vb = ViewBounds(), cb = ContentBounds();
    float hidden = cb.size().y - vb.size().y;
    if (hidden <= 0.001f) return vb.min.y > cb.min.y ? 1.0f : 0.0f;
    // 0 is the bottom and 1 the top, because local y grows upwards.
    return (vb.min.y - cb.min.y) / hidden;
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    Bounds vb = ViewBounds(), cb = ContentBounds();
    float hidden = cb.size().x - vb.size().x;
    if (hidden <= 0 || !std::isfinite(v)) return;
    // The distance from the content's present low edge to the wanted one. With the view from -200
    // to 200, content from -500 to 500 and v = 1, it is -200 - 600 + 500 = -300, which brings the
    // right edges together.
    MoveContent({vb.min.x - Clamp01(v) * hidden - cb.min.x, 0});
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    Bounds vb = ViewBounds(), cb = ContentBounds();
    float hidden = cb.size().y - vb.size().y;
    if (hidden <= 0 || !std::isfinite(v)) return;
    MoveContent({0, vb.min.y - Clamp01(v) * hidden - cb.min.y});
}

void ScrollRect::Start() {
    if (Scrollbar* h = horizontalScrollbar.Get())
        h->onValueChanged.AddListener([this](float v) { SetHorizontalNormalizedPosition(v); });
    if (Scrollbar* v = verticalScrollbar.Get())
        v->onValueChanged.AddListener([this](float x) { SetVerticalNormalizedPosition(x); });
    // Gives the speed measurement in LateUpdate a real earlier position; from zero, the first
    // difference would be a false jump.
    if (RectTransform* c = content.Get()) m_PrevContentPosition = c->gameObject()->localPosition;
    UpdateScrollbars();
}

// A press alone stops coasting content, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { m_Velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !content || !isActiveAndEnabled()) return;
    m_PointerStartLocal = v->ScreenToLocal(e.position);
    // Pointer and content starts are stored as a pair; OnDrag measures from both, so rounding
    // errors don't add up over the frames.
    m_ContentStart = content->gameObject()->localPosition;
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!m_Dragging || !v || !content || !isActiveAndEnabled()) return;
    Vec2 pointer = v->ScreenToLocal(e.position);
    Vec2 target = m_ContentStart.xy() + (pointer - m_PointerStartLocal);
    Vec2 current = content->gameObject()->localPosition.xy();
    // A locked axis keeps its present position, so its part of the move is 0.
    if (!horizontal) target.x = current.x;
    if (!vertical) target.y = current.y;
    Vec2 offset = CalculateOffset(target - current);
    if (movementType == MovementType::Clamped) {
        // The offset is what the planned move lacks to keep the view covered, so the content stops
        // at its edge.
        target += offset;
    } else if (movementType == MovementType::Elastic) {
        Bounds vb = ViewBounds();
        if (offset.x != 0) target.x -= RubberDelta(offset.x, vb.size().x);
        if (offset.y != 0) target.y -= RubberDelta(offset.y, vb.size().y);
    }
    MoveContent(target - current);
}

// The velocity stays as it is, and LateUpdate carries on from it on the next frame.
void ScrollRect::OnEndDrag(PointerEventData&) { m_Dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 d = e.scrollDelta * (40.0f * scrollSensitivity);
    if (vertical && !horizontal) {
        // A view that scrolls one way takes the stronger wheel axis, so a sideways wheel also
        // moves a vertical list.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    // A positive wheel step has to lower the content, since y grows upwards, and that brings its
    // upper part into view.
    d.y = -d.y;
    Vec2 offset = CalculateOffset(d);
    if (movementType == MovementType::Clamped) d += offset;
    MoveContent(d);
}

float ScrollRect::CanvasScale() const {
    Canvas* c = gameObject()->GetComponentInParent<Canvas>();
    return c ? c->scaleFactor() : 1.0f;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::deltaTime();
    Vec2 offset = CalculateOffset({});
    Vec2 pos = c->gameObject()->localPosition.xy();
    // The content moves by itself only with the finger off, and only while it is out of bounds or
    // still has speed.
    if (!m_Dragging && (offset.x != 0 || offset.y != 0 || m_Velocity.x != 0 || m_Velocity.y != 0)) {
        for (int axis = 0; axis < 2; ++axis) {
            float v = Get(m_Velocity, axis);
            if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
                // Outside its bounds the axis springs back to the nearest allowed position, and
                // this takes the place of coasting. Each axis decides alone, so one can spring
                // back while the other coasts.
                float p = SmoothDamp(Get(pos, axis), Get(pos, axis) + Get(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(pos, axis, p);
            } else if (inertia) {
                // The rate is the share of speed left after one second, and the power makes it
                // independent of the frame rate: a rate of 0.25 leaves half after 0.5 s.
                v *= std::pow(decelerationRate, dt);
                // Exponential decay never reaches 0, so a crawl below one unit per second is cut
                // off and the view comes to rest.
                if (std::fabs(v) < 1) v = 0;
                SetAxis(pos, axis, Get(pos, axis) + v * dt);
            } else {
                v = 0;
            }
            SetAxis(m_Velocity, axis, v);
        }
        if (!horizontal) m_Velocity.x = 0, pos.x = c->gameObject()->localPosition.x;
        if (!vertical) m_Velocity.y = 0, pos.y = c->gameObject()->localPosition.y;
        if (movementType == MovementType::Clamped) {
            Vec2 cur = c->gameObject()->localPosition.xy();
            // Checked again for the new position, because coasting may have passed the edge since
            // the offset at the top was taken.
            Vec2 o = CalculateOffset(pos - cur);
            pos += o;
        }
        MoveContent(pos - c->gameObject()->localPosition.xy());
    }
    if (m_Dragging && inertia && dt > 0) {
        Vec2 now = c->gameObject()->localPosition.xy();
        Vec2 fresh = (now - m_PrevContentPosition.xy()) / dt;
        // Blends each frame's speed in gradually, so one jerky frame doesn't decide the throw: at
        // 0.02 s a frame the new speed weighs 0.2. From 0.1 s on it replaces the old one.
        m_Velocity = Vec2::Lerp(m_Velocity, fresh, std::min(1.0f, dt * 10));
    }
    // Stored on idle frames too, so the first frame of a drag measures only its own movement.
    m_PrevContentPosition = c->gameObject()->localPosition;
    UpdateScrollbars();
    Vec2 n = normalizedPosition();
    // Listeners hear one event per frame at the most, whatever moved the content, and none while
    // it rests.
    if (n != m_LastNormalized) {
        m_LastNormalized = n;
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::UpdateScrollbars() {
    Bounds vb = ViewBounds(), cb = ContentBounds();
    Vec2 offset = CalculateOffset({});
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // The handle shows the visible share: 400 of 1000 units gives 0.4, and pulling 100 units
        // past the edge shrinks it to 0.3.
        h->SetSize(cb.size().x > 0 ? Clamp01((vb.size().x - std::fabs(offset.x)) / cb.size().x) : 1);
        // Set silently, because the bar's listener from Start would otherwise scroll the content
        // in answer to its own position.
        h->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        v->SetSize(cb.size().y > 0 ? Clamp01((vb.size().y - std::fabs(offset.y)) / cb.size().y) : 1);
        v->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

// ---------------------------------------------------------------- builders

SceneObject* CreateUIObject(const std::string& name, SceneObject* parent) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->layer = 5;
    o->AddComponent<RectTransform>();
    return o;
}

SceneObject* Place(SceneObject* o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rt = o->GetComponent<RectTransform>();
    // The anchors must be set before SetAnchoredPosition, which measures from them. As they meet
    // in one point, sizeDelta is the full size. The object must already have a RectTransform.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return o;
}

Image* AddImage(SceneObject* o, const Sprite& sprite, Color color) {
    auto* img = o->AddComponent<Image>();
    img->sprite = sprite;
    img->color = color;
    return img;
}

Canvas* CreateCanvas(const std::string& name, int sortingOrder) {
    SceneObject* o = SceneObject::Create(name);
    o->layer = 5;
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    o->AddComponent<GraphicRaycaster>();
    // Runs the canvas's layout once before handing it over, so the caller doesn't start from one
    // that was never laid out.
    c->UpdateLayout();
    return c;
}

}  // namespace kivvo::ui
