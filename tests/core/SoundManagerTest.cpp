// Sound manager: effect pool, music, voice-over, channel states, fades.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "core/SoundManager.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/storage/Preferences.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestClips.h"

namespace kivvo {
namespace {

// Plays generated clips of known length through a SoundManager and reads the results back from its
// audio players. Effects share a pool of players, while music and voice-over have one player each;
// a player's volume is the channel volume times the volume asked for in the call. Fades and
// voice-over callbacks advance with frames, so the tests step time and compare against clip
// lengths. Manager and table are made anew for each test, but channel states and volumes also go
// to Preferences, which some tests reload as a restart would. This constant is the frame length
// used in the fade figures.
constexpr float kFrame = 1.0f / 60.0f;

class SoundManagerTest : public test::EngineTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Audio::Open(true)); }
    static void TearDownTestSuite() { Audio::Close(); }

    void SetUp() override {
        EngineTest::SetUp();
        // Clip lengths are chosen for the timing checks: Pop and Wow last 0.5 s, Hi 1 s, Long 2 s
        // and Music 3 s. The returned length therefore also tells which effect was found.
        m_Table = std::make_shared<AudioClipBinder>(
            std::vector<ClipBinding>{
                {"Music", "a loop", test::MakeClip("Music", 3.0f, 220), ""},
                {"Pop", "short effect", test::MakeClip("Pop", 0.5f, 880), ""},
                {"Long", "long effect", test::MakeClip("Long", 2.0f, 660), ""},
                {"Hi", "voice", test::MakeClip("Hi", 1.0f, 330), ""},
                {"Wow", "voice", test::MakeClip("Wow", 0.5f, 440), ""},
            },
            "test table");
    }

    // The check for null only records a failure and the pointer is still returned, so a test that
    // calls Make while another manager is alive would go on to use null.
    SoundManager* Make(int pool = 4) {
        SoundManager* sm = SoundManager::Create(pool, {m_Table});
        EXPECT_NE(sm, nullptr);
        return sm;
    }

    // Indexing with at() makes a wrong player number throw instead of reading past the pool.
    static AudioSource* Sfx(SoundManager* sm, size_t i) { return sm->m_SFXAudioSources.at(i).Get(); }
    // Accepts a null player or one without a clip, so a failed comparison prints a readable name.
    static std::string ClipOf(const AudioSource* s) { return s && s->clip ? s->clip->name() : "(none)"; }

    std::shared_ptr<AudioClipBinder> m_Table;
};

TEST_F(SoundManagerTest, BusyPoolHandsTheFirstPlayerOverAndFreePlayersComeFirst) {
    SoundManager* sm = Make(4);
    // Four effects of 2 s fill the pool of four, and no frame is stepped, so each player is still
    // busy when the fifth effect arrives.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(sm->PlaySFX("Long", false, 1), 2.0f);
    for (size_t i = 0; i < 4; ++i) ASSERT_EQ(ClipOf(Sfx(sm, i)), "Long") << "player " << i;

    EXPECT_FLOAT_EQ(sm->PlaySFX("Pop", false, 1), 0.5f);
    EXPECT_EQ(ClipOf(Sfx(sm, 0)), "Pop") << "the fifth effect takes over the first player";
    EXPECT_NEAR(Sfx(sm, 0)->time(), 0.0f, 1e-6f) << "the taken-over player restarts";
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(ClipOf(Sfx(sm, i)), "Long") << "player " << i << " keeps its sound";

    // Frees a player in the middle of the pool. Player 0 is still busy with Pop, so a manager that
    // simply took the first player again would be caught.
    Sfx(sm, 2)->Stop();
    sm->PlaySFX("Pop", false, 1);
    EXPECT_EQ(ClipOf(Sfx(sm, 2)), "Pop") << "a free player is used before any busy one";
    EXPECT_EQ(ClipOf(Sfx(sm, 0)), "Pop");
    EXPECT_TRUE(Sfx(sm, 0)->isPlaying());
}

