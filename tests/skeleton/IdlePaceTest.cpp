// Idle loops left alone are drawn a few times a second; input and any other
// motion bring full rate back, and a paced picture is the full-rate picture of
// the same moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/IdlePace.h"
#include "engine/app/Time.h"
#include "engine/image/Image.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/detail/PngIo.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

constexpr int W = 64, H = 64;
constexpr float RATE = 12;  // on the 60 Hz stepped clock: one pose every 5 frames

// An arm whose square goes round the bone: every frame of "Idle" and "Wave"
// shows it somewhere else. "Idle" fires "Tick" halfway through each pass.
const char* kArm = R"({
  "skeleton": {"pixelsPerUnit": 1, "atlas": "atlas.png"},
  "regions": {"arm": [0, 0, 8, 8]},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root"}],
  "slots": [{"name": "arm", "bone": "arm", "attachment": "arm"}],
  "skins": [{"name": "default", "attachments": {"arm": {"arm": {"x": 14}}}}],
  "events": {"Tick": {}},
  "animations": {
    "Idle": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 180}, {"time": 2, "angle": 360}]}},
             "events": [{"time": 1, "name": "Tick"}]},
    "Wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 10, "angle": -3600}]}}}
  }
})";

class IdlePaceTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Image atlas(8, 8, {230, 60, 20, 255});
        ASSERT_TRUE(detail::WritePngFile((DataDir() / "atlas.png").string(), atlas));
        data = SkeletonData::FromJson(kArm, "arm", DataDir().string());
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->atlas(), nullptr);
        RendererOptions o;
        o.width = W;
        o.height = H;
        ASSERT_TRUE(Renderer::Open(o));
        Renderer::InstallHooks();
        Renderer::SetSkipUnchangedFrames(true);
        Build();
    }
    void TearDown() override {
        Renderer::RemoveHooks();
        Renderer::SetSkipUnchangedFrames(false);
        Renderer::Close();
        EngineTest::TearDown();
    }
    // A camera of one pixel per unit and the arm at the centre, playing "Idle".
    void Build() {
        SceneObject* c = SceneObject::Create("Camera");
        c->localPosition = {0, 0, -10};
        auto* cam = c->AddComponent<Camera>();
        cam->orthographicSize = H / 2.0f;
        cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        arm = SceneObject::Create("Arm")->AddComponent<SkeletonAnimation>();
        arm->Initialize(data);
        arm->SetAnimation(0, "Idle", true);
        ticks.clear();
        arm->state().AddEventListener([this](TrackEntry&, const Event&) { ticks.push_back(Time::frameCount()); });
    }
    // Frames drawn (pictures changed) among the next `frames`.
    int DrawnIn(int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            Step(1);
            drawn += Renderer::DrewLastFrame();
        }
        return drawn;
    }
    static Image Screen() {
        Image img;
        EXPECT_TRUE(Renderer::ReadPixels(img));
        return img;
    }
    static int DifferentPixels(const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += !(a.At(x, y) == b.At(x, y));
        return n;
    }
    std::shared_ptr<const SkeletonData> data;
    SkeletonAnimation* arm = nullptr;
    std::vector<int64_t> ticks;  // frames the "Tick" events fired in
};

TEST_F(IdlePaceTest, AnIdleLoopLeftAloneIsDrawnAtItsOwnRateAndAtFullRateOnInput) {
    IdlePace::SetRate(RATE);
    Step(30);
    EXPECT_EQ(DrawnIn(60), 60) << "the first seconds after start are not quiet yet";
    StepSeconds(IdlePace::DEFAULT_QUIET_SECONDS);
    EXPECT_NEAR(DrawnIn(120), 2 * RATE, 1) << "two quiet seconds";

    IdlePace::NoteActivity();
    EXPECT_EQ(DrawnIn(60), 60) << "a touch brings full rate back at once";
    StepSeconds(IdlePace::DEFAULT_QUIET_SECONDS);
    EXPECT_NEAR(DrawnIn(60), RATE, 1) << "quiet again";

    IdlePace::SetRate(0);
    EXPECT_EQ(DrawnIn(30), 30) << "pacing off";
}

