// Skeleton runtime: loading, key sampling, tracks, events, skins and the
// answers to missing names.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/object/SceneObject.h"
#include "tests/support/EngineTest.h"
#include "engine/skeleton/SkeletonRenderer.h"

namespace kivvo {
namespace {

// A body bone with an arm; the arm slot has two looks, the hat slot's look
// comes only from the "hat" skin. "Wave" is 1 s long with an event at 0.25 s
// and one at 0 s; "Blink" swaps the eyes with stepped keys.
const char* kFixture = R"({
  "skeleton": {"pixelsPerUnit": 100},
  "regions": {"body": [0, 0, 10, 20], "arm": [10, 0, 4, 8], "arm_red": [14, 0, 4, 8],
              "eyes": [0, 20, 6, 2], "eyes_shut": [6, 20, 6, 2], "hat": [20, 0, 8, 8]},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 10},
    {"name": "arm", "parent": "body", "x": 5, "y": 4, "rotation": 10}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "arm", "bone": "arm", "attachment": "arm"},
    {"name": "eyes", "bone": "body", "attachment": "eyes"},
    {"name": "hat", "bone": "body", "attachment": "hat"}
  ],
  "skins": [
    {"name": "default", "attachments": {
       "body": {"body": {}}, "arm": {"arm": {}}, "eyes": {"eyes": {}, "eyes_shut": {}}}},
    {"name": "red", "attachments": {"arm": {"arm": {"region": "arm_red"}}}},
    {"name": "hat", "attachments": {"hat": {"hat": {"y": 12}}}}
  ],
  "events": {"Hi": {}, "Start": {}},
  "animations": {
    "Wave": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 40}, {"time": 1, "angle": 0}]}},
      "events": [{"time": 0.25, "name": "Hi"}, {"time": 0, "name": "Start"}]
    },
    "Blink": {
      "bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 0.2, "x": 0, "y": 6}],
                         "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.4, "x": 2, "y": 0.5}]}},
      "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes"}, {"time": 0.1, "name": "eyes_shut"},
                                        {"time": 0.3, "name": "eyes"}],
                         "color": [{"time": 0, "color": "ffffffff"}, {"time": 0.4, "color": "ff000080"}]}}
    },
    "Broken": {"slots": {"arm": {"attachment": [{"time": 0, "name": "arm_missing"}]}}, "duration": 0.5}
  }
})";

std::shared_ptr<const SkeletonData> Fixture() {
    auto data = SkeletonData::FromJson(kFixture, "fixture");
    EXPECT_NE(data, nullptr);
    return data;
}

struct Counter {
    std::vector<std::string> events;
    int completes = 0;
};

// Runs `frames` frames of `dt` seconds the way the component does: advance, then apply.
void RunFrames(AnimationState& state, Skeleton& skeleton, int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        state.Update(dt);
        state.Apply(skeleton);
    }
}

