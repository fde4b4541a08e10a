// The inactivity timer and the home mascot: programmes, taps, voice lines,
// the introduction event, and the mascot the home room puts in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameDataContainer.h"
#include "core/SoundManager.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/AnalyticsSdk.h"
#include "mascot/KivvoHome.h"
#include "services/AnalyticsManager.h"
#include "tests/mascot/MascotFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

class InactiveDetectionTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hooks = std::make_unique<test::InputHooks>();
        timer = SceneObject::Create("InactiveDetection")->AddComponent<InactiveDetection>();
        // The bounds in the tests follow from this range: a wait lies between 5 s and 10 + 1 = 11
        // s.
        timer->m_RandomTimeRange = {5, 10};
        // Each firing is noted with its engine time, so tests can both count firings and measure
        // the waits.
        timer->OnTimeComplete.AddListener([this] { fired.push_back(Time::time()); });
    }
    void TearDown() override {
        // The hooks go before the engine is torn down, the reverse of the order in SetUp.
        hooks.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<test::InputHooks> hooks;
    InactiveDetection* timer = nullptr;
    std::vector<float> fired;
};

TEST_F(InactiveDetectionTest, FiresBetweenMinAndMaxPlusOneSecondsAndKeepsCounting) {
    Step();
    // 30 s is far more than the longest wait of 11 s, so a running timer would have fired.
    StepSeconds(30);
    EXPECT_TRUE(fired.empty()) << "paused when created";

    // Both start outside the possible waits, so the first trial replaces them.
    float lowest = 100, highest = 0;
    // Enough trials to meet both ends of the range. If waits are spread evenly over 5 to 11 s, the
    // chance that none of 40 falls below 6 s is (5/6)^40, about 1 in 1500.
    for (int trial = 0; trial < 40; ++trial) {
        fired.clear();
        float start = Time::time();
        timer->StartTracking();
        while (fired.empty() && Time::time() - start < 20) Step();
        // The loop above gives up after 20 s, so a timer that never fires fails here instead of
        // hanging the test.
        ASSERT_EQ(fired.size(), 1u);
        float waited = fired[0] - start;
        EXPECT_GT(waited, 5.0f);
        // The timer can fire only on a frame, so the measured wait may overshoot by a frame or so.
        EXPECT_LE(waited, 11.0f + 2 * Time::deltaTime());
        lowest = std::min(lowest, waited);
        highest = std::max(highest, waited);
    }
    EXPECT_LT(lowest, 6.0f);
    EXPECT_GT(highest, 10.0f) << "the upper end is max plus one second";

    // It goes on after firing until someone pauses it.
    fired.clear();
    // 12 s outlasts the longest wait, so at least one firing must come without another
    // StartTracking. Two waits near 5 s would also fit, hence no exact count.
    StepSeconds(12);
    EXPECT_GE(fired.size(), 1u);
    timer->Stop();
    fired.clear();
    StepSeconds(30);
    EXPECT_TRUE(fired.empty());
}

TEST_F(InactiveDetectionTest, ReleasingAFingerOrTheMouseAnywhereRestartsTheCount) {
    for (bool finger : {true, false}) {
        fired.clear();
        timer->StartTracking();
        // Still below the 5 s minimum, so nothing can have fired yet. Without a restart, the
        // firing would come 0.5 to 6.5 s after the release instead of 5 s or more.
        StepSeconds(4.5f);
        if (finger) {
            test::FingerDown(0, 100, 100);
            // A frame between down and up lets the press be seen before its release.
            Step();
            test::FingerUp(0, 100, 100);
        } else {
            // The mouse takes the same path as the finger: down, one frame, up. The frame that
            // handles the release is the Step after both branches.
            for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
                SDL_Event e{};
                e.type = type;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = 50;
                e.button.y = 50;
                SDL_PushEvent(&e);
                if (type == SDL_MOUSEBUTTONDOWN) Step();
            }
        }
        Step();
        float released = Time::time();
        while (fired.empty() && Time::time() - released < 20) Step();
        ASSERT_EQ(fired.size(), 1u);
        // The time is read after the frame that handled the release, and that frame may already
        // count towards the new wait, hence one frame of slack.
        EXPECT_GT(fired[0] - released, 5.0f - Time::deltaTime()) << (finger ? "finger" : "mouse");
        timer->Stop();
    }
}