TEST_F(SoundManagerTest, PoolSizeIsSetUp) {
    SoundManager* sm = Make(2);
    EXPECT_EQ(sm->m_SFXAudioSources.size(), 2u);
    sm->PlaySFX("Long", false, 1);
    sm->PlaySFX("Long", false, 1);
    sm->PlaySFX("Pop", false, 1);
    EXPECT_EQ(ClipOf(Sfx(sm, 0)), "Pop");
    EXPECT_EQ(ClipOf(Sfx(sm, 1)), "Long");
    // Removes the first manager. While it is alive, Create would return null and the next line
    // would dereference it.
    World::Reset();

    EXPECT_EQ(SoundManager::Create(0, {m_Table})->PlaySFX("Pop", false, 1), 0.5f)
        << "without a pool the clip is still found and its length answered";
}

TEST_F(SoundManagerTest, StopEndsVoiceOverAndEffectFadeButNotMusicOrEffects) {
    SoundManager* sm = Make();
    sm->PlayBackGroundMusic("Music", 1);
    sm->PlaySFX("Long", true, 1);
    int called = 0;
    sm->PlayVoiceOver("Hi", [&] { ++called; }, 1);
    // Long already occupies player 0, so this fade runs on player 1, which is why that one is
    // picked up below.
    sm->PlaySFXByFadeIn("Pop", 2.0f, true, 1);
    AudioSource* faded = Sfx(sm, 1);
    // Half a second into a 2 s fade the volume lies strictly between silence and full, so a later
    // change in either direction would be visible.
    Step(30);
    float fadedVolume = faded->volume();
    ASSERT_GT(fadedVolume, 0.0f);
    ASSERT_LT(fadedVolume, 1.0f);

    sm->Stop();
    EXPECT_TRUE(sm->IsBGMusicPlaying());
    EXPECT_TRUE(sm->IsSFXPlaying("Long"));
    EXPECT_FALSE(sm->m_VoiceOverAudioSource->isPlaying()) << "the voice-over player is stopped";
    EXPECT_FALSE(sm->IsVoiceOverRunning());
    // 120 frames are 2 s, longer than the 1 s voice line and long enough for the fade to have
    // reached full volume, had either still been running.
    Step(120);
    EXPECT_EQ(called, 0) << "an ended voice-over does not call back";
    EXPECT_FLOAT_EQ(faded->volume(), fadedVolume) << "the effect fade-in no longer raises the volume";
    EXPECT_TRUE(faded->isPlaying());
    EXPECT_TRUE(sm->IsBGMusicPlaying());
}

TEST_F(SoundManagerTest, LoopedEffectPlaysUntilStopped) {
    SoundManager* sm = Make();
    sm->PlaySFX("Pop", true, 1);
    sm->PlaySFX("Long", false, 1);
    // Pop lasts 0.5 s and would have ended long ago if the loop flag were not honoured.
    StepSeconds(1.5f);  // three times the loop's length; "Long" is still going too
    EXPECT_TRUE(sm->IsSFXPlaying("Pop"));

    sm->StopSFX("Pop");
    EXPECT_FALSE(sm->IsSFXPlaying("Pop"));
    EXPECT_TRUE(sm->IsSFXPlaying("Long")) << "StopSFX stops only players holding that clip";
}

TEST_F(SoundManagerTest, FinishedEffectIsNotPlayingAndLeavesItsPlayer) {
    SoundManager* sm = Make();
    sm->PlaySFX("Pop", false, 1);
    StepSeconds(0.25f);
    EXPECT_TRUE(sm->IsSFXPlaying("Pop"));
    // The total is now 0.75 s, past the clip's 0.5 s. The player has to be let go without any call
    // to StopSFX.
    StepSeconds(0.5f);
    EXPECT_FALSE(sm->IsSFXPlaying("Pop"));
    EXPECT_EQ(Sfx(sm, 0)->clip, nullptr) << "the finished player's clip is cleared";
}