TEST(SkeletonData, BadFilesAreRefusedWithAClearLine) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{ not json", "Skeleton 'bad' not loaded"},
        {R"({"bones": []})", "no bones"},
        {R"({"bones": [{"name": "a", "parent": "zz"}]})", "unknown or later parent \"zz\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "nope"}]})", "slot \"s\" names an unknown bone"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "blue"}]})", "bad colour \"blue\""},
        {R"({"bones": [{"name": "a"}], "animations": {"X": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
         "keys out of time order"},
        {R"({"bones": [{"name": "a"}], "animations": {"X": {"events": [{"time": 0, "name": "Nope"}]}}})",
         "undeclared event \"Nope\""},
        {R"({"bones": [{"name": "a"}], "regions": {"r": [1, 2]}})", "region \"r\" is not [x, y, w, h]"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(SkeletonData::FromJson(c.json, "bad"), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected)) << "expected a line with: " << c.expected;
    }
    LogCapture log;
    EXPECT_EQ(SkeletonData::Load("/nonexistent/kivvo.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeleton file not found: /nonexistent/kivvo.json"));
    EXPECT_EQ(SkeletonData::LoadAsset("../outside.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));
}

TEST(SkeletonData, DurationIsTheLastKeyOrTheDeclaredLength) {
    auto data = Fixture();
    EXPECT_FLOAT_EQ(data->FindAnimation("Wave")->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->FindAnimation("Blink")->duration, 0.4f);
    EXPECT_FLOAT_EQ(data->FindAnimation("Broken")->duration, 0.5f);
}

TEST(SkeletonAnimation, LinearAndSteppedKeysBetweenTheirTimes) {
    auto data = Fixture();
    Skeleton sk(data);
    struct Case {
        const char* anim;
        float time;
        float armRotation, bodyY, bodyScaleX;
        const char* eyes;
    } cases[] = {
        // Wave: linear 0 → 40 → 0 on top of the set-up 10 degrees.
        {"Wave", 0.0f, 10, 10, 1, "eyes"},
        {"Wave", 0.25f, 30, 10, 1, "eyes"},
        {"Wave", 0.5f, 50, 10, 1, "eyes"},
        {"Wave", 0.75f, 30, 10, 1, "eyes"},
        {"Wave", 5.0f, 10, 10, 1, "eyes"},  // clamped to the end
        // Blink: the translation is stepped (holds 0 until 0.2 s), the scale linear.
        {"Blink", 0.0f, 10, 10, 1, "eyes"},
        {"Blink", 0.1f, 10, 10, 1.25f, "eyes_shut"},
        {"Blink", 0.199f, 10, 10, 1.4975f, "eyes_shut"},
        {"Blink", 0.2f, 10, 16, 1.5f, "eyes_shut"},
        {"Blink", 0.3f, 10, 16, 1.75f, "eyes"},
    };
    for (const Case& c : cases) {
        sk.SetToSetupPose();
        data->FindAnimation(c.anim)->Apply(sk, c.time);
        SCOPED_TRACE(std::string(c.anim) + " at " + std::to_string(c.time));
        EXPECT_NEAR(sk.FindBone("arm")->rotation, c.armRotation, 1e-4f);
        EXPECT_NEAR(sk.FindBone("body")->y, c.bodyY, 1e-4f);
        EXPECT_NEAR(sk.FindBone("body")->scaleX, c.bodyScaleX, 1e-4f);
        EXPECT_EQ(sk.FindSlot("eyes")->attachmentName, c.eyes);
    }
    // Colour keys interpolate all four channels.
    sk.SetToSetupPose();
    data->FindAnimation("Blink")->Apply(sk, 0.2f);
    Color eyes = sk.FindSlot("eyes")->color;
    EXPECT_NEAR(eyes.g, 0.5f, 1e-4f);
    EXPECT_NEAR(eyes.a, (1.0f + 128.0f / 255.0f) / 2, 1e-4f);
}

TEST(SkeletonAnimation, WorldTransformFollowsTheParents) {
    auto data = Fixture();
    Skeleton sk(data);
    sk.FindBone("body")->rotation = 90;
    sk.UpdateWorldTransform();
    // The arm's origin (5, 4) in the body's space, body rotated a quarter turn at (0, 10).
    Vec2 arm = sk.FindBone("arm")->world.Apply({0, 0});
    EXPECT_NEAR(arm.x, -4, 1e-4f);
    EXPECT_NEAR(arm.y, 15, 1e-4f);
}

TEST(AnimationState, OnceHoldsTheEndAndLoopingWraps) {
    auto data = Fixture();
    Skeleton sk(data);
    AnimationState state(data);
    auto once = state.SetAnimation(0, "Wave", false);
    ASSERT_NE(once, nullptr);
    EXPECT_FLOAT_EQ(once->duration(), 1.0f);
    int completes = 0;
    once->onComplete = [&](TrackEntry&) { ++completes; };
    RunFrames(state, sk, 30, 1.0f / 60);  // 0.5 s
    EXPECT_NEAR(sk.FindBone("arm")->rotation, 50, 1e-3f);
    EXPECT_FALSE(once->IsComplete());
    RunFrames(state, sk, 90, 1.0f / 60);  // 2 s in all
    EXPECT_TRUE(once->IsComplete());
    EXPECT_NEAR(once->AnimationTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(sk.FindBone("arm")->rotation, 10, 1e-3f);
    EXPECT_EQ(completes, 1);

    auto loop = state.SetAnimation(0, "Wave", true);
    loop->onComplete = [&](TrackEntry&) { ++completes; };
    RunFrames(state, sk, 150, 1.0f / 60);  // 2.5 s: two passes done, half-way through the third
    EXPECT_FALSE(loop->IsComplete());
    EXPECT_NEAR(loop->AnimationTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(sk.FindBone("arm")->rotation, 50, 0.1f);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(state.GetCurrent(0), loop);
}

TEST(AnimationState, EventsFireOncePerPass) {
    struct Case {
        bool loop;
        float seconds;
        float dt;
        int hi, start, completes;
    } cases[] = {
        {false, 3.0f, 1.0f / 60, 1, 1, 1},  // one pass, however long it is held
        {true, 3.1f, 1.0f / 60, 3, 4, 3},   // passes 0..2 done, the fourth begun
        {true, 2.9f, 1.0f / 60, 3, 3, 2},
        {true, 3.5f, 0.7f, 4, 4, 3},        // long frames still fire every pass
        {true, 0.2f, 1.0f / 60, 0, 1, 0},   // an event at 0 s fires on the first frame
    };
    for (const Case& c : cases) {
        auto data = Fixture();
        Skeleton sk(data);
        AnimationState state(data);
        Counter count;
        state.AddEventListener([&](TrackEntry&, const Event& e) { count.events.push_back(e.name()); });
        state.AddCompleteListener([&](TrackEntry&) { ++count.completes; });
        state.SetAnimation(0, "Wave", c.loop);
        state.Apply(sk);
        int frames = static_cast<int>(std::lround(c.seconds / c.dt));
        RunFrames(state, sk, frames, c.dt);
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", " << c.seconds << " s in frames of " << c.dt);
        EXPECT_EQ(std::count(count.events.begin(), count.events.end(), "Hi"), c.hi);
        EXPECT_EQ(std::count(count.events.begin(), count.events.end(), "Start"), c.start);
        EXPECT_EQ(count.completes, c.completes);
    }
}

TEST(AnimationState, CallbacksMayReplaceTheAnimation) {
    auto data = Fixture();
    Skeleton sk(data);
    AnimationState state(data);
    std::vector<std::string> ended;
    auto first = state.SetAnimation(0, "Wave", false);
    first->onEnd = [&](TrackEntry& e) { ended.push_back(e.name()); };
    // The event handler swaps the animation while the state is applying.
    state.AddEventListener([&](TrackEntry& e, const Event& ev) {
        if (ev.name() == "Hi" && e.name() == "Wave") state.SetAnimation(0, "Blink", true);
    });
    RunFrames(state, sk, 20, 1.0f / 60);
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->name(), "Blink");
    EXPECT_EQ(ended, std::vector<std::string>{"Wave"});
    // The replaced entry is still safe to read through the handle kept by its owner.
    EXPECT_FLOAT_EQ(first->duration(), 1.0f);
}

TEST(AnimationState, HigherTracksOverrideWhatTheyKey) {
    auto data = Fixture();
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation(0, "Wave", true);
    state.SetAnimation(1, "Blink", true);
    RunFrames(state, sk, 9, 1.0f / 60);  // 0.15 s
    EXPECT_NEAR(sk.FindBone("arm")->rotation, 22, 1e-3f);  // track 0 still moves the arm
    EXPECT_EQ(sk.FindSlot("eyes")->attachmentName, "eyes_shut");
    state.ClearTrack(1);
    state.Apply(sk);
    EXPECT_EQ(sk.FindSlot("eyes")->attachmentName, "eyes");  // back to the set-up look
}

TEST(AnimationState, ANewAnimationFadesInFromTheCutOne) {
    auto data = Fixture();
    Skeleton sk(data);
    AnimationState state(data);
    state.SetAnimation(0, "Wave", true);
    RunFrames(state, sk, 30, 1.0f / 60);  // arm at 50 degrees
    state.defaultMix = 0.2f;
    auto blink = state.SetAnimation(0, "Blink", true);
    EXPECT_FLOAT_EQ(blink->mixDuration, 0.2f);
    struct Step {
        int frames;
        float arm;
    } steps[] = {{0, 50}, {6, 26}, {3, 17}, {3, 10}, {10, 10}};
    // Over 0.2 s the arm goes from the cut wave's pose, which keeps moving
    // (42 degrees at 0.6 s, 38 at 0.65 s), to Blink's set-up 10 degrees:
    // half-way 26, three quarters 17.
    for (const Step& s : steps) {
        RunFrames(state, sk, s.frames, 1.0f / 60);
        if (s.frames == 0) state.Apply(sk);
        EXPECT_NEAR(sk.FindBone("arm")->rotation, s.arm, 0.3f) << "after " << s.frames << " more frames";
    }
}

TEST(AnimationState, MissingNamesAreLoggedAndHarmless) {
    auto data = Fixture();
    Skeleton sk(data);
    AnimationState state(data);
    auto wave = state.SetAnimation(0, "Wave", true);
    {
        LogCapture log;
        EXPECT_EQ(state.SetAnimation(0, "Gameplay/Nope", false), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Skeleton 'fixture': no animation named \"Gameplay/Nope\""));
        EXPECT_EQ(state.GetCurrent(0), wave) << "a failed call keeps the track's animation";
        EXPECT_EQ(state.SetAnimation(-1, "Wave", false), nullptr);
        EXPECT_EQ(state.SetAnimation(AnimationState::MAX_TRACKS, "Wave", false), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning, "out of range"), 2u);
    }
    {
        LogCapture log;
        state.SetAnimation(0, "Broken", true);
        RunFrames(state, sk, 60, 1.0f / 60);
        EXPECT_EQ(sk.FindSlot("arm")->attachment, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning, "slot \"arm\" has no attachment \"arm_missing\""), 1u)
            << "said once, not every frame";
        EXPECT_FALSE(sk.SetAttachment("nope", "arm"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "no slot named \"nope\""));
        EXPECT_FALSE(sk.SetSkin("nope"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "no skin named \"nope\""));
    }
}

