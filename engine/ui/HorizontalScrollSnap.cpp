// The snapping horizontal page view.
#include "engine/ui/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/Tween.h"

namespace kivvo::ui {

// Keeps a strip of equal-width pages aligned to whole-page offsets by moving the content's
// anchored x. The scroll value is the negative of that x, and SetScroll clamps both drag and glide
// movement to the page range. A drag turns pointer travel into scroll and records timed samples;
// its end turns them into a speed, picks a page and hands it to GoToScreen, which sets m_Target
// and starts or skips the tween. LateUpdate compares the laid-out width and count with the current
// ones and lays out again when they differ, then refreshes the dots.
RectTransform* HorizontalScrollSnap::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

float HorizontalScrollSnap::PageWidth() const {
    RectTransform* v = View();
    float w = v ? v->rect().width : 0;
    // An unusable width counts as 0, which the callers treat as no scroll range: MaxScroll becomes
    // 0 and ScrollPosition skips its division.
    return std::isfinite(w) && w > 0 ? w : 0;
}

int HorizontalScrollSnap::PageCount() const {
    RectTransform* c = content.Get();
    return c ? int(c->gameObject()->children().size()) : 0;
}

float HorizontalScrollSnap::MaxScroll() const { return std::max(0, PageCount() - 1) * PageWidth(); }

float HorizontalScrollSnap::Scroll() const {
    RectTransform* c = content.Get();
    return c ? -c->anchoredPosition().x : 0;
}

void HorizontalScrollSnap::SetScroll(float units) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(units)) return;
    // Scrolling forward moves the content left, hence the minus. With three pages of 400 units,
    // 1000 is clamped to 800 and the content lands at x = -800; y is left as it was.
    c->SetAnchoredPosition({-std::clamp(units, 0.0f, MaxScroll()), c->anchoredPosition().y});
}

float HorizontalScrollSnap::ScrollPosition() const {
    float w = PageWidth();
    return w > 0 ? Scroll() / w : 0;
}

int HorizontalScrollSnap::CurrentPage() const {
    // Outside a drag this is the target, so the answer changes as soon as a glide starts and not
    // when it arrives.
    if (!m_Dragging) return m_Target;
    int last = std::max(0, PageCount() - 1);
    return std::clamp(int(std::lround(ScrollPosition())), 0, last);
}

void HorizontalScrollSnap::SetTarget(int page) {
    if (page == m_Target) return;
    // Stored before the event goes out, so a listener that asks for CurrentPage gets the new page.
    m_Target = page;
    onPageChanged.Invoke(page);
}

void HorizontalScrollSnap::LayoutPages() {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return;
    Vec2 size = v->size();
    c->SetSize(size);
    int i = 0;
    for (auto& child : c->gameObject()->children()) {
        if (auto* page = child->GetComponent<RectTransform>()) {
            // Anchors meet at the centre, so SetSize gives the page exactly the view's size and
            // page i sits i widths to the right: page 2 of 400-unit pages is at x = 800.
            page->anchorMin = page->anchorMax = {0.5f, 0.5f};
            page->SetSize(size);
            page->SetAnchoredPosition({i * size.x, 0});
        }
        // Counts a child without a RectTransform too, so that the slots agree with PageCount,
        // which counts every child.
        ++i;
    }
    m_LaidOutWidth = size.x;
    m_LaidOutCount = i;
    m_Target = std::clamp(m_Target, 0, std::max(0, i - 1));
    // During a drag the finger owns the position; otherwise a glide aimed at the old width must
    // stop before the content jumps to the target's new offset.
    if (!m_Dragging) {
        m_Glide.Stop();
        SetScroll(m_Target * size.x);
    }
}

void HorizontalScrollSnap::GoToScreen(int index, bool animate) {
    // Page offsets depend on the width and the count, so a stale layout is renewed before the
    // target offset is worked out.
    if (m_LaidOutWidth != PageWidth() || m_LaidOutCount != PageCount()) LayoutPages();
    int last = std::max(0, PageCount() - 1);
    int page = std::clamp(index, 0, last);
    m_Glide.Stop();
    // Cleared before SetTarget, because CurrentPage reports the nearest page instead of the target
    // while a drag is open.
    m_Dragging = false;
    SetTarget(page);
    float to = page * PageWidth();
    if (!animate || transitionTime <= 0 || !isActiveAndEnabled()) {
        SetScroll(to);
    } else {
        // The tween holds a handle and not a bare pointer, so a step that runs after this
        // component is gone does nothing.
        Handle<HorizontalScrollSnap> self(this);
        TweenOptions options;
        options.ease = transitionEase;
        m_Glide = Tween::Value(Scroll(), to, transitionTime,
                               [self](float u) {
                                   if (HorizontalScrollSnap* s = self.Get()) s->SetScroll(u);
                               },
                               options);
    }
    UpdateDots();
}