TEST_F(SoundManagerTest, EffectsOffStillPlayOnMutedPlayers) {
    SoundManager* sm = Make();
    sm->SetSFXOn(false);
    EXPECT_FALSE(sm->SFXOn());
    // Switching effects off mutes the players and does not suppress the call, so callers that wait
    // for the returned length keep their timing.
    EXPECT_FLOAT_EQ(sm->PlaySFX("Pop", false, 1), 0.5f);
    EXPECT_TRUE(Sfx(sm, 0)->isPlaying());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Sfx(sm, i)->mute()) << "player " << i;
    EXPECT_FALSE(sm->m_BackGroundAudioSource->mute()) << "the music channel is not touched";

    sm->SetSFXOn(true);
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(Sfx(sm, i)->mute()) << "player " << i;
}

TEST_F(SoundManagerTest, VoiceOverCallsBackAfterItsLengthOrAtOnceWhenMissing) {
    SoundManager* sm = Make();
    int missingCalls = 0;
    {
        LogCapture log;
        sm->PlayVoiceOver("Nobody", [&] { ++missingCalls; }, 1);
        EXPECT_EQ(missingCalls, 1) << "a missing clip calls back at once";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Clip you are trying to Find does not exist in the array: Nobody"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Not able to find clip: Nobody"));
    }
    sm->PlayVoiceOver("Nobody", nullptr, 1);  // no callback is fine too

    int calls = 0;
    sm->SetVoiceOverVolume(0.5f);
    // The channel volume of 0.5 times the requested 0.5 gives 0.25 on the player.
    sm->PlayVoiceOver("Hi", [&] { ++calls; }, 0.5f);
    EXPECT_FLOAT_EQ(sm->m_VoiceOverAudioSource->volume(), 0.25f);
    EXPECT_TRUE(sm->m_VoiceOverAudioSource->isPlaying());
    // Checked at 0.9 s and again at 1.1 s, on either side of the 1 s clip length. The further 60
    // frames show that the callback does not repeat.
    StepSeconds(0.9f);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(calls, 1);
    Step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(missingCalls, 1);
}

TEST_F(SoundManagerTest, NewVoiceOverReplacesTheRunningOne) {
    SoundManager* sm = Make();
    int first = 0, second = 0;
    sm->PlayVoiceOver("Hi", [&] { ++first; }, 1);
    Step(10);
    sm->PlayVoiceOver("Wow", [&] { ++second; }, 1);
    EXPECT_EQ(ClipOf(sm->m_VoiceOverAudioSource.Get()), "Wow");
    // The wait lasts past the ends of both lines, so a callback left over from the first one would
    // have been counted.
    StepSeconds(1.5f);
    EXPECT_EQ(first, 0) << "the replaced line never calls back";
    EXPECT_EQ(second, 1);
}

TEST_F(SoundManagerTest, VoiceOverStartedFromACallbackCanStillBeStopped) {
    SoundManager* sm = Make();
    int chained = 0;
    // The missing name makes the outer callback run inside the outer call, and that callback
    // starts Hi. If the outer call then overwrote the running line on its way out, Stop could no
    // longer reach Hi and its callback would come.
    sm->PlayVoiceOver("Nobody", [&] { sm->PlayVoiceOver("Hi", [&] { ++chained; }, 1); }, 1);
    EXPECT_TRUE(sm->IsVoiceOverRunning()) << "the line started by the callback is the running one";
    sm->Stop();
    StepSeconds(1.5f);
    EXPECT_EQ(chained, 0);
}

