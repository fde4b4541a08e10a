// A horizontal page view that snaps: the children of `content` are pages, each
// as wide as the view and laid side by side; a drag moves them with the
// finger, and on release they glide (an eased move) to the nearest page, or
// to the next one in the swipe's direction when the finger was quick. The
// pages never settle past the first or the last. Page dots, when given,
// show the current page with `dotOnSprite` and may be tapped to go there.
//
// One drag, frame by frame:
//   press        nothing yet (a button on a page still gets its press)
//   begin drag   the running glide stops; the start is the press point, so
//                the page stays under the finger from the very first pixel
//   drag frames  position = start - finger travel, clamped to the ends;
//                each frame's position is kept for the release speed
//   release      speed over the last SWIPE_WINDOW seconds: above
//                swipeVelocity → the next page in that direction, else the
//                nearest; then the glide of transitionTime seconds
#pragma once

#include <vector>

#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Widgets.h"

namespace kivvo::ui {

class HorizontalScrollSnap : public Component,
                             public IInitializePotentialDragHandler,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler {
public:
    // Seconds of drag history that make the release speed.
    static constexpr float SWIPE_WINDOW = 0.1f;

    // --- set-up ---
    Handle<RectTransform> content;        // the pages' parent, a child of the view
    Handle<RectTransform> viewport;       // none: this object's own rectangle
    std::vector<Handle<Image>> pageDots;  // one per page, in page order (may be empty)
    Sprite dotSprite, dotOnSprite;
    float transitionTime = 0.3f;          // seconds of the glide
    TweenType transitionEase = TweenType::EaseOutCubic;
    float swipeVelocity = 900;            // canvas units per second that make a swipe
    // Heard when the page the view is heading for changes (after a release,
    // GoToScreen or a reset), with the new page.
    Event<int> onPageChanged;

    int PageCount() const;
    // The page the view rests on or glides to; while dragging, the nearest one.
    int CurrentPage() const;
    // Scroll position in pages: 0 on the first page, 1.5 halfway from the second to the third.
    float ScrollPosition() const;
    bool IsDragging() const { return m_Dragging; }
    bool IsMoving() const { return m_Glide.IsRunning(); }

    // Glides to page `index` (clamped to the pages); at once when `animate` is off.
    void GoToScreen(int index, bool animate = true);
    void NextScreen() { GoToScreen(m_Target + 1); }
    void PreviousScreen() { GoToScreen(m_Target - 1); }
    // Straight to the first page: no glide, no drag left open.
    void ResetToFirstPage();
    // Lays the pages out again at the view's width (done by itself when the width changes).
    void LayoutPages();

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Sample {
        float time;
        float scroll;  // canvas units
    };
    RectTransform* View() const;
    float PageWidth() const;
    float MaxScroll() const;
    // Content offset in canvas units: 0 on the first page, grows to the left.
    float Scroll() const;
    void SetScroll(float units);
    void SetTarget(int page);
    void UpdateDots();

    RoutineHandle m_Glide;
    bool m_Dragging = false;
    float m_DragStartScroll = 0;
    float m_PointerStartX = 0;
    std::vector<Sample> m_Samples;
    int m_Target = 0;
    float m_LaidOutWidth = -1;
    int m_LaidOutCount = -1;
    int m_ShownDot = -1;
};

}  // namespace kivvo::ui