TEST(Skins, CombinedSkinsAddAndReplaceInOrder) {
    auto data = Fixture();
    Skeleton sk(data);
    // Without the hat skin the hat slot has nothing to show.
    EXPECT_EQ(sk.FindSlot("hat")->attachment, nullptr);

    auto combined = std::make_shared<Skin>("new-skin");
    for (const char* name : {"default", "hat", "red"}) combined->AddSkin(*data->FindSkin(name));
    sk.SetSkin(combined);
    sk.SetSlotsToSetupPose();
    ASSERT_NE(sk.FindSlot("hat")->attachment, nullptr);
    EXPECT_FLOAT_EQ(sk.FindSlot("hat")->attachment->y, 12);
    // "red" came last: its arm replaces the default one.
    EXPECT_FLOAT_EQ(sk.FindSlot("arm")->attachment->region.x, 14);
    EXPECT_EQ(combined->size(), 5u);

    // The other order: the default arm wins again.
    auto other = std::make_shared<Skin>("other");
    for (const char* name : {"red", "default"}) other->AddSkin(*data->FindSkin(name));
    sk.SetSkin(other);
    EXPECT_FLOAT_EQ(sk.FindSlot("arm")->attachment->region.x, 10);
    EXPECT_EQ(sk.FindSlot("hat")->attachment, nullptr);
}