TEST_F(SoundManagerTest, VoiceOverListPlaysInOrderWithDelays) {
    SoundManager* sm = Make();
    int calls = 0;
    // Hi 1.0 s + 0.5 s pause, then (missing name skipped) Wow 0.5 s.
    sm->PlayVoiceOver(std::vector<std::string>{"Hi", "Nobody", "Wow"}, std::vector<float>{0.5f}, [&] { ++calls; }, 1);
    EXPECT_EQ(ClipOf(sm->m_VoiceOverAudioSource.Get()), "Hi");
    // The timeline is Hi from 0 to 1.0 s, a pause until 1.5 s and Wow until 2.0 s. The checks fall
    // at 1.25 s, 1.75 s and 2.15 s. The delay list may be shorter than the name list: the lines
    // after the first get no pause.
    StepSeconds(1.25f);
    EXPECT_FALSE(sm->m_VoiceOverAudioSource->isPlaying()) << "in the pause after the first line";
    StepSeconds(0.5f);
    EXPECT_EQ(ClipOf(sm->m_VoiceOverAudioSource.Get()), "Wow");
    EXPECT_TRUE(sm->m_VoiceOverAudioSource->isPlaying());
    EXPECT_EQ(calls, 0);
    StepSeconds(0.4f);
    EXPECT_EQ(calls, 1);

    // With no table left, not one name can be found. The list form then warns and does not call
    // back, unlike the single-name form, which calls back at once for a missing clip.
    sm->m_ClipBinders.clear();
    LogCapture log;
    int never = 0;
    sm->PlayVoiceOver(std::vector<std::string>{"Hi"}, [&] { ++never; }, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Not able to find clips: Hi"));
    EXPECT_EQ(never, 0);
}

TEST_F(SoundManagerTest, MusicVolumeIsChannelVolumeTimesRequest) {
    SoundManager* sm = Make();
    sm->SetBackGroundVolume(0.5f);
    EXPECT_FLOAT_EQ(sm->PlayBackGroundMusic("Music", 1), 3.0f);
    EXPECT_FLOAT_EQ(sm->m_BackGroundAudioSource->volume(), 0.5f);
    EXPECT_TRUE(sm->m_BackGroundAudioSource->loop);
    EXPECT_FLOAT_EQ(Preferences::GetFloat(std::string(PreferenceKeys::BACKGROUND_VOLUME)), 0.5f);

    sm->PlayBackGroundMusic("Music", 0.5f);
    EXPECT_FLOAT_EQ(sm->m_BackGroundAudioSource->volume(), 0.25f);
    // The earlier request of 0.5 is not applied again: the player goes to 0.8 and not to 0.4.
    sm->SetBackGroundVolume(0.8f);
    EXPECT_FLOAT_EQ(sm->m_BackGroundAudioSource->volume(), 0.8f) << "playing music takes the new volume at once";

    sm->SetSFXVolume(0.5f);
    sm->PlaySFX("Pop", false, 0.5f);
    EXPECT_FLOAT_EQ(Sfx(sm, 0)->volume(), 0.25f);

    LogCapture log;
    EXPECT_EQ(sm->PlayBackGroundMusic("Nobody", 1), 0.0f);
    EXPECT_TRUE(sm->IsBGMusicPlaying()) << "a missing name leaves the music as it was";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Not able to find clip: Nobody"));
    // A missing effect returns length 0, so a caller can tell it apart from a clip that plays.
    EXPECT_EQ(sm->PlaySFX("Nobody", false, 1), 0.0f);
    EXPECT_FALSE(sm->IsSFXPlaying("Nobody"));
}

TEST_F(SoundManagerTest, ChannelStatesAndVolumesSurviveARestart) {
    SoundManager* sm = Make();
    EXPECT_TRUE(sm->BackgroundMusicOn());
    EXPECT_TRUE(sm->SFXOn());
    EXPECT_TRUE(sm->VoiceOverOn());
    sm->SetBackgroundMusicOn(false);
    sm->SetSFXOn(false);
    sm->SetVoiceOverOn(false);
    EXPECT_TRUE(sm->m_BackGroundAudioSource->mute());
    EXPECT_TRUE(sm->m_VoiceOverAudioSource->mute());
    sm->SetSFXVolume(0.3f);
    sm->SetVoiceOverVolume(0.6f);
    sm->SetBackGroundVolume(0.7f);
    Preferences::Save();  // volumes are only stored; the states were flushed already

    // The old manager has to go before Make is called again, and reloading the preferences leaves
    // just what was really saved.
    World::Reset();
    Preferences::Load();  // as a new process would
    // The fallback is 1, so a result of 0 can only come from the stored value.
    EXPECT_EQ(Preferences::GetInt(std::string(PreferenceKeys::MUSIC_ON_KEY), 1), 0);
    EXPECT_EQ(Preferences::GetInt(std::string(PreferenceKeys::SFX_ON_KEY), 1), 0);
    EXPECT_EQ(Preferences::GetInt(std::string(PreferenceKeys::VOICE_OVER_ON_KEY), 1), 0);

    sm = Make();
    EXPECT_FALSE(sm->BackgroundMusicOn());
    EXPECT_FALSE(sm->SFXOn());
    EXPECT_FALSE(sm->VoiceOverOn());
    EXPECT_TRUE(sm->m_BackGroundAudioSource->mute()) << "music off mutes the music player at start";
    EXPECT_FALSE(Sfx(sm, 0)->mute()) << "effect players keep their set-up flag until the state is written";
    EXPECT_FALSE(sm->m_VoiceOverAudioSource->mute());
    EXPECT_FLOAT_EQ(sm->BackGroundVolume(), 0.7f);
    EXPECT_FLOAT_EQ(sm->SFXVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sm->VoiceOverVolume(), 0.6f);
}

TEST_F(SoundManagerTest, StatesFlushWhileVolumesAreOnlyStored) {
    SoundManager* sm = Make();
    sm->SetSFXVolume(0.3f);
    // The order matters: the effect volume set before this flush survives the reload, while the
    // voice-over volume set after it is lost and reads as the fallback of 1.
    sm->SetSFXOn(false);  // flushes everything set so far
    sm->SetVoiceOverVolume(0.6f);
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt(std::string(PreferenceKeys::SFX_ON_KEY), 1), 0);
    EXPECT_FLOAT_EQ(Preferences::GetFloat(std::string(PreferenceKeys::SFX_VOLUME), 1), 0.3f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat(std::string(PreferenceKeys::VOICEOVER_VOLUME), 1), 1.0f);
}

