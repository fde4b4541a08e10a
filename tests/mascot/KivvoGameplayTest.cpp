// The drawing-scene mascot on a unit-test canvas: reactions at the reaction
// spot, the button's on/off rule, taps during painting, saves during any
// programme, the paused timer; watching a replay and cheering at its end.
#include <gtest/gtest.h>

#include <string>

#include "core/SoundManager.h"
#include "drawing/common/ReplayPlayer.h"
#include "engine/render/Texture.h"
#include "painting/filters/MaterialCache.h"
#include "painting/page/PageConfig.h"
#include "engine/log/Log.h"
#include "mascot/KivvoGameplay.h"
#include "tests/mascot/MascotFixture.h"
#include "tests/support/DrawnPage.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

using State = GameplayCharacterAnimationState;

// As given, the two spots lie 250 apart on each axis, about 354 in a straight line.
const Vec2 kRest{-700, -200};
const Vec2 kReaction{-450, 50};

// The mascot and its timer are made anew for each test. Tests that compare positions with rest and
// reaction count on both having been read after the first step.
class KivvoGameplayTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The sound manager gets no clips, so each voice line asked for shows up as a "Not able to
        // find clip" warning, which the tests count.
        ASSERT_TRUE(SoundManager::Create(1, {}));
        Canvas* canvas = ui::CreateCanvas("UI");
        timer = SceneObject::Create("InactiveDetection")->AddComponent<InactiveDetection>();
        kivvo = AddKivvoGameplay(canvas->gameObject(), kRest, kReaction, {300, 360}, timer);
        ASSERT_TRUE(kivvo);
        // The builder's shipped mascot is swapped for the test one before it starts.
        anim = kivvo->gameObject()->GetComponent<SkeletonAnimation>();
        anim->Initialize(test::MascotSkeleton());
        // The programmes here name the clips of the test skeleton, so the two must be swapped
        // together. The lengths in the fixture header hold only for this pair.
        kivvo->m_AnimationData = test::MascotAnimationData();
        Step();
        rest = kivvo->gameObject()->localPosition;
        reaction = kivvo->m_AnimationPos->gameObject()->localPosition;
        // If the two spots nearly coincided, the checks for "at rest" and "at the reaction spot"
        // could both pass without him moving.
        ASSERT_GT((reaction - rest).Length(), 100.0f);
    }
    // Gives an empty string when nothing plays on track 0, so a comparison fails with a readable
    // message and no null entry is followed.
    std::string Playing() {
        auto e = anim->state().GetCurrent(0);
        return e ? e->name() : "";
    }
    bool ButtonOn() { return kivvo->m_Button->interactable(); }
    Vec3 At() { return kivvo->gameObject()->localPosition; }

    InactiveDetection* timer = nullptr;
    KivvoGameplay* kivvo = nullptr;
    SkeletonAnimation* anim = nullptr;
    Vec3 rest, reaction;
};

