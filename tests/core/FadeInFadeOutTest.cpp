// Screen fades and the loading indicators.
#include <gtest/gtest.h>

#include <vector>

#include "core/AppEvents.h"
#include "core/FadeInFadeOut.h"
#include "core/FrameLoading.h"
#include "core/Loading.h"
#include "core/SceneLoadManager.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Stores the target scene of every completed fade-in together with the frame it arrived in, so a
// test can check both the order of the targets and how long a fade took. For fade-outs a bare
// count is enough, as that event's data is not read.
struct FadeRecorder : EventListener<FadeInCompleted>, EventListener<FadeOutCompleted> {
    std::vector<SceneName> fadeIns;
    std::vector<int64_t> fadeInFrames;
    int fadeOuts = 0;
    FadeRecorder() {
        EventManager::AddListener<FadeInCompleted>(this);
        EventManager::AddListener<FadeOutCompleted>(this);
    }
    void OnEvent(FadeInCompleted e) override {
        fadeIns.push_back(e.SceneName);
        fadeInFrames.push_back(Time::frameCount());
    }
    void OnEvent(FadeOutCompleted) override { ++fadeOuts; }
};

// Builds a single canvas that carries both the fader and its image. Each test starts one frame
// after the wiring, with the image fully transparent.
class FadeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Canvas* canvas = ui::CreateCanvas("Fader canvas", 100);
        SceneObject* imageObject = ui::CreateUIObject("Fade image", canvas->gameObject());
        image = imageObject->AddComponent<ui::Image>();
        // Three different non-zero channels with zero alpha: a fade that wrote the whole colour
        // instead of only its alpha would change red and be noticed.
        image->color = {0.2f, 0.1f, 0.3f, 0};
        fader = canvas->gameObject()->AddComponent<FadeInFadeOut>();
        // The image is assigned before the first Step, so the fader has it from its first frame
        // on.
        fader->m_FadeImage = image;
        Step();
    }
    ui::Image* image = nullptr;
    FadeInFadeOut* fader = nullptr;
};

TEST_F(FadeTest, FadeInRisesByTheElapsedTimeThenPublishesOnceWhenOpaque) {
    FadeRecorder rec;
    int64_t start = Time::frameCount();
    fader->FadeInScreen(SceneName::NormalColorDrawing);
    EXPECT_FLOAT_EQ(image->color.a, 0) << "the first frame shows the starting alpha";
    std::vector<float> alphas;
    // The cap of 20 frames, about 0.33 s, ends the loop if the event never comes. The ASSERT below
    // then reports it instead of the test hanging.
    for (int i = 0; i < 20 && rec.fadeIns.empty(); ++i) {
        Step();
        alphas.push_back(image->color.a);
    }
    ASSERT_EQ(rec.fadeIns, std::vector<SceneName>{SceneName::NormalColorDrawing});
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f) << "red, green and blue stay as the scene set them";
    // The factor is t itself: at most 0.15 during the loop, then the jump to 1.
    for (size_t i = 0; i + 1 < alphas.size(); ++i) EXPECT_LE(alphas[i], 0.15f + 1e-4f) << "frame " << i;
    int64_t frames = rec.fadeInFrames[0] - start;
    // 0.15 s times 60 frames is 9. One more frame is allowed, since the elapsed time is a sum of
    // frame steps and may pass the limit a frame later.
    EXPECT_GE(frames, 9) << "a little more than 0.15 s at 60 frames per second";
    EXPECT_LE(frames, 10);
    // Half a second more, over three times the fade's length, would reveal a second publication.
    Step(30);
    EXPECT_EQ(rec.fadeIns.size(), 1u);
}

TEST_F(FadeTest, SecondFadeInOfTheSameFramePublishesOnlyTheLastTarget) {
    FadeRecorder rec;
    fader->FadeInScreen(SceneName::MainMenuScene);
    // No frame passes between the two calls, so the second request has to replace a fade that has
    // not advanced yet. If both ran, the list would hold two scenes after the half second.
    fader->FadeInScreen(SceneName::ParentalScene);
    StepSeconds(0.5f);
    EXPECT_EQ(rec.fadeIns, std::vector<SceneName>{SceneName::ParentalScene});
}

TEST_F(FadeTest, FadeOutCancelsARunningFadeInAndContinuesFromItsAlpha) {
    FadeRecorder rec;
    fader->FadeInScreen(SceneName::MainMenuScene);
    // Five frames are about 0.083 s, well short of the 0.15 s fade, so the fade-in is interrupted
    // while it is still running.
    Step(5);
    float reached = image->color.a;
    // With an alpha of 0 the next check would also pass for a fade-out that started from nothing.
    ASSERT_GT(reached, 0);
    fader->FadeOutScreen();
    EXPECT_FLOAT_EQ(image->color.a, reached) << "the fade-out starts where the fade-in left the image";
    StepSeconds(0.5f);
    EXPECT_TRUE(rec.fadeIns.empty()) << "the cancelled fade-in publishes nothing";
    EXPECT_EQ(rec.fadeOuts, 1);
    EXPECT_FLOAT_EQ(image->color.a, 0);
}