TEST(SkeletonRenderer, QuadsFollowBonesAndCutTheirRegion) {
    auto data = Fixture();
    Skeleton sk(data);
    sk.SetSkin("hat");
    sk.SetSlotsToSetupPose();
    sk.UpdateWorldTransform();
    SkeletonRenderer renderer;
    // Skeleton units to pixels: y flipped, 2 px per unit, origin at (100, 200).
    Affine2 toPixels{2, 0, 0, -2, 100, 200};
    ASSERT_EQ(renderer.BuildGeometry(sk, toPixels, Color::White()), 4);
    ASSERT_EQ(renderer.indices().size(), 24u);
    // The body quad (10 × 20, centred on the body bone at (0, 10)): bottom-left corner.
    const SDL_Vertex& bl = renderer.vertices()[0];
    EXPECT_FLOAT_EQ(bl.position.x, 100 + 2 * -5);
    EXPECT_FLOAT_EQ(bl.position.y, 200 - 2 * 0);
    // With no atlas the UVs are zero; the count and positions still tell the layout.
    Rect bounds = ComputeSkeletonBounds(sk);
    EXPECT_FLOAT_EQ(bounds.yMin(), 0);
    EXPECT_FLOAT_EQ(bounds.yMax(), 26);  // the hat: 8 high, centred 12 above the body bone at 10
    // Hidden slots (alpha 0) are not drawn.
    sk.FindSlot("hat")->color.a = 0;
    EXPECT_EQ(renderer.BuildGeometry(sk, toPixels, Color::White()), 3);
    EXPECT_EQ(renderer.Draw(nullptr, sk, toPixels), 0);
}