TEST_F(SoundManagerTest, DamagedStoredVolumesAreClamped) {
    // Stored before the manager is made, because it reads its volumes when it is created. 7 is
    // brought down to 1 and -2 is raised to 0.
    Preferences::SetFloat(std::string(PreferenceKeys::SFX_VOLUME), 7.0f);
    Preferences::SetFloat(std::string(PreferenceKeys::BACKGROUND_VOLUME), -2.0f);
    SoundManager* sm = Make();
    EXPECT_FLOAT_EQ(sm->SFXVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sm->BackGroundVolume(), 0.0f);
    // NaN fails every ordered comparison, so a plain range check could let it through. The volume
    // has to stay at its previous value.
    sm->SetBackGroundVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(sm->BackGroundVolume(), 0.0f) << "NaN is ignored";
}

TEST_F(SoundManagerTest, SecondManagerDestroysItsOwnObject) {
    SoundManager* first = Make();
    SceneObject* firstObject = first->gameObject();
    SoundManager* copy = SoundManager::Create(4, {m_Table});
    // Create returns null for the copy, so callers must check the result. Its object is expected
    // to be gone after the next frame.
    EXPECT_EQ(copy, nullptr);
    Step(1);
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(World::FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(firstObject->scene(), &World::PersistentScene()) << "the instance survives scene loads";
}

// Fades: the factor is the elapsed time in seconds (not elapsed / duration),
// so a 2 s fade-out is silent after 1 s, and a 0.5 s one jumps to its end.
// After Step(n) a fade started between frames has seen n - 1 frames.
TEST_F(SoundManagerTest, MusicFadesUseElapsedSecondsAsFactor) {
    SoundManager* sm = Make();
    sm->SetBackGroundVolume(0.8f);
    sm->PlayBackGroundMusic("Music", 1);
    AudioSource* music = sm->m_BackGroundAudioSource.Get();

    sm->FadeOutBGMusic(2.0f);
    // 31 steps give the fade 30 frames, or 0.5 s, so the factor is 0.5 and the volume 0.8 * 0.5 =
    // 0.4. Dividing by the 2 s duration would give 0.6.
    Step(31);
    EXPECT_NEAR(music->volume(), 0.8f * (1 - 30 * kFrame), 1e-3f);
    // Now 60 frames have counted, so the factor has reached 1 although half of the 2 s duration is
    // still to come.
    Step(30);
    EXPECT_NEAR(music->volume(), 0.0f, 1e-3f) << "silent once one second has passed";
    StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->isPlaying()) << "a faded-out player keeps running";

    sm->FadeInBGMusic(0.5f);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    // 15 counted frames are 0.25 s, which gives 0.8 * 0.25 = 0.2.
    Step(16);
    EXPECT_NEAR(music->volume(), 0.8f * 15 * kFrame, 1e-3f);
    // The 0.5 s fade stops at a factor of about 0.5, so the volume has to be set to the end value
    // outright, or it would stay near 0.4.
    Step(30);
    EXPECT_FLOAT_EQ(music->volume(), 0.8f) << "a short fade ends at its end value";

    sm->FadeOutBGMusic(2.0f);
    Step(11);
    // Ten frames into the fade-out the music is started again. The 30 frames that follow would
    // lower the volume once more if the old fade were still running.
    sm->PlayBackGroundMusic("Music", 1);
    Step(30);
    EXPECT_FLOAT_EQ(music->volume(), 0.8f) << "playing music stops the running fade";
}