// The home mascot over the test skeleton, a sound manager without clips and
// a recording analytics service.
class KivvoHomeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        analytics = std::make_shared<analytics::RecordingAnalyticsSdk>();
        ASSERT_TRUE(AnalyticsManager::CreateDefault(true, analytics));
        ASSERT_TRUE(SoundManager::Create(1, {}));
        // The flag is static and outlives a test, so it is cleared both here and in TearDown to
        // keep one test's open gallery out of the next.
        GameDataContainer::IsArtGalleryOpened = false;
        timer = SceneObject::Create("InactiveDetection")->AddComponent<InactiveDetection>();
        timer->m_RandomTimeRange = {5, 10};
        SceneObject* o = SceneObject::Create("KivvoHome");
        anim = o->AddComponent<SkeletonAnimation>();
        anim->Initialize(test::MascotSkeleton());
        // The mascot's fields are filled while it is being added, before the Step below runs its
        // first frame.
        kivvo = o->AddConfigured<KivvoHome>([&](KivvoHome& k) {
            k.m_AnimationData = test::MascotAnimationData();
            k.m_InactiveDetection = timer;
            k.m_Skins = {"default", "hat"};
        });
        Step();
    }
    void TearDown() override {
        GameDataContainer::IsArtGalleryOpened = false;
        EngineTest::TearDown();
    }
    std::string Playing() {
        auto e = anim->state().GetCurrent(0);
        return e ? e->name() : "";
    }
    // Searches the dumped text of each progression event for both words, whichever field holds
    // them.
    int IntroEvents() {
        int n = 0;
        for (auto& e : analytics->events)
            n += e.kind == "progression" && e.fields.dump().find("Kivvo_IntroAnimation_Played") != std::string::npos &&
                 e.fields.dump().find("Start") != std::string::npos;
        return n;
    }

    std::shared_ptr<analytics::RecordingAnalyticsSdk> analytics;
    InactiveDetection* timer = nullptr;
    SkeletonAnimation* anim = nullptr;
    KivvoHome* kivvo = nullptr;
};

TEST_F(KivvoHomeTest, StartsIdlingTappableWithItsSkinAndTheTimerRunning) {
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::Idle);
    EXPECT_EQ(Playing(), "Idle");
    EXPECT_TRUE(kivvo->IsTapable());
    EXPECT_TRUE(timer->IsTracking());
    ASSERT_TRUE(anim->skeleton().skin());
    // The test skeleton has only the skins default and hat, so a skin of this name must have been
    // made by the mascot.
    EXPECT_EQ(anim->skeleton().skin()->name(), "new-skin");
    StepSeconds(test::kIdle + 0.05f);
    EXPECT_EQ(Playing(), "Idle_Blink") << "the idle programme plays its names in order";
    // Idle takes 1 s and Idle_Blink 0.5 s, so at 1.55 s the second name is over and the first
    // plays again.
    StepSeconds(test::kBlink);
    EXPECT_EQ(Playing(), "Idle") << "and repeats";
}

TEST_F(KivvoHomeTest, IdleEventsAreSilentAndTheTapProgrammeSpeaks) {
    LogCapture log;
    // One round of the two idle clips takes 1.5 s, so the event at 0.5 s comes again at 2.0 s: two
    // chances to speak by mistake.
    StepSeconds(3 * test::kIdle);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Not able to find clip: Hi"), 0u) << "the idle clip's event plays no line";

    kivvo->OnTap({});
    EXPECT_FALSE(kivvo->IsTapable());
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::Tap);
    std::string picked = Playing();
    // The programme picks one of two clips at random, so the expected line and length below depend
    // on the pick.
    ASSERT_TRUE(picked == "Tap" || picked == "I_Am_Kivvo") << picked;
    StepSeconds(0.3f);
    const char* line = picked == "Tap" ? "Not able to find clip: Wow" : "Not able to find clip: I_Am_Kivvo";
    EXPECT_EQ(log.Count(LogLevel::Warning, line), 1u) << "the same kind of event speaks outside Idle";

    float length = picked == "Tap" ? test::kTap : test::kIntro;
    // With the 0.3 s above, this stops 0.05 s before the clip's end, and the next 0.1 s goes 0.05
    // s past it.
    StepSeconds(length - 0.35f);
    EXPECT_FALSE(kivvo->IsTapable()) << "not tappable until the tap programme ends";
    StepSeconds(0.1f);
    EXPECT_TRUE(kivvo->IsTapable());
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::Idle);
    EXPECT_EQ(Playing(), "Idle");
}

