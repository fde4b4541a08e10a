// Widgets and the pointer event system, driven by platform touch events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/ui/VirtualList.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

using test::FingerDown;
using test::FingerMove;
using test::FingerUp;

// Canvas at the 1920 × 1080 reference: canvas units are window pixels, and a
// point (x, y) of the canvas is window pixel (960 + x, 540 − y).
class WidgetTest : public test::EngineTest {
protected:
    // The base fixture comes up first, because the input hooks and the canvas are made on top of
    // it.
    void SetUp() override {
        EngineTest::SetUp();
        hooks = std::make_unique<test::InputHooks>();
        canvas = ui::CreateCanvas("UI");
    }
    // Runs in the reverse order of SetUp: the hooks go while the base fixture still stands.
    void TearDown() override {
        hooks.reset();
        EngineTest::TearDown();
    }
    // A null parent puts the widget straight under the canvas. The Image matters even where
    // nothing is drawn: it makes the rectangle a target for touches, as the plain cover in the
    // canvas group test shows.
    SceneObject* Widget(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = ui::CreateUIObject(name, parent ? parent : canvas->gameObject());
        auto* rt = o->GetComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(at);
        o->AddComponent<ui::Image>();
        return o;
    }
    // The y axis flips, since the canvas counts upwards and the window downwards: {600, 300}
    // becomes pixel (1560, 240). The constants hold for a 1920 × 1080 window only, so don't use
    // this after Screen::SetSize.
    static Vec2 Px(Vec2 canvasPoint) { return {960 + canvasPoint.x, 540 - canvasPoint.y}; }
    // Down and up get a Step each, so the press is handled before the release arrives. What a
    // handler does to the event on the way down can therefore be told apart from what it finds on
    // the way up.
    void Tap(Vec2 at, int finger = 0) {
        Vec2 p = Px(at);
        FingerDown(finger, p.x, p.y);
        Step();
        FingerUp(finger, p.x, p.y);
        Step();
    }

    std::unique_ptr<test::InputHooks> hooks;
    // Not owned by the fixture; made anew in SetUp for each test.
    Canvas* canvas = nullptr;
};

TEST_F(WidgetTest, SwitchedOffToggleIsHeardBeforeTheSwitchedOnOne) {
    SceneObject* groupObject = Widget("Palette", {0, 0}, {600, 200});
    auto* group = groupObject->AddComponent<ui::ToggleGroup>();
    std::vector<std::string> heard;
    std::vector<ui::Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        // Centres at x = -200, 0 and 200 with a width of 150 leave gaps of 50, so a tap on one
        // centre can't reach a neighbour.
        auto* t = Widget("Colour " + std::to_string(i), {-200.0f + i * 200, 0}, {150, 150}, groupObject)
                      ->AddComponent<ui::Toggle>();
        // The starting state is set before the toggle joins the group and before the listener is
        // added, so nothing from the setup ends up in heard.
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        t->onValueChanged.AddListener([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "on" : "off")); });
        toggles.push_back(t);
    }
    Step();
    Tap({200, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"0off", "2on"})) << "the new colour is the one that stays";
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());

    heard.clear();
    // Switching from code must give the same order as a tap: the old toggle's off, then the new
    // one's on.
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"2off", "1on"}));

    heard.clear();
    Tap({-200 + 200, 0});  // the toggle that is on: a group without switch-off keeps it on
    EXPECT_TRUE(toggles[1]->isOn());
    // Tapping the toggle that is already on still notifies its listener with "on", so a listener
    // must cope with hearing the same state twice.
    EXPECT_EQ(heard, (std::vector<std::string>{"1on"}));
}