TEST_F(SoundManagerTest, EffectFadeInRisesToChannelTimesRequest) {
    SoundManager* sm = Make();
    sm->SetSFXVolume(0.5f);
    sm->PlaySFXByFadeIn("Long", 0.5f, true, 1);
    AudioSource* player = Sfx(sm, 0);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->loop);
    // 12 counted frames are 0.2 s, so the volume is 0.5 * 0.2 = 0.1. The end value is channel 0.5
    // times request 1.
    Step(13);
    EXPECT_NEAR(player->volume(), 0.5f * 12 * kFrame, 1e-3f);
    Step(30);
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);

    LogCapture log;
    sm->PlaySFXByFadeIn("Nobody", 1, false, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Not able to find clip: Nobody"));
}

TEST_F(SoundManagerTest, EffectFadeEndsWhenItsPlayerIsTakenOverEvenByTheSameClip) {
    // With the same clip again, a fade that only compared its player's clip would not notice the
    // takeover and would go on changing the volume of the new sound.
    for (const char* next : {"Long", "Pop"}) {
        SCOPED_TRACE(next);
        SoundManager* sm = Make(1);
        sm->PlaySFXByFadeIn("Long", 2.0f, false, 1);
        Step(10);
        AudioSource* player = Sfx(sm, 0);
        sm->PlaySFX(next, false, 0.8f);  // the only player is busy: taken over
        Step(30);
        EXPECT_FLOAT_EQ(player->volume(), 0.8f) << "the fade no longer sets the volume";
        // The manager must really be gone before the loop calls Make again, since a second one is
        // refused; hence the frame after Destroy.
        SceneObject::Destroy(sm->gameObject());
        Step();
    }
}