TEST_F(KivvoHomeTest, PickingTheIntroductionSendsItsEventEveryTime) {
    int picks = 0;
    for (int i = 0; i < 30; ++i) {
        // Cleared before every tap, so the count below belongs to this tap alone.
        analytics->events.clear();
        kivvo->OnTap({});
        bool intro = Playing() == "I_Am_Kivvo";
        picks += intro;
        EXPECT_EQ(IntroEvents(), intro ? 1 : 0) << "tap " << i;
        // The introduction is the longer of the two clips, so this wait ends the programme
        // whichever was picked.
        StepSeconds(test::kIntro + 0.05f);
        ASSERT_TRUE(kivvo->IsTapable());
    }
    // With an even choice about 15 of 30 are expected. Fewer than 3 or more than 27 would then
    // happen less than once in a million runs.
    EXPECT_GE(picks, 3) << "the introduction is picked again and again";
    EXPECT_LE(picks, 27);
}

TEST_F(KivvoHomeTest, InactivityPausesTheTimerUntilItsProgrammeEnds) {
    // Called directly here to test the mascot's own part; further down the timer sets it off.
    kivvo->OnInactiveDetection();
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::InActive);
    EXPECT_FALSE(timer->IsTracking());
    std::string picked = Playing();
    ASSERT_TRUE(picked == "Hi" || picked == "I_Am_Kivvo") << picked;
    StepSeconds((picked == "Hi" ? test::kHi : test::kIntro) - 0.1f);
    EXPECT_FALSE(timer->IsTracking());
    StepSeconds(0.15f);
    EXPECT_TRUE(timer->IsTracking()) << "restarted when the programme ends";
    // The clip ended about 0.05 s ago, so a count that had merely been resumed with a larger value
    // would fail.
    EXPECT_LT(timer->m_Timer, 0.1f) << "counting from 0 again";
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::Idle);

    // The timer itself starts the programme; with the art gallery open it is not restarted.
    GameDataContainer::IsArtGalleryOpened = true;
    timer->m_RandomTime = 0;
    Step();
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::InActive);
    // 1.3 s outlasts both possible picks, 1.0 s and 1.2 s.
    StepSeconds(test::kIntro + 0.1f);
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::Idle);
    EXPECT_FALSE(timer->IsTracking());

    // A mascot that has left no longer hears the timer.
    SceneObject::Destroy(kivvo->gameObject());
    Step();
    timer->StartTracking();
    timer->m_RandomTime = 0;
    Step(2);
    // The timer outlives the mascot, so a listener left behind would be called for a destroyed
    // object.
    EXPECT_EQ(timer->OnTimeComplete.size(), 0u);
}

TEST_F(KivvoHomeTest, AStateWithoutItsRecordPlaysNothingAndStays) {
    // A copy is changed because the fixture's data is one const object shared by all tests.
    auto partial = std::make_shared<CharacterAnimationData>(*test::MascotAnimationData());
    // This relies on Tap being the last home record in the fixture.
    partial->HomeCharcaterAnimationData.pop_back();  // no Tap record
    kivvo->m_AnimationData = partial;
    LogCapture log;
    kivvo->OnTap({});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetAnimationData "));
    // Longer than any test clip. With no clip playing there is no end to bring the mascot back to
    // Idle or make it tappable again.
    StepSeconds(3);
    EXPECT_EQ(kivvo->m_AnimationState, HomeCharacterAnimationState::Tap) << "no way back to Idle";
    EXPECT_FALSE(kivvo->IsTapable());
}

class AddKivvoHomeTest : public test::EngineTest {};

TEST_F(AddKivvoHomeTest, PutsTheShippedMascotOnTheTapLayer) {
    auto* timer = SceneObject::Create("InactiveDetection")->AddComponent<InactiveDetection>();
    KivvoHome* k = AddKivvoHome(nullptr, {3, -2, 0}, timer);
    ASSERT_TRUE(k);
    Step();
    EXPECT_EQ(k->gameObject()->name(), "KivvoHome");
    EXPECT_EQ(Layers::LayerToName(k->gameObject()->layer), "Kivvo");
    // The probe lies 1.5 units above the position he was given, and the one below is 3 units to
    // the side. The mask keeps other layers from answering.
    EXPECT_TRUE(Physics2D::OverlapPoint({3, -0.5f}, Layers::GetMask({"Kivvo"}))) << "his middle takes taps";
    EXPECT_FALSE(Physics2D::OverlapPoint({6, -0.5f}, Layers::GetMask({"Kivvo"})));
    ASSERT_TRUE(k->m_SkeletonAnimation);
    auto entry = k->m_SkeletonAnimation->state().GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), "Idle");
    EXPECT_EQ(k->m_SkeletonAnimation->skeleton().skin()->name(), "new-skin");
    EXPECT_TRUE(k->IsTapable());
}

}  // namespace
}  // namespace kivvo