TEST_F(FadeTest, CoveredScreenTakesTheTouches) {
    EXPECT_FALSE(image->raycastTarget) << "transparent: touches go through";
    fader->FadeInScreen(SceneName::MainMenuScene);
    // After two frames the image is only partly opaque, yet it must already catch touches.
    // Blocking starts with the fade, not at its end.
    Step(2);
    EXPECT_TRUE(image->raycastTarget);
    fader->FadeOutScreen();
    StepSeconds(0.5f);
    EXPECT_FALSE(image->raycastTarget);
}

TEST_F(FadeTest, FaderWithoutImageStillPublishesAndSaysWhy) {
    FadeRecorder rec;
    LogCapture log;
    // Clears the reference that SetUp assigned. The event still has to come, because a listener
    // that waits for it before going on would otherwise wait forever.
    fader->m_FadeImage.Reset();
    fader->FadeInScreen(SceneName::MainMenuScene);
    StepSeconds(0.5f);
    EXPECT_EQ(rec.fadeIns.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no fade image"));
}

TEST_F(FadeTest, LoadingIndicatorsSpinOnlyWhileShown) {
    SceneObject* root = SceneObject::Create("Loading");
    SceneObject* back = SceneObject::Create("Backdrop", root);
    SceneObject* spinner = SceneObject::Create("Spinner", root);
    auto* loading = root->AddComponent<Loading>();
    loading->m_Background = back;
    loading->m_Image = spinner;
    SceneObject* frameRoot = SceneObject::Create("Page button");
    auto* frame = frameRoot->AddComponent<FrameLoading>();
    frame->m_Background = SceneObject::Create("Frame backdrop", frameRoot);
    frame->m_Image = SceneObject::Create("Frame spinner", frameRoot);
    // Loading hides its two children in this frame, while FrameLoading leaves its own as they
    // were. That is why only Loading needs a Show call before its spinner turns.
    Step();
    EXPECT_FALSE(back->activeSelf()) << "Loading hides itself when it starts";
    EXPECT_FALSE(spinner->activeSelf());
    EXPECT_TRUE(frame->m_Background->activeSelf()) << "FrameLoading starts as its scene set it";

    LoadingHandle shown = loading->Show();
    float before = spinner->localRotation, frameBefore = frame->m_Image->localRotation;
    Step(6);
    // Six frames at 1/60 s are 0.1 s, so 100 degrees per second gives 10 degrees. The sign is
    // negative because the turn is clockwise.
    EXPECT_NEAR(spinner->localRotation - before, -100.0f * 6 / 60, 1e-3f) << "clockwise at 100 degrees per second";
    EXPECT_NEAR(frame->m_Image->localRotation - frameBefore, -100.0f * 6 / 60, 1e-3f);

    loading->Hide();
    frame->Hide();
    // The angles are read after both Hide calls, so a turn during the following six frames would
    // show as a difference.
    float stopped = spinner->localRotation, frameStopped = frame->m_Image->localRotation;
    Step(6);
    EXPECT_FLOAT_EQ(spinner->localRotation, stopped);
    EXPECT_FLOAT_EQ(frame->m_Image->localRotation, frameStopped);

    SceneObject* copy = SceneObject::Create("Second loading");
    // A second Loading gives way to the first: after one frame its whole object can no longer be
    // found, and Instance still returns the original.
    copy->AddComponent<Loading>();
    Step();
    EXPECT_EQ(Loading::Instance(), loading);
    EXPECT_EQ(World::Find("Second loading"), nullptr);
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

// Uses the bare engine fixture, so no fader exists until CreateDefault makes one.
class DefaultServicesTest : public test::EngineTest {};

TEST_F(DefaultServicesTest, LoaderFaderAndIndicatorAreMadeOnceAndSurviveLoads) {
    // The target scene builds nothing itself, so whatever is found after the load has come through
    // from before it.
    World::RegisterScene("NextScene", [](Scene&) {});
    FadeInFadeOut* fader = FadeInFadeOut::CreateDefault();
    Loading* loading = Loading::CreateDefault();
    SceneLoadManager* loader = SceneLoadManager::CreateDefault();
    Step();
    // Calling CreateDefault again must hand back the existing object, not build a second one.
    EXPECT_EQ(FadeInFadeOut::CreateDefault(), fader);
    EXPECT_EQ(Loading::CreateDefault(), loading);
    EXPECT_EQ(SceneLoadManager::CreateDefault(), loader);
    ASSERT_TRUE(fader->m_FadeImage);
    EXPECT_FLOAT_EQ(fader->m_FadeImage->color.a, 0) << "the screen starts uncovered";
    Vec2 c[4];
    fader->m_FadeImage->rectTransform()->GetWorldCorners(c);
    // Corners 0 and 2 lie opposite each other, so together they fix the whole rectangle.
    EXPECT_EQ(c[0], (Vec2{0, 0}));
    EXPECT_EQ(c[2], (Vec2{1920, 1080})) << "the fade image covers the screen";
    EXPECT_FALSE(loading->m_Background->activeSelf()) << "the indicator starts hidden";

    World::LoadSceneAsync("NextScene");
    Step(2);
    EXPECT_EQ(World::ActiveScene().name(), "NextScene");
    // Comparing with the pointers taken before the load tells survival apart from being made anew.
    EXPECT_EQ(FadeInFadeOut::Instance(), fader);
    EXPECT_EQ(Loading::Instance(), loading);
    EXPECT_EQ(SceneLoadManager::Instance(), loader);
}

}  // namespace
}  // namespace kivvo
