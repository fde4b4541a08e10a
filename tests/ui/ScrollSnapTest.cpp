// The snapping page view driven by fingers: which page a release or a swipe
// lands on, the glide there, taps on a page's buttons, dots and resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

using test::FingerDown;
using test::FingerMove;
using test::FingerUp;

// Pushes finger events at a HorizontalScrollSnap and checks its page, scroll position, dots and
// onPageChanged calls. Events take effect as frames run, so each pushed move is followed by a
// Step, and the speed of a swipe is its travel divided by its frames. Scroll positions are counted
// in pages, so travel in canvas units is divided by the page width to compare them. Drag and
// Settle add the position of each move, rest and settling frame to `track`, which lets a test look
// at the whole path and not just the end.
constexpr float kPage = 800;  // view width in canvas units (= window pixels at 1920 × 1080)

// Three pages of 800 × 400 in a view at the centre of a 1920 × 1080 canvas;
// a button in the middle of the first page.
class ScrollSnapTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Installed after the base fixture is up and removed in TearDown before it goes down.
        hooks = std::make_unique<test::InputHooks>();
        canvas = ui::CreateCanvas("UI");
        view = ui::CreateUIObject("View", canvas->gameObject());
        view->GetComponent<RectTransform>()->sizeDelta = {kPage, 400};
        view->AddComponent<ui::Image>();
        SceneObject* content = ui::CreateUIObject("Content", view);
        for (int i = 0; i < 3; ++i) {
            SceneObject* page = ui::CreateUIObject("Page" + std::to_string(i), content);
            page->AddComponent<ui::Image>();
        }
        // The button is centred on the first page, so it covers the window point (960, 540) where
        // the tap test presses.
        SceneObject* b = ui::CreateUIObject("Button", content->children()[0].get());
        b->GetComponent<RectTransform>()->sizeDelta = {300, 150};
        b->AddComponent<ui::Image>();
        b->AddComponent<ui::Button>()->onClick.AddListener([this] { ++clicks; });

        // Both images have the same content; the dots are told apart by which texture they hold,
        // and that is what DotShows compares.
        dotOff = Sprite::Whole(Texture::FromImage(Image(4, 4)));
        dotOn = Sprite::Whole(Texture::FromImage(Image(4, 4)));
        snap = view->AddConfigured<ui::HorizontalScrollSnap>([&](ui::HorizontalScrollSnap& s) {
            s.content = content->GetComponent<RectTransform>();
            for (int i = 0; i < 3; ++i) {
                SceneObject* d = ui::CreateUIObject("Dot" + std::to_string(i), canvas->gameObject());
                // The dots sit at x -40, 0 and 40, 300 units from the centre, which is outside the
                // view's half height of 200.
                d->GetComponent<RectTransform>()->SetAnchoredPosition({-40.0f + 40 * i, -300});
                d->GetComponent<RectTransform>()->sizeDelta = {30, 30};
                s.pageDots.push_back(d->AddComponent<ui::Image>());
            }
            s.dotSprite = dotOff;
            s.dotOnSprite = dotOn;
        });
        // Added before the first frame, so a page change announced during start-up would show in
        // `heard` as well.
        snap->onPageChanged.AddListener([this](int p) { heard.push_back(p); });
        Step();
    }
    void TearDown() override {
        hooks.reset();
        EngineTest::TearDown();
    }

    // A finger moving `dx` canvas units over `frames` frames, around the view's
    // centre (starting inside the view), resting `hold` frames, then lifting.
    // Records the scroll position of every frame in `track`.
    void Drag(float dx, int frames, int hold = 0) {
        // Half the travel lies on each side of the centre: -240 runs from 1080 to 840. The view
        // spans 560 to 1360 and the clamp keeps the press 10 units inside it, so -1280 starts at
        // 1350 and ends outside, at 70.
        float x0 = std::clamp(960 - dx / 2, 570.0f, 1350.0f), y = 540;
        FingerDown(0, x0, y);
        Step();
        // Counting from 1 makes the last move reach the full distance, so the lift adds no travel
        // of its own.
        for (int i = 1; i <= frames; ++i) {
            FingerMove(0, x0 + dx * float(i) / float(frames), y);
            Step();
            track.push_back(snap->ScrollPosition());
        }
        // No events are pushed here: time passes while the finger stays still, which is what makes
        // a quick swipe end as a resting one.
        for (int i = 0; i < hold; ++i) {
            Step();
            track.push_back(snap->ScrollPosition());
        }
        FingerUp(0, x0 + dx, y);
        Step();
    }
    void Settle() {
        // One second of frames, well beyond the 0.3 s glide.
        for (int i = 0; i < 60; ++i) {
            Step();
            track.push_back(snap->ScrollPosition());
        }
    }
    // True only when the dot of `page` is on and the others are off.
    bool DotShows(int page) const {
        for (int i = 0; i < 3; ++i) {
            const Sprite& want = i == page ? dotOn : dotOff;
            if (snap->pageDots[size_t(i)]->sprite.texture != want.texture) return false;
        }
        return true;
    }

    std::unique_ptr<test::InputHooks> hooks;
    Canvas* canvas = nullptr;
    SceneObject* view = nullptr;
    ui::HorizontalScrollSnap* snap = nullptr;
    Sprite dotOff, dotOn;
    std::vector<int> heard;
    std::vector<float> track;
    int clicks = 0;
};