TEST_F(WidgetTest, ClickNeedsDownAndUpOnTheSameButton) {
    // A spans x from -400 to -200 and B from 200 to 400, so each point used below lies on one
    // button at most.
    auto* a = Widget("A", {-300, 0}, {200, 100})->AddComponent<ui::Button>();
    auto* b = Widget("B", {300, 0}, {200, 100})->AddComponent<ui::Button>();
    int clicksA = 0, clicksB = 0;
    a->onClick.AddListener([&] { ++clicksA; });
    b->onClick.AddListener([&] { ++clicksB; });
    Step();
    Tap({-300, 0});
    EXPECT_EQ(clicksA, 1);
    FingerDown(0, Px({-300, 0}).x, Px({-300, 0}).y);
    Step();
    EXPECT_TRUE(a->IsPressed());
    // No move event is sent before the lift: the position of the up event alone decides that the
    // finger is no longer over A.
    FingerUp(0, Px({300, 0}).x, Px({300, 0}).y);
    Step();
    EXPECT_EQ(clicksA, 1) << "lifted over another button";
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(a->IsPressed());
    // The tap that follows repeats the one that counted at the start, so the interactable flag is
    // the only difference.
    a->SetInteractable(false);
    Tap({-300, 0});
    EXPECT_EQ(clicksA, 1) << "not interactable";
}

TEST_F(WidgetTest, CanvasGroupLetsTouchesThroughOrNot) {
    auto* below = Widget("Below", {0, 0}, {400, 400})->AddComponent<ui::Button>();
    // Made after Below with the same rectangle and parent, so it lies on top of it.
    SceneObject* cover = Widget("Cover", {0, 0}, {400, 400});
    auto* group = cover->AddComponent<CanvasGroup>();
    int clicks = 0;
    below->onClick.AddListener([&] { ++clicks; });
    Step();
    Tap({0, 0});
    EXPECT_EQ(clicks, 0) << "the cover on top takes the touch";
    group->blocksRaycasts = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    // Blocking is switched on again so that the touch reaches the cover itself; otherwise it would
    // pass through and the interactable flag would not be tested.
    group->blocksRaycasts = true;
    group->interactable = false;
    auto* coverButton = cover->AddComponent<ui::Button>();
    int coverClicks = 0;
    coverButton->onClick.AddListener([&] { ++coverClicks; });
    Tap({0, 0});
    EXPECT_EQ(coverClicks, 0) << "a group that is not interactable disables its buttons";
}

// A hit tester that reports every pointer on its own object, as the drawing camera's does.
struct EverywhereRaycaster : BaseRaycaster {
    // Adds its hit to the shared results without clearing them, since other hit testers may have
    // put theirs in. The world position is simply the window pixel with z = 0.
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override {
        RaycastResult r;
        r.gameObject = gameObject();
        r.module = this;
        r.screenPosition = e.position;
        r.worldPosition = {e.position.x, e.position.y, 0};
        results.push_back(r);
    }
};

// Writes down each pointer event with the state it arrived in. The used flag is read before this
// object may set it, so "used" in an entry means that an earlier handler call consumed the event.
struct Recorder : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    std::vector<std::string> calls;
    bool consume = false;
    void OnPointerDown(PointerEventData& e) override {
        calls.push_back("down" + std::to_string(e.pointerId) + (e.used() ? "used" : ""));
        // Selecting itself on the way down is what lets the later click entry end in "selected".
        e.SetSelectedObject(gameObject());
        if (consume) e.Use();
    }
    void OnPointerUp(PointerEventData& e) override {
        calls.push_back("up" + std::to_string(e.pointerId) + (e.used() ? "used" : ""));
        if (consume) e.Use();
    }
    void OnPointerClick(PointerEventData& e) override {
        calls.push_back(std::string("click") + (e.used() ? "used" : "") + (e.selectedObject() ? "selected" : ""));
    }
};

TEST_F(WidgetTest, CustomHitTesterGetsWhatTheInterfaceDoesNotTake) {
    SceneObject* world = SceneObject::Create("Drawing camera");
    // The hit tester reports its own object, so the recorder has to sit on that same object to
    // receive the events.
    world->AddComponent<EverywhereRaycaster>();
    auto* rec = world->AddComponent<Recorder>();
    auto* button = Widget("Button", {0, 0}, {200, 200})->AddComponent<ui::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Step();
    Tap({0, 0});
    EXPECT_EQ(clicks, 1) << "the interface lies above the camera's hits";
    EXPECT_TRUE(rec->calls.empty());

    // Finger 3 is recorded as pointer 0: pointer ids are handed out by the event system and are
    // not the platform's finger numbers.
    Tap({600, 300}, 3);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"down0", "up0", "clickselected"}));

    rec->calls.clear();
    // Down consumes the event, yet up one Step later finds it unused. Up consumes it again, and
    // the click, which follows in the same Step, does see the flag.
    rec->consume = true;
    Tap({600, 300});
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"down0", "up0", "clickusedselected"}))
        << "the consumed flag lasts to the end of the frame, not into the next";

    rec->calls.clear();
    rec->consume = false;
    world->GetComponent<EverywhereRaycaster>()->SetEnabled(false);
    Tap({600, 300});
    EXPECT_TRUE(rec->calls.empty()) << "a switched-off hit tester reports nothing";
}