TEST_F(SoundManagerTest, TablesAreSearchedInOrder) {
    // The clip bound to Pop in this table is itself named OtherPop, so the clip name on the player
    // shows which table answered.
    auto second = std::make_shared<AudioClipBinder>(
        std::vector<ClipBinding>{{"Extra", "", test::MakeClip("Extra", 0.5f), ""},
                                 {"Pop", "shadowed", test::MakeClip("OtherPop", 0.5f), ""}},
        "second");
    SoundManager* sm = Make();
    {
        LogCapture log;
        sm->AddClipBinder(second);
        // Adding the same table twice is noted in the log and changes nothing, so the list holds
        // two tables and not three.
        sm->AddClipBinder(second);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Already added"));
    }
    EXPECT_EQ(sm->m_ClipBinders.size(), 2u);
    sm->PlaySFX("Pop", false, 1);
    EXPECT_EQ(ClipOf(Sfx(sm, 0)), "Pop") << "the first table that holds a name answers";
    {
        LogCapture log;
        EXPECT_FLOAT_EQ(sm->PlaySFX("Extra", false, 1), 0.5f);
        // A lookup that succeeds in a later table still leaves one error line from each table that
        // was asked before it. The manager's own warning comes only when no table has the name.
        EXPECT_EQ(log.Count(LogLevel::Error, "does not exist in the array: Extra"), 1u)
            << "the first table logs on the way";
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "Not able to find clip"));
    }
    sm->RemoveClipBinder(second);
    LogCapture log;
    sm->RemoveClipBinder(second);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Not need to remove"));
    EXPECT_EQ(sm->PlaySFX("Extra", false, 1), 0.0f);
}

TEST_F(SoundManagerTest, RandomChoicesComeFromTheGivenNames) {
    SoundManager* sm = Make();
    int pop = 0, longOnes = 0;
    for (int i = 0; i < 40; ++i) {
        sm->PlaySFXRandom(1, false, {"Pop", "Long"});
        std::string played = ClipOf(Sfx(sm, 0));
        pop += played == "Pop";
        longOnes += played == "Long";
        // Stopping frees player 0, so the next draw lands there again and can be read from the
        // same place.
        Sfx(sm, 0)->Stop();
    }
    EXPECT_EQ(pop + longOnes, 40);
    // With two equally likely names, 5 or fewer of one in 40 draws happens about once in a million
    // runs, so the bound practically never fails by chance.
    EXPECT_GT(pop, 5);
    EXPECT_GT(longOnes, 5);
    EXPECT_EQ(sm->PlaySFXRandom(1, false, {}), 0.0f);

    int calls = 0;
    sm->PlayVoiceOverRandom({"Hi", "Wow"}, [&] { ++calls; }, 1);
    std::string line = ClipOf(sm->m_VoiceOverAudioSource.Get());
    EXPECT_TRUE(line == "Hi" || line == "Wow") << line;
    // No frame has passed since the first line started, so its callback cannot have come yet, and
    // the single call counted below belongs to the empty list.
    sm->PlayVoiceOverRandom({}, [&] { ++calls; }, 1);
    EXPECT_EQ(calls, 1) << "no names: calls back at once";
}

TEST_F(SoundManagerTest, MuteCallsSetOnlyThePlayersFlags) {
    SoundManager* sm = Make();
    sm->MuteBackGroundSound(true);
    sm->MuteSFXSound(true);
    sm->MuteVoiceOverSound(true);
    EXPECT_TRUE(sm->m_BackGroundAudioSource->mute());
    EXPECT_TRUE(Sfx(sm, 3)->mute());
    EXPECT_TRUE(sm->m_VoiceOverAudioSource->mute());
    EXPECT_TRUE(sm->BackgroundMusicOn());
    EXPECT_TRUE(sm->SFXOn());
    EXPECT_TRUE(sm->VoiceOverOn());
    // These calls act on the players alone: the on/off states keep their values and nothing is
    // stored, so a mute set this way does not last past a restart.
    EXPECT_FALSE(Preferences::HasKey(std::string(PreferenceKeys::MUSIC_ON_KEY)));
}

}  // namespace
}  // namespace kivvo
