// Easing curves and tweens.
#include <gtest/gtest.h>

#include "engine/object/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Checks the easing curves by value, then tweens by their effect on scene objects. Ease takes the
// elapsed time, start, change and duration, so a curve ends at start plus change. The tween tests
// start a move, scale or resize, step frames at 60 per second and compare the object's fields and
// the number of callbacks.
TEST(EasingTest, CurvesAtAFewPoints) {
    struct Case {
        TweenType type;
        float t, expected;
    };
    // Start 0, change 1, duration 1: the curve's own value.
    for (Case c : {Case{TweenType::Linear, 0.5f, 0.5f}, Case{TweenType::EaseInQuad, 0.5f, 0.25f},
                   Case{TweenType::EaseOutQuad, 0.5f, 0.75f}, Case{TweenType::EaseInOutCubic, 0.25f, 0.0625f},
                   Case{TweenType::EaseOutInQuad, 0.25f, 0.375f}, Case{TweenType::EaseInSine, 0.5f, 1 - std::cos(0.785398f)},
                   Case{TweenType::EaseInOutExpo, 0.5f, 0.5f}, Case{TweenType::EaseInBack, 0.5f, -0.0876975f},
                   Case{TweenType::EaseOutBounce, 0.5f, 0.765625f}, Case{TweenType::EaseInCirc, 0.6f, 0.2f},
                   Case{TweenType::EaseOutQuint, 0.5f, 0.96875f}}) {
        SCOPED_TRACE(std::string(Easing::Name(c.type)));
        EXPECT_NEAR(Easing::Ease(c.type, c.t, 0, 1, 1), c.expected, 1e-4f);
    }
    // The camera's default move: start + change·(t/d)².
    EXPECT_NEAR(Easing::Ease(TweenType::EaseInQuad, 0.15f, 10, -4, 0.3f), 10 - 4 * 0.25f, 1e-5f);
}

TEST(EasingTest, EveryCurveRunsFromStartToEndAndHasItsName) {
    EXPECT_EQ(Easing::Name(TweenType::Linear), "Linear");
    // Pins the numbers behind the enumerators: inserting a curve in the middle would shift them
    // and fail here.
    EXPECT_EQ(static_cast<int>(TweenType::EaseInQuad), 1);
    EXPECT_EQ(Easing::Name(static_cast<TweenType>(40)), "EaseOutInBounce");
    EXPECT_TRUE(Easing::Name(static_cast<TweenType>(41)).empty());
    for (int i = 0; i < TWEEN_TYPE_COUNT; ++i) {
        auto type = static_cast<TweenType>(i);
        SCOPED_TRACE(std::string(Easing::Name(type)));
        EXPECT_EQ(Easing::FromName(Easing::Name(type)), type);
        // Start 3 and change 5 over 2 seconds: each curve must begin at 3 and end at 8, whatever
        // it does between.
        EXPECT_NEAR(Easing::Ease(type, 0, 3, 5, 2), 3, 1e-4f);
        EXPECT_NEAR(Easing::Ease(type, 2, 3, 5, 2), 8, 1e-4f);
        EXPECT_NEAR(Easing::Ease(type, 9, 3, 5, 2), 8, 1e-4f) << "time past the end is the end";
    }
    // A zero duration must not be divided by; the result is 3 + 5 exactly.
    EXPECT_EQ(Easing::Ease(TweenType::EaseInQuad, 0.5f, 3, 5, 0), 8) << "no duration: the end value";
}

class TweenTest : public test::EngineTest {};

TEST_F(TweenTest, MoveEasesLocalPositionAndCallsBackOnceAtTheEnd) {
    SceneObject* o = SceneObject::Create("board");
    o->localPosition = {0, 0, 1};
    int done = 0;
    Tween::Move(o, {100, 0, 1}, 0.5f, {TweenType::EaseInQuad, 0, [&] { ++done; }});
    EXPECT_TRUE(Tween::IsTweening(o));
    // Started between frames, the tween takes its first step in the second frame.
    Step(16);  // 0.25 s of tween time
    EXPECT_NEAR(o->localPosition.x, 25, 0.01f) << "a quarter of the way at half the time";
    // 36 frames give 35 steps, about 0.58 s, which is past the 0.5 s duration.
    Step(20);
    EXPECT_EQ(o->localPosition, (Vec3{100, 0, 1}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Tween::IsTweening(o));
}

TEST_F(TweenTest, ScaleAndResizeWithDelayAndCancel) {
    SceneObject* o = SceneObject::Create("frame");
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 50};
    Tween::Scale(o, {2, 2, 1}, 0.2f, {TweenType::Linear, 0.1f, nullptr});
    Tween::Resize(rt, {300, 150}, 0.2f);
    // Six frames make 5 steps, about 0.083 s, still short of the 0.1 s delay; the resize has none
    // and is already growing.
    Step(6);
    EXPECT_EQ(o->localScale, (Vec3{1, 1, 1})) << "still waiting out the delay";
    EXPECT_GT(rt->size().x, 100);
    StepSeconds(0.5f);
    EXPECT_EQ(o->localScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(rt->size(), (Vec2{300, 150}));

    int done = 0;
    Tween::Move(o, {5, 5, 0}, 1, {TweenType::Linear, 0, [&] { ++done; }});
    Step(3);
    Tween::Cancel(o);
    // The object stays where the cancel caught it. The wait outlasts the 1 s tween, so a late step
    // or callback would show.
    Vec3 stopped = o->localPosition;
    StepSeconds(1.5f);
    EXPECT_EQ(o->localPosition, stopped);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenQuietly) {
    SceneObject* o = SceneObject::Create("mascot");
    int done = 0;
    Tween::Move(o, {1, 1, 0}, 0.5f, {TweenType::EaseOutBounce, 0, [&] { ++done; }});
    Step(3);
    // From here `o` must not be used; only the callback count is checked, after the tween's 0.5 s
    // have passed.
    SceneObject::Destroy(o);
    StepSeconds(1);
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace kivvo