TEST_F(WidgetTest, TwoFingersAreTwoPointers) {
    SceneObject* world = SceneObject::Create("Drawing camera");
    world->AddComponent<EverywhereRaycaster>();
    auto* rec = world->AddComponent<Recorder>();
    Step();
    // These are window pixels, not canvas points. The canvas holds no widgets here, so both
    // fingers fall through to the hit tester.
    FingerDown(0, 100, 100);
    FingerDown(1, 800, 800);
    Step();
    FingerUp(1, 800, 800);
    Step();
    FingerUp(0, 100, 100);
    Step();
    // Finger 1 lifts first and gets its own click, while pointer 0 keeps its id and its press
    // until its own release.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"down0", "down1", "up1", "clickselected", "up0", "clickselected"}));
}

TEST_F(WidgetTest, SliderFollowsThePointerAndReportsChanges) {
    SceneObject* o = Widget("Size", {0, 0}, {400, 40});
    SceneObject* fill = ui::CreateUIObject("Fill", o);
    auto* slider = o->AddComponent<ui::Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->minValue = 1;
    slider->maxValue = 5;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Step();
    // The slider spans -200 to 200, so x = 100 is 300 / 400 = 0.75 along, and 1 + 0.75 × (5 - 1) =
    // 4.
    FingerDown(0, Px({100, 0}).x, Px({100, 0}).y);  // three quarters along
    Step();
    EXPECT_NEAR(slider->value(), 4, 0.02f);
    FingerMove(0, Px({-300, 0}).x, Px({-300, 0}).y);  // beyond the left end
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 1);
    FingerUp(0, Px({-300, 0}).x, Px({-300, 0}).y);
    Step();
    // One report for the press and one for the move; lifting the finger changes no value and adds
    // none.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0);
    // Silent for listeners, but the fill must still follow: (3 - 1) / (5 - 1) = 0.5.
    slider->SetValueWithoutNotify(3);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.5f);
}

TEST_F(WidgetTest, ScrollViewDragsKeepsGoingThenStopsInsideItsRange) {
    SceneObject* view = Widget("Scroll view", {0, 0}, {400, 100});
    view->AddComponent<RectMask2D>();
    SceneObject* content = ui::CreateUIObject("Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    // Anchored to the view's left edge and stretched over its height: with sizeDelta {1200, 0} the
    // content is 1200 wide and as high as the view. That leaves 1200 - 400 = 800 units to scroll.
    crt->anchorMin = {0, 0};
    crt->anchorMax = {0, 1};
    crt->pivot = {0, 0.5f};
    crt->sizeDelta = {1200, 0};
    crt->SetAnchoredPosition({0, 0});
    auto* item = Widget("Item", {100, 0}, {80, 80}, content)->AddComponent<ui::Button>();
    int clicks = 0;
    item->onClick.AddListener([&] { ++clicks; });
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->content = crt;
    scroll->vertical = false;
    scroll->movementType = ui::MovementType::Clamped;
    Step();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);

    Vec2 start = Px({-100, 0});
    FingerDown(0, start.x, start.y);
    Step();
    // Five moves of 30 pixels, a Step apart, give the scroll view a speed to carry on with after
    // the lift.
    for (int i = 1; i <= 5; ++i) {
        FingerMove(0, start.x - i * 30, start.y);
        Step();
    }
    FingerUp(0, start.x - 150, start.y);
    Step();
    EXPECT_EQ(clicks, 0) << "a drag that started on an item is no click";
    // The drag starts once past the threshold (at 30 pixels), then follows the finger.
    float released = scroll->horizontalNormalizedPosition();
    // Of the 150 pixels dragged, the first 30 may be spent on passing the threshold, so between
    // 120 and 150 of the 800 units must have been scrolled.
    EXPECT_GE(released, 120.0f / 800);
    EXPECT_LE(released, 150.0f / 800);
    // Velocity is that of the content, which moves left, so it is negative while the normalized
    // position grows.
    EXPECT_LT(scroll->velocity().x, -100) << "the content keeps moving after the finger lifts";
    StepSeconds(5);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), released);
    EXPECT_LE(scroll->horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(scroll->velocity().x, 0) << "inertia dies down";
    // Puts the content at the far end; the Step after it checks that the scroll view doesn't move
    // it away again.
    scroll->SetHorizontalNormalizedPosition(1);
    Step();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-3f);
}