// A loop that sleeps to the next pose runs the frame after the wait with the
// clock of the frame before: that frame poses, and the frames that follow in
// the same slice of time do not.
TEST_F(IdlePaceTest, TheFrameAfterAWaitForThePosePosesOnce) {
    IdlePace::SetRate(RATE);
    StepSeconds(IdlePace::DEFAULT_QUIET_SECONDS + 0.5f);
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        ASSERT_GT(IdlePace::SecondsToNextPose(), 0);
        ASSERT_LE(IdlePace::SecondsToNextPose(), 1 / RATE);
        IdlePace::WaitedForPose();
        drawn += DrawnIn(1);
    }
    EXPECT_NEAR(drawn, RATE, 1);
    IdlePace::NoteActivity();
    EXPECT_EQ(IdlePace::SecondsToNextPose(), 0) << "no wait at full rate";
}

TEST_F(IdlePaceTest, APacedPictureIsTheFullRatePictureOfTheSameMomentAndEventsKeepTheirFrames) {
    // Paced: run on to a drawn frame well into the quiet time.
    IdlePace::SetRate(RATE);
    Step(4 * 60);
    while (DrawnIn(1) == 0) {
    }
    const int64_t frames = Time::frameCount();
    const Image paced = Screen();
    const std::vector<int64_t> pacedTicks = ticks;
    ASSERT_GE(pacedTicks.size(), 2u);

    // The same run at full rate, from the start.
    World::Reset();
    Time::Reset();
    IdlePace::Reset();
    Renderer::SetSkipUnchangedFrames(true);
    Build();
    Step(int(frames) - 1);
    const Image before = Screen();
    Step(1);
    EXPECT_EQ(DifferentPixels(paced, Screen()), 0) << "frame " << frames;
    EXPECT_GT(DifferentPixels(paced, before), 0) << "the frame before shows another pose: the check can fail";
    EXPECT_EQ(pacedTicks, ticks) << "events fire in the frame they fall in, held pose or not";
}

// Moves its object a little every frame, as scene code may.
class Drifter : public Component {
protected:
    void Update() override { gameObject()->localPosition.x += 0.25f; }
};

TEST_F(IdlePaceTest, OtherMotionAndReactionsKeepFullRate) {
    struct Case {
        const char* what;
        std::function<void(SceneObject* dot)> start;
        int poses;  // of the arm, in the 30 frames that follow
    };
    const std::vector<Case> cases = {
        {"nothing else moves", [](SceneObject*) {}, int(RATE / 2)},
        {"a tween moves a sprite for half a second", [](SceneObject* dot) { Tween::Move(dot, {20, -20, 0}, 0.5f); }, 30},
        {"scene code moves a sprite every frame", [](SceneObject* dot) { dot->AddComponent<Drifter>(); }, 30},
        {"a reaction to a touch",
         [this](SceneObject*) {
             IdlePace::NoteActivity();
             arm->SetAnimation(0, "Wave", false);
             StepSeconds(IdlePace::DEFAULT_QUIET_SECONDS);
         },
         30},
        {"what the character does when left alone", [this](SceneObject*) { arm->SetAnimation(0, "Wave", false); },
         int(RATE / 2)},
    };
    for (const Case& c : cases) {
        World::Reset();
        Time::Reset();
        IdlePace::Reset();
        IdlePace::SetRate(RATE);
        Renderer::SetSkipUnchangedFrames(true);
        Build();
        SceneObject* dot = SceneObject::Create("Dot");
        dot->AddComponent<SpriteRenderer>()->sprite =
            Sprite::Whole(Texture::FromImage(Image(2, 2, {255, 255, 255, 255})), 1);
        dot->localPosition = {-20, -20, 0};
        StepSeconds(IdlePace::DEFAULT_QUIET_SECONDS + 0.5f);
        c.start(dot);
        Step(1);
        int poses = 0;
        for (int i = 0; i < 30; ++i) {
            const Affine2 was = arm->skeleton().FindBone("arm")->world;
            Step(1);
            const Affine2 now = arm->skeleton().FindBone("arm")->world;
            poses += now.a != was.a || now.b != was.b;
        }
        EXPECT_NEAR(poses, c.poses, 1) << c.what;
    }
}

TEST(IdleAnimations, IdleNamesAfterAnyFolder) {
    for (const char* idle : {"Idle", "Idle_Blink", "Gameplay/Idle", "Gameplay/Idle_Blink"})
        EXPECT_TRUE(AnimationState::IsIdleName(idle)) << idle;
    for (const char* other : {"Tap", "Idler", "idle", "Gameplay/Hi", "Idle/Tap", ""})
        EXPECT_FALSE(AnimationState::IsIdleName(other)) << other;
}

}  // namespace
}  // namespace kivvo