TEST_F(ScrollSnapTest, ReleaseSnapsToTheNearestPageAndASwipeToTheNextNeverPastTheEnds) {
    struct Case {
        const char* what;
        int from;
        float dx;   // finger travel in canvas units (negative: towards the next page)
        int frames;
        int hold;   // frames resting before the lift
        int page;
    };
    // Speed decides the short drags: 0.3 pages in 40 frames is 6 units a frame and springs back,
    // while 0.12 pages in 4 frames is 24 units a frame and turns the page. The resting case stops
    // at 0.45, just under half a page, so it would land on page 1 if the earlier speed still
    // counted.
    const Case cases[] = {
        {"a short slow drag springs back", 0, -0.3f * kPage, 40, 0, 0},
        {"a slow drag past half a page goes on", 0, -0.6f * kPage, 40, 0, 1},
        {"a quick short swipe goes to the next page", 0, -0.12f * kPage, 4, 0, 1},
        {"a quick swipe back goes to the previous page", 1, 0.12f * kPage, 4, 0, 0},
        {"a quick swipe that rests before the lift springs back", 0, -0.45f * kPage, 4, 8, 0},
        {"a long slow drag lands on the nearest page", 0, -1.6f * kPage, 60, 0, 2},
        {"no page before the first", 0, 0.5f * kPage, 4, 0, 0},
        {"no page after the last", 2, -0.5f * kPage, 4, 0, 2},
        {"a quick swipe far past the last stops on it", 1, -2.5f * kPage, 6, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `false` jumps without a glide. The track is cleared after the jump, so the limits
        // checked below cover this case's own movement only.
        snap->GoToScreen(c.from, false);
        Step();
        track.clear();
        Drag(c.dx, c.frames, c.hold);
        Settle();
        EXPECT_EQ(snap->CurrentPage(), c.page);
        EXPECT_NEAR(snap->ScrollPosition(), c.page, 1e-4f) << "rests exactly on the page";
        EXPECT_FALSE(snap->IsMoving());
        // The extremes over all recorded frames catch an overshoot in mid-drag or mid-glide that
        // the resting position would hide.
        auto [lo, hi] = std::minmax_element(track.begin(), track.end());
        EXPECT_GE(*lo, 0.0f) << "never past the first page";
        EXPECT_LE(*hi, 2.0f) << "never past the last page";
        EXPECT_TRUE(DotShows(c.page));
    }
}

TEST_F(ScrollSnapTest, PagesFollowTheFingerFromTheFirstPixelThenGlideWithAnEasedMove) {
    float x0 = 960;
    FingerDown(0, x0, 540);
    Step();
    // 20 moves of 15 units make 300, or 0.375 pages, so the first page is still the nearest.
    for (int i = 1; i <= 20; ++i) {
        FingerMove(0, x0 - 15.0f * i, 540);
        Step();
    }
    // 300 units travelled, the drag threshold included.
    EXPECT_NEAR(snap->ScrollPosition() * kPage, 300, 0.5f);
    EXPECT_TRUE(snap->IsDragging());
    EXPECT_EQ(snap->CurrentPage(), 0);
    // The finger goes on to 34 × 15 = 510 units, past the 400 that are half a page, and the
    // current page changes before the lift.
    for (int i = 21; i <= 34; ++i) {
        FingerMove(0, x0 - 15.0f * i, 540);
        Step();
    }
    EXPECT_EQ(snap->CurrentPage(), 1) << "the nearest page while dragging";
    EXPECT_TRUE(DotShows(1));
    FingerUp(0, x0 - 15.0f * 34, 540);
    Step();
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_TRUE(snap->IsMoving());

    // EaseOutCubic over 0.3 s from 510 units: most of the way by half time,
    // and not there before the end.
    float start = 510.0f / kPage;
    // At half time an ease-out cubic has 0.5³ = 0.125 of the way left: 0.6375 + 0.3625 × 0.875 is
    // about 0.955. The tolerance leaves room for the frame already run after the lift.
    float expectedHalf = start + (1 - start) * (1 - 0.125f);
    StepSeconds(0.15f);
    EXPECT_NEAR(snap->ScrollPosition(), expectedHalf, 0.03f);
    EXPECT_LT(snap->ScrollPosition(), 1.0f);
    // Together with the 0.15 s before, this is 0.35 s and past the end of the glide.
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(snap->ScrollPosition(), 1.0f);
    EXPECT_FALSE(snap->IsMoving());
    EXPECT_EQ(heard, std::vector<int>{1}) << "one change per landing";
}

TEST_F(ScrollSnapTest, ATapReachesAButtonOnThePageButADragStartingOnItDoesNot) {
    // Press and lift at the same point, in separate frames, make a click without scrolling.
    FingerDown(0, 960, 540);
    Step();
    FingerUp(0, 960, 540);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(snap->ScrollPosition(), 0);

    Drag(-0.7f * kPage, 20);
    Settle();
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    EXPECT_EQ(snap->CurrentPage(), 1);
}

TEST_F(ScrollSnapTest, GoToScreenClampsAndAResetIsImmediateEvenMidGlide) {
    // A page out of range goes to the nearest end: 7 becomes 2, and -3 below becomes 0.
    snap->GoToScreen(7);
    Settle();
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_FLOAT_EQ(snap->ScrollPosition(), 2);
    snap->GoToScreen(-3);
    // Three frames are 0.05 s, so the glide back is still under way when the next calls come.
    Step(3);
    EXPECT_TRUE(snap->IsMoving());
    snap->GoToScreen(1);
    snap->ResetToFirstPage();
    EXPECT_FLOAT_EQ(snap->ScrollPosition(), 0) << "no glide";
    Settle();
    EXPECT_FLOAT_EQ(snap->ScrollPosition(), 0) << "the stopped glide does not come back";
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_TRUE(DotShows(0));
    // Changes are heard when a target is set and not on arrival: 0 and 1 are listed although both
    // glides were cut short.
    EXPECT_EQ(heard, (std::vector<int>{2, 0, 1, 0}));
}

TEST_F(ScrollSnapTest, AWiderViewLaysThePagesOutAgainOnTheSamePage) {
    snap->GoToScreen(2, false);
    Step();
    // The position is counted in pages and must stay 2, while the pages themselves move to 0, 1000
    // and 2000 units.
    view->GetComponent<RectTransform>()->SetSize({1000, 400});
    Step();
    EXPECT_FLOAT_EQ(snap->ScrollPosition(), 2);
    auto& pages = snap->content->gameObject()->children();
    for (size_t i = 0; i < pages.size(); ++i) {
        auto* rt = pages[i]->GetComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rt->size().x, 1000);
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 1000.0f * float(i));
    }
    // A page dragged after the change moves by the new width.
    track.clear();
    // 600 of 1000 units towards the previous page takes the position from 2 to 1.4, nearest to
    // page 1.
    Drag(0.6f * 1000, 40);
    Settle();
    EXPECT_EQ(snap->CurrentPage(), 1);
}

}  // namespace
}  // namespace kivvo