TEST_F(WidgetTest, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // With match 0 the width alone counts (3840 / 1920 = 2), with match 1 the height alone (1080 /
    // 1080 = 1). At 0.5 the result is the geometric mean: for 1080 × 1920, sqrt(0.5625 × 1.7778)
    // is about 1.
    for (Case c : {Case{1920, 1080, 0.5f, 1}, Case{960, 540, 0.5f, 0.5f}, Case{3840, 1080, 0, 2}, Case{3840, 1080, 1, 1},
                   Case{1080, 1920, 0.5f, std::sqrt(0.5625f * 1.7778f)}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f);
    }
    Screen::SetSize(960, 540);
    canvas->matchWidthOrHeight = 0.5f;
    SceneObject* corner = Widget("Corner", {0, 0}, {100, 100});
    auto* rt = corner->GetComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->pivot = {1, 1};
    rt->SetAnchoredPosition({0, 0});
    Canvas::UpdateAllLayouts();
    Vec2 c[4];
    // Corner 0 is the bottom left and corner 2 the top right, in window pixels with y upwards. The
    // left edge lies at 960 - 100 × 0.5 = 910.
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 960, 1e-3f) << "anchored to the top-right corner of the screen";
    EXPECT_NEAR(c[2].y, 540, 1e-3f);
    EXPECT_NEAR(c[0].x, 910, 1e-3f) << "100 canvas units are 50 pixels at half scale";
}

TEST_F(WidgetTest, ARectanglePlacedUnderAnInactiveParentKeepsItsPlaceWhenItWakes) {
    SceneObject* parent = Widget("Panel", {0, 0}, {400, 300});
    // Must come before the corner is made and placed, so that its position is set while no active
    // parent is there.
    parent->SetActive(false);
    SceneObject* corner = ui::CreateUIObject("Corner", parent);
    auto* rt = corner->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->sizeDelta = {40, 40};
    rt->SetAnchoredPosition({-30, -30});
    parent->SetActive(true);
    Canvas::UpdateAllLayouts();
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{-30, -30}));
    // The corner of a 400 × 300 panel lies at (200, 150) from its centre; adding (-30, -30) gives
    // (170, 120).
    EXPECT_EQ(corner->localPosition.xy(), (Vec2{170, 120})) << "30 units inside the panel's top-right corner";
}

TEST_F(WidgetTest, AHiddenRectangleFollowsItsParentWhenShownAgain) {
    SceneObject* parent = Widget("Panel", {0, 0}, {400, 300});
    SceneObject* corner = ui::CreateUIObject("Corner", parent);
    auto* rt = corner->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->SetAnchoredPosition({-30, -30});
    // Lays the corner out at (170, 120) first, so a place that is not updated later would show up
    // as that old value.
    Canvas::UpdateAllLayouts();
    corner->SetActive(false);
    // The panel grows while its child is hidden. Once shown again, the child must be at (300, 250)
    // - (30, 30) = (270, 220).
    parent->GetComponent<RectTransform>()->SetSize({600, 500});
    Canvas::UpdateAllLayouts();
    corner->SetActive(true);
    Canvas::UpdateAllLayouts();
    EXPECT_EQ(corner->localPosition.xy(), (Vec2{270, 220})) << "30 units inside the grown panel's corner";
}