void HorizontalScrollSnap::ResetToFirstPage() { GoToScreen(0, false); }

void HorizontalScrollSnap::OnInitializePotentialDrag(PointerEventData&) {}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !content || !isActiveAndEnabled() || PageCount() == 0) return;
    m_Glide.Stop();
    m_Dragging = true;
    m_DragStartScroll = Scroll();
    // Measured from the press point and not from the current position, so the travel made before
    // the drag was recognised is applied by the OnDrag call below.
    m_PointerStartX = v->ScreenToLocal(e.pressPosition).x;
    m_Samples.clear();
    OnDrag(e);
}

void HorizontalScrollSnap::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!m_Dragging || !v) return;
    float travel = v->ScreenToLocal(e.position).x - m_PointerStartX;
    SetScroll(m_DragStartScroll - travel);
    float now = Time::time();
    // Events that share one time update a single sample, which keeps a time step between
    // neighbouring samples.
    if (!m_Samples.empty() && m_Samples.back().time == now) m_Samples.back().scroll = Scroll();
    else m_Samples.push_back({now, Scroll()});
    // Keep one sample older than the window, so the speed always spans it.
    while (m_Samples.size() > 2 && m_Samples[1].time <= now - SWIPE_WINDOW) m_Samples.erase(m_Samples.begin());
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData& e) {
    if (!m_Dragging) return;
    // Adds a sample at release time. If the finger stopped at 0.05 s and lifts at 0.55 s, only
    // those two samples remain, with equal scroll, and the speed is 0.
    OnDrag(e);
    m_Dragging = false;
    float velocity = 0;
    if (m_Samples.size() >= 2) {
        const Sample& from = m_Samples.front();
        const Sample& to = m_Samples.back();
        if (to.time > from.time) velocity = (to.scroll - from.scroll) / (to.time - from.time);
    }
    m_Samples.clear();
    float at = ScrollPosition();
    int page;
    constexpr float EPS = 1e-3f;  // a page reached exactly counts as left behind by a swipe past it
    // A fast forward swipe at 1.3 gives floor(1.301) + 1 = 2, and a backward one gives ceil(1.299)
    // - 1 = 1. Exactly at 1.0 they give 2 and 0. Results beyond the ends are clamped by
    // GoToScreen.
    if (velocity > swipeVelocity) page = int(std::floor(at + EPS)) + 1;
    else if (velocity < -swipeVelocity) page = int(std::ceil(at - EPS)) - 1;
    else page = int(std::lround(at));
    GoToScreen(page);
}

void HorizontalScrollSnap::Start() {
    LayoutPages();
    UpdateDots();
}

void HorizontalScrollSnap::LateUpdate() {
    if (m_LaidOutWidth != PageWidth() || m_LaidOutCount != PageCount()) LayoutPages();
    UpdateDots();
}

void HorizontalScrollSnap::OnDisable() {
    m_Glide.Stop();
    if (m_Dragging) {
        // A drag cut short by hiding the view: settle where it was heading.
        m_Dragging = false;
        SetTarget(std::clamp(int(std::lround(ScrollPosition())), 0, std::max(0, PageCount() - 1)));
    }
    // The glide was stopped above, so the content is put straight on its page and is not left
    // between two.
    SetScroll(m_Target * PageWidth());
    m_Samples.clear();
}

void HorizontalScrollSnap::UpdateDots() {
    int current = CurrentPage();
    // m_ShownDot starts at -1, which no page equals, so the first call paints the dots; later
    // calls do work only when the page changes.
    if (current == m_ShownDot) return;
    m_ShownDot = current;
    for (size_t i = 0; i < pageDots.size(); ++i)
        if (Image* dot = pageDots[i].Get()) dot->sprite = int(i) == current ? dotOnSprite : dotSprite;
}

}  // namespace kivvo::ui