TEST_F(KivvoGameplayTest, StartsIdlingAtItsRestingSpotWithTheButtonOn) {
    EXPECT_EQ(kivvo->m_AnimationState, State::Idle);
    EXPECT_EQ(Playing(), "Gameplay/Idle");
    EXPECT_TRUE(ButtonOn());
    EXPECT_TRUE(timer->IsTracking());
    EXPECT_EQ(kivvo->m_IdlePosition, rest);
    EXPECT_EQ(kivvo->gameObject()->Find("OnTap")->GetComponent<ui::Button>(), kivvo->m_Button.Get());
    LogCapture log;
    // The test idle clip fires its Hi event 0.5 s into a length of 1 s, so 2.5 s covers the event
    // more than once.
    StepSeconds(2.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Not able to find clip: Hi"), 0u) << "silent while idling";
}

TEST_F(KivvoGameplayTest, PaintingStepsOutSpeaksAndComesBackRestartingTheTimer) {
    LogCapture log;
    // With the timer stopped first, finding it tracking after the programme shows that the
    // programme's end restarted it.
    kivvo->StopInactiveDetection();  // a stroke began
    EXPECT_FALSE(timer->IsTracking());
    kivvo->PlayPaintAnimation();
    EXPECT_TRUE(kivvo->IsPlayingPaintOrTapAnimation());
    EXPECT_EQ(Playing(), "Gameplay/I_Like_The_Color");
    StepSeconds(0.1f);
    EXPECT_GT((At() - rest).Length(), 1.0f) << "on his way";
    // This makes 0.25 s in all, just past the 0.2 s move. The clip's voice event at 0.1 s has also
    // fired by now.
    StepSeconds(0.15f);
    EXPECT_EQ(At(), reaction) << "at the reaction spot after 0.2 s";
    EXPECT_EQ(log.Count(LogLevel::Warning, "Not able to find clip: I_Like_The_Color"), 1u);
    // The waits add up to 0.1 + 0.15 + 0.8 = 1.05 s, just past the 1.0 s painting clip. The way
    // back has barely begun, so it gets its own wait below.
    StepSeconds(test::kPaint - 0.2f);
    EXPECT_EQ(kivvo->m_AnimationState, State::Idle);
    EXPECT_FALSE(kivvo->IsPlayingPaintOrTapAnimation());
    EXPECT_TRUE(timer->IsTracking()) << "the painting programme's end restarts the timer";
    StepSeconds(0.25f);
    EXPECT_EQ(At(), rest);
}

TEST_F(KivvoGameplayTest, TapDuringPaintingReplacesItAndTheButtonStaysOffUntilTheTapEnds) {
    kivvo->PlayPaintAnimation();
    StepSeconds(0.3f);
    // Painting leaves the button on; only then can the press below reach him.
    ASSERT_TRUE(ButtonOn());
    kivvo->m_Button->Press();
    EXPECT_EQ(kivvo->m_AnimationState, State::Tap);
    EXPECT_EQ(Playing(), "Gameplay/Tap");
    EXPECT_FALSE(ButtonOn());
    kivvo->m_Button->Press();  // pressed again while off: nothing restarts
    // The 0.3 s before the tap and these 0.7 s reach 1.0 s, the length of the painting clip. An
    // end left over from painting would show here as Idle, while the 0.8 s tap still has 0.1 s to
    // go.
    StepSeconds(test::kTap - 0.1f);
    EXPECT_FALSE(ButtonOn());
    EXPECT_EQ(kivvo->m_AnimationState, State::Tap) << "the painting programme's end never came";
    EXPECT_EQ(At(), reaction);
    StepSeconds(0.15f);
    EXPECT_TRUE(ButtonOn());
    EXPECT_EQ(kivvo->m_AnimationState, State::Idle);
    StepSeconds(0.25f);
    EXPECT_EQ(At(), rest);
}

TEST_F(KivvoGameplayTest, SavingDuringAnyProgrammeDancesAtTheReactionSpot) {
    kivvo->StopInactiveDetection();  // the child has been drawing
    for (State before : {State::Idle, State::Tap, State::Painting, State::InActive, State::Dance}) {
        SCOPED_TRACE(std::string(ToString(before)));
        // Tap and InActive go through their own handlers, so the side effects of those, such as
        // the button going off on a tap, are in place when the dance cuts in.
        if (before == State::Tap) kivvo->OnTap();
        else if (before == State::InActive) kivvo->OnInactiveDetection();
        else if (before != State::Idle) kivvo->PlayAnimation(before);
        // Shorter than the shortest programme in the list, the 0.8 s tap, so the dance always
        // interrupts one still under way.
        StepSeconds(0.4f);
        kivvo->PlayDanceAnimation();
        EXPECT_EQ(kivvo->m_AnimationState, State::Dance);
        EXPECT_EQ(Playing(), "Gameplay/Dance");
        EXPECT_FALSE(ButtonOn());
        StepSeconds(0.25f);
        EXPECT_EQ(At(), reaction);
        // Now 0.25 + 1.65 = 1.9 s into the 2.0 s dance. Every cut programme would have ended by
        // then: the longest, an earlier dance, had 1.6 s left. Still dancing therefore also proves
        // that a second dance starts from the beginning.
        StepSeconds(test::kDance - 0.35f);
        EXPECT_EQ(kivvo->m_AnimationState, State::Dance) << "the cut programme did not end the dance";
        EXPECT_FALSE(ButtonOn());
        StepSeconds(0.15f);
        EXPECT_EQ(kivvo->m_AnimationState, State::Idle);
        EXPECT_TRUE(ButtonOn());
        // Besides the check, this brings him back to rest before the next round of the loop.
        StepSeconds(0.25f);
        EXPECT_EQ(At(), rest) << "back at the resting spot 0.2 s after the dance";
    }
}

TEST_F(KivvoGameplayTest, InactivityKeepsTheTimerPausedUntilItsProgrammeEnds) {
    // A waiting time of zero makes the timer fire on the next step.
    timer->m_RandomTime = 0;
    Step();
    EXPECT_EQ(kivvo->m_AnimationState, State::InActive);
    EXPECT_FALSE(timer->IsTracking());
    EXPECT_EQ(Playing(), "Gameplay/Hi");
    StepSeconds(test::kHi - 0.1f);
    EXPECT_FALSE(timer->IsTracking());
    StepSeconds(0.15f);
    EXPECT_TRUE(timer->IsTracking());
    EXPECT_EQ(kivvo->m_AnimationState, State::Idle);
}

// A saved page with a short drawing (about three seconds on the timeline) and
// pictures for players to show it in.
class KivvoWatchingTest : public KivvoGameplayTest {
protected:
    void SetUp() override {
        KivvoGameplayTest::SetUp();
        page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/watched", 0), 160, 120);
        // The helper runs its frames through the fixture's own stepping functions.
        ASSERT_TRUE(test::DrawAndSave(page, 2, 90, [this] { Step(); }, [this](float s) { StepSeconds(s); }, "Glitter",
                                      {1, 0.3f, 0.8f, 1}, 0.1f));
        // Replaces whatever programme the drawing and saving left running, so the tests start from
        // Idle.
        kivvo->PlayAnimation(State::Idle);
        Step();
    }
    // The brushes and materials loaded for the drawing are dropped last, so that they don't carry
    // over into the next test.
    void TearDown() override {
        KivvoGameplayTest::TearDown();
        MaterialCache::PurgeCache();
        BrushLibrary::Clear();
    }
    // Each call builds its own canvas and tile, so several replays of the one page can run side by
    // side. The check is an EXPECT because a fatal ASSERT can't be used in a function that returns
    // a value.
    ReplayPlayer* Player() {
        SceneObject* o = ui::CreateUIObject("Tile", ui::CreateCanvas("Tiles")->gameObject());
        auto* image = o->AddComponent<ui::Image>();
        image->sprite = Sprite::Whole(Texture::FromImage(Image(4, 4, Rgba8{9, 9, 9, 255})));
        auto* player = o->AddComponent<ReplayPlayer>();
        EXPECT_TRUE(player->Play(page, image));
        return player;
    }
    std::shared_ptr<BlankPageConfig> page;
};

TEST_F(KivvoWatchingTest, WatchesAReplayBesideTheBoardAndCheersWhenItEnds) {
    ReplayPlayer* player = Player();
    // No step lies between Play and this check: starting a replay reaches him at once.
    EXPECT_EQ(kivvo->m_AnimationState, State::Watching);
    EXPECT_EQ(Playing(), "Gameplay/Wow");
    EXPECT_FALSE(timer->IsTracking()) << "no call for attention while he watches";
    StepSeconds(0.25f);
    EXPECT_EQ(At(), reaction) << "he steps up to the board";
    // He watches for as long as it plays, through the programme's repeats.
    int frames = 0;
    // The limit of 1800 frames keeps a replay that never ends from hanging the test; the assertion
    // after the loop tells the two exits apart.
    while (player->IsPlaying() && frames < 60 * 30) {
        ASSERT_EQ(kivvo->m_AnimationState, State::Watching) << "at frame " << frames;
        Step();
        ++frames;
    }
    ASSERT_FALSE(player->IsPlaying());
    EXPECT_GT(frames, 120) << "the drawing takes a while to replay";
    // Checked without another step, so the cheer has to begin in the same frame in which the
    // replay ends.
    EXPECT_EQ(kivvo->m_AnimationState, State::Cheer);
    EXPECT_EQ(Playing(), "Gameplay/Well_Done");
    EXPECT_EQ(At(), reaction);
    EXPECT_FALSE(timer->IsTracking());
    StepSeconds(test::kCheer + 0.05f);
    EXPECT_EQ(kivvo->m_AnimationState, State::Idle);
    EXPECT_TRUE(timer->IsTracking()) << "the cheer's end restarts the timer";
    EXPECT_TRUE(ButtonOn());
    StepSeconds(0.25f);
    EXPECT_EQ(At(), rest);
}

TEST_F(KivvoWatchingTest, AStoppedReplayEndsTheWatchingWithoutACheerOnceNonePlays) {
    ReplayPlayer* first = Player();
    ReplayPlayer* second = Player();
    EXPECT_EQ(ReplayPlayer::PlayingCount(), 2);
    StepSeconds(0.3f);
    first->Stop();  // a tap on its tile
    Step();
    EXPECT_EQ(kivvo->m_AnimationState, State::Watching) << "the other tile still plays";
    // A tap on him during the replay: his tap programme, then he watches again.
    kivvo->OnTap();
    EXPECT_EQ(kivvo->m_AnimationState, State::Tap);
    EXPECT_FALSE(ButtonOn());
    // The tap's end leads back to Watching and not to Idle because the second replay is still
    // playing.
    StepSeconds(test::kTap + 0.05f);
    EXPECT_EQ(kivvo->m_AnimationState, State::Watching);
    EXPECT_TRUE(ButtonOn());
    EXPECT_FALSE(timer->IsTracking());
    second->Stop();
    EXPECT_EQ(ReplayPlayer::PlayingCount(), 0);
    EXPECT_EQ(kivvo->m_AnimationState, State::Idle) << "no cheer for a replay that was stopped";
    EXPECT_TRUE(timer->IsTracking());
    StepSeconds(0.25f);
    EXPECT_EQ(At(), rest);
}

TEST_F(KivvoWatchingTest, ADanceUnderWayEndsBeforeHeWatchesAndAStopDuringOneRestartsTheTimer) {
    kivvo->PlayDanceAnimation();
    ReplayPlayer* player = Player();
    EXPECT_EQ(kivvo->m_AnimationState, State::Dance) << "a save's dance is not cut";
    StepSeconds(test::kDance + 0.05f);
    // The dance takes 2.05 s of a replay of about three. Had the replay ended already, the next
    // check would say nothing about returning to it.
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_EQ(kivvo->m_AnimationState, State::Watching) << "the dance over, he watches";
    EXPECT_TRUE(ButtonOn());
    // Stopped during another dance: he dances on, and the timer runs again.
    kivvo->PlayDanceAnimation();
    player->Stop();
    EXPECT_EQ(kivvo->m_AnimationState, State::Dance);
    EXPECT_TRUE(timer->IsTracking());
    // With no replay left, the same dance now ends in Idle.
    StepSeconds(test::kDance + 0.05f);
    EXPECT_EQ(kivvo->m_AnimationState, State::Idle);
}

TEST_F(KivvoGameplayTest, TheBuilderGivesATimerOfItsOwnWhenTheSceneHasNone) {
    Canvas* canvas = ui::CreateCanvas("Other");
    // The timer argument is left out, which makes the builder supply one. The mascot isn't swapped
    // here, so the checks below see the shipped skeleton.
    KivvoGameplay* own = AddKivvoGameplay(canvas->gameObject(), {0, 0}, {200, 0}, {300, 360});
    Step();
    ASSERT_TRUE(own->m_InactiveDetection);
    EXPECT_TRUE(own->m_InactiveDetection->IsTracking());
    ASSERT_TRUE(own->m_SkeletonAnimation);
    EXPECT_EQ(own->m_SkeletonAnimation->state().GetCurrent(0)->name(), "Gameplay/Idle") << "the shipped mascot";
    EXPECT_EQ(own->m_SkeletonAnimation->skeleton().skin()->name(), "new-skin");
}

}  // namespace
}  // namespace kivvo