// A row of 1000 items 100 units wide seen through a 400-unit view: objects
// for what is in or near the view only, pooled as the content moves.
TEST_F(WidgetTest, AVirtualListMakesObjectsOnlyNearTheViewAndReusesThem) {
    SceneObject* view = Widget("View", {0, 0}, {400, 100});
    SceneObject* content = ui::CreateUIObject("Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    // Anchor and pivot at the left edge make the scroll offset easy to read: with the content at
    // -x, the view's left edge shows content position x.
    crt->anchorMin = crt->anchorMax = {0, 0.5f};
    crt->pivot = {0, 0.5f};
    crt->sizeDelta = {100000, 100};
    crt->SetAnchoredPosition({0, 0});
    // Counts the binds of each item, which later proves that skipped items were never touched.
    std::vector<int> bound(1000, 0);
    auto* list = view->AddConfigured<ui::VirtualList>([&](ui::VirtualList& l) {
        l.m_Viewport = view->GetComponent<RectTransform>();
        l.m_Content = crt;
        l.m_ItemRect = [](int i) { return Rect{100.0f * float(i), -50, 100, 100}; };
        l.m_Template = [](SceneObject* parent) { return ui::CreateUIObject("Item", parent); };
        l.m_Bind = [&](SceneObject* o, int i) {
            o->SetName("Item/" + std::to_string(i));
            ++bound[size_t(i)];
        };
        // A fraction of the view's width: 0.5 × 400 = 200.
        l.m_Margin = 0.5f;  // 200 units on each side
    });
    list->SetCount(1000);
    Step();
    // [-200, 600] holds items 0..6 (item 6 starts at 600); two frames of at most 6 makes.
    EXPECT_FALSE(list->IsComplete()) << "objects are made a few per frame";
    Step();
    EXPECT_EQ(list->BoundIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(list->ItemObject(3));
    EXPECT_EQ(list->ItemObject(3)->name(), "Item/3");
    EXPECT_FLOAT_EQ(list->ItemObject(3)->localPosition.x, 350) << "placed at its rectangle's centre";
    crt->SetAnchoredPosition({-3000, 0});  // [2800, 3600]: items 27..36, edges included
    Step(2);
    EXPECT_EQ(list->BoundIndices().size(), 10u);
    // Items 0..6 needed 7 objects and this range needs 10 with none in common, so a total of 10
    // means that all 7 were reused and 3 were added.
    const size_t made = list->MadeCount();
    EXPECT_EQ(made, 10u);

    // Each jump of 3000 units passes 30 items, while about 10 are in range. Item 500 starts at
    // 50000 and falls between the stops at 48000 (up to 48600) and 51000 (from 50800).
    for (float x = -6000; x > -99000; x -= 3000) {
        crt->SetAnchoredPosition({x, 0});
        Step();
    }
    crt->SetAnchoredPosition({-99600, 0});  // the right end: items 993..999 in range
    Step();
    EXPECT_EQ(list->BoundIndices().back(), 999);
    EXPECT_EQ(list->ItemObject(999)->name(), "Item/999");
    EXPECT_EQ(list->ItemObject(0), nullptr);
    EXPECT_EQ(list->MadeCount(), made) << "moving on binds pooled objects, it makes none";
    EXPECT_EQ(bound[500], 0) << "items flown past between two frames are never bound";

    // Removing an item moves those after it up one place, each keeping its object.
    SceneObject* last = list->ItemObject(999);
    // Items 996..999 become 995..998 at once, with no Step needed. The old item 999 is now 998,
    // centred at 99800 + 50 = 99850.
    list->RemoveAt(995);
    EXPECT_EQ(list->Count(), 999);
    EXPECT_EQ(list->ItemObject(998), last);
    EXPECT_FLOAT_EQ(last->localPosition.x, 99850);
    // An empty list must release what it had bound, even though the view still lies over the same
    // part of the content.
    list->SetCount(0);
    Step();
    EXPECT_TRUE(list->BoundIndices().empty());
}

}  // namespace
}  // namespace kivvo