class SkeletonComponentTest : public test::EngineTest {};

TEST_F(SkeletonComponentTest, AdvancesWithTheFrameClockAndPosesTheSameFrame) {
    SceneObject* o = SceneObject::Create("waver");
    auto* anim = o->AddComponent<SkeletonAnimation>();
    anim->Initialize(Fixture());
    std::vector<std::pair<int64_t, std::string>> events;
    anim->state().AddEventListener([&](TrackEntry&, const Event& e) { events.push_back({Time::frameCount(), e.name()}); });
    anim->SetAnimation(0, "Wave", true);
    Step(1);
    EXPECT_EQ(events, (std::vector<std::pair<int64_t, std::string>>{{0, "Start"}})) << "the event at 0 s, first frame";
    Step(29);  // 30 frames: 0.5 s
    EXPECT_NEAR(anim->skeleton().FindBone("arm")->rotation, 50, 0.01f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].second, "Hi");
    EXPECT_EQ(events[1].first, 14) << "0.25 s is reached in the 15th frame";

    anim->timeScale = 2;
    anim->SetAnimation(0, "Wave", false);
    Step(15);  // 0.25 s of frames at double speed
    EXPECT_NEAR(anim->skeleton().FindBone("arm")->rotation, 50, 0.01f);

    // Without data the component stays inert and says so when asked to play.
    LogCapture log;
    auto* empty = SceneObject::Create("empty")->AddComponent<SkeletonAnimation>();
    EXPECT_EQ(empty->SetAnimation(0, "Wave", true), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no skeleton to play \"Wave\""));
    EXPECT_FALSE(empty->LoadAsset("skeletons/nobody.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Skeleton file not found"));
    Step(2);
}

TEST(SkeletonGraphic, BoundsFitTheRectangleKeepingTheirShape) {
    // A 200 × 100 skeleton area into a 400 × 100 pixel rectangle (pixels y down):
    // height decides, the skeleton is centred across.
    Rect bounds{-100, 0, 200, 100};
    const Vec2 wide[4] = {{0, 100}, {400, 100}, {400, 0}, {0, 0}};
    Affine2 m = SkeletonGraphic::FitBounds(bounds, wide);
    struct Case {
        Vec2 skeleton, pixels;
    } cases[] = {{{0, 0}, {200, 100}}, {{0, 50}, {200, 50}}, {{100, 100}, {300, 0}}, {{-100, 0}, {100, 100}}};
    for (const Case& c : cases) {
        Vec2 p = m.Apply(c.skeleton);
        EXPECT_NEAR(p.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(p.y, c.pixels.y, 1e-3f);
    }
    // A tall rectangle: width decides (scale 0.5).
    const Vec2 tall[4] = {{0, 400}, {100, 400}, {100, 0}, {0, 0}};
    Vec2 top = SkeletonGraphic::FitBounds(bounds, tall).Apply({100, 100});
    EXPECT_NEAR(top.x, 100, 1e-3f);
    EXPECT_NEAR(top.y, 200 - 25, 1e-3f);
}

}  // namespace
}  // namespace kivvo
