// The parent screen: when rating is offered and when never again (also over
// a restart), the music and sound switches, the back key, sharing the app,
// and a layout that fits every screen shape. Buttons are pressed through
// real taps at their named objects, as a parent would.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "engine/app/ObjectLookup.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/ShareSheet.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "gallery/AppShareManager.h"
#include "parent/APIRequests.h"
#include "parent/CommonMessageBoxManager.h"
#include "parent/CrossAdvertiseManager.h"
#include "parent/ParentalHUDManager.h"
#include "parent/RateUsManager.h"
#include "services/AnalyticsManager.h"
#include "services/NetworkManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"
#include "tests/support/TestClips.h"

namespace kivvo {
namespace {

// Runs the parent screen with its real managers while links, analytics and share sheets go to
// recorders that the tests read back. SetUp clears the static state, creates the managers and
// registers the scenes; Enter then loads the screen, and each load counts as one start. Managers
// made in SetUp outlive a scene load, whereas the screen object is looked up again after each
// Enter. Restart imitates a new run by dropping the static values and reading the stored ones
// again, so a test calls Enter after it to see the screen. Sounds are judged by counting the
// players that hold a named clip.
class ParentalHUDTest : public test::EngineTest {
protected:
    // The audio device is opened once for the whole suite; the sound manager on top of it is made
    // anew for each test.
    static void SetUpTestSuite() { ASSERT_TRUE(Audio::Open(true)); }
    static void TearDownTestSuite() { Audio::Close(); }

    void SetUp() override {
        EngineTest::SetUp();
        hooks.emplace();
        // Static values survive from test to test, so they are cleared before Init reads the
        // settings.
        ParentalHUDManager::ResetForTests();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        GameDataContainer::Init();
        std::vector<ClipBinding> clips;
        // The clip names that the tests count or stop later.
        for (const char* name : {"OpenPopup", "AnyButton", "Close", "Back", "RateusCancel"})
            clips.push_back({name, "", test::MakeClip(name, 3.0f), ""});
        sound = SoundManager::Create(4, {std::make_shared<AudioClipBinder>(clips, "parent test")});
        ASSERT_TRUE(sound);
        analytics = std::make_shared<analytics::RecordingAnalyticsSdk>();
        AnalyticsManager::CreateDefault(true, analytics);
        SceneLoadManager::CreateDefault();
        FadeInFadeOut::CreateDefault();
        box = CommonMessageBoxManager::CreateDefault();
        // Kept as a member as well as handed to LinkOpener, so a test can swap in another opener
        // and put this one back.
        links = std::make_shared<RecordingLinkOpener>();
        LinkOpener::Set(links);
        rateUs = RateUsManager::CreateDefault();
        // A device whose network is off: the connectivity check answers at once.
        SceneObject::Create("NetworkManager")->AddConfigured<NetworkManager>([](NetworkManager& n) {
            // Only the loopback interface is listed, so no way out of the device is found.
            n.m_ListInterfaces = [] { return std::vector<net::NetworkInterface>{{"lo", true, true}}; };
        });
        World::RegisterScene("ParentalScene", BuildParentalScene);
        // This scene and the gallery stay empty because the tests check only which scene became
        // active.
        World::RegisterScene("MainMenuScene", [](Scene&) {});
        World::RegisterScene("ParentsArtGallery", [](Scene&) {});
        Step();
    }
    void TearDown() override {
        hooks.reset();
        // The sheet and the link opener are global, so this test's recorders are taken out before
        // the next test runs.
        ShareSheet::Set(nullptr);
        LinkOpener::Set(nullptr);
        EngineTest::TearDown();
    }

    // One start of the parent screen, past its fade.
    void Enter() {
        // A failed assert leaves only this helper, not the calling test.
        ASSERT_TRUE(World::LoadSceneNow("ParentalScene"));
        Step(2);
        // The previous screen goes away with its scene, so the pointer is renewed at each start.
        hud = World::FindObjectOfType<ParentalHUDManager>();
        ASSERT_TRUE(hud);
        StepSeconds(0.5f);
    }
    // A new run of the app: the stored values come back from the file only.
    void Restart() {
        // The file is read before Init, so a value that was set but not saved is lost here, as it
        // would be in a real restart. The scene and the managers stay as they are.
        Preferences::Load();
        ParentalHUDManager::ResetForTests();
        GameDataContainer::ResetForTests();
        GameDataContainer::Init();
    }
    void Tap(const std::string& name) {
        TapTarget target;
        std::string error;
        // An object that cannot be tapped fails the test with the lookup's own reason.
        ASSERT_TRUE(ObjectLookup::FindTapTarget(name, target, error)) << error;
        // The target's y counts from the bottom and a finger's from the top: at a height of 1080,
        // 200 becomes 880.
        const Vec2 at{target.screen.x, float(Screen::height()) - target.screen.y};
        test::FingerDown(0, at.x, at.y);
        // The finger goes down and up in separate frames, so the button gets a whole tap.
        Step();
        test::FingerUp(0, at.x, at.y);
        Step();
    }
    // Press and release each get a frame, as in Tap; what the key starts may need more time, which
    // the caller steps.
    void PressEscape() {
        test::PushKey(SDLK_ESCAPE, true);
        Step();
        test::PushKey(SDLK_ESCAPE, false);
        Step();
    }
    // Closes the rate box of this start, if it came.
    void DismissRateBox() {
        if (!RateUsBoxShown()) return;
        StepSeconds(0.5f);  // a box takes a hide only once it has appeared
        Tap("MessageBox/RateUs/Cancel");
        StepSeconds(0.5f);
    }
    bool RateUsBoxShown() const { return box->m_CurrentMessageBox == MessageBoxTye::RateUs; }
    // The lookup does not return hidden objects, so an empty result means hidden or absent.
    bool Shown(const std::string& name) {
        auto all = ObjectLookup::FindAll(name);
        return !all.empty();
    }
    // The progression names sent so far, in order.
    std::vector<std::string> Progressions() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->events)
            if (e.kind == "progression") out.push_back(e.fields.value("progression01", ""));
        return out;
    }
    std::string ActiveScene() const { return World::ActiveScene().name(); }
    // Effect players holding `clip` that are sounding: muted ones do not count.
    int Audible(const std::string& clip) {
        int n = 0;
        for (AudioSource* s : World::FindObjectsOfType<AudioSource>(true))
            n += s->clip && s->clip->name() == clip && s->isPlaying() && !s->mute();
        return n;
    }
    // Counts muted players too. Read together with Audible, it tells a click played silently from
    // one not played at all: 1 here and 0 there.
    int Playing(const std::string& clip) {
        int n = 0;
        for (AudioSource* s : World::FindObjectsOfType<AudioSource>(true))
            n += s->clip && s->clip->name() == clip && s->isPlaying();
        return n;
    }

    // Optional, so that SetUp and TearDown decide when the input hooks begin and end.
    std::optional<test::InputHooks> hooks;
    std::shared_ptr<RecordingLinkOpener> links;
    RateUsManager* rateUs = nullptr;
    SoundManager* sound = nullptr;
    std::shared_ptr<analytics::RecordingAnalyticsSdk> analytics;
    CommonMessageBoxManager* box = nullptr;
    ParentalHUDManager* hud = nullptr;
};

TEST(ParentalHUDRuleTest, FibonacciVisitsInviteFromTheSecondOnAndTheSeriesStopsBeforeOverflowing) {
    std::vector<int> invited;
    // The range starts below zero to show that -1 and 0 are refused; 1 is refused too, although
    // the series contains it.
    for (int n = -1; n <= 22; ++n)
        if (ParentalHUDManager::IsFibonaciNumber(n)) invited.push_back(n);
    EXPECT_EQ(invited, (std::vector<int>{2, 3, 5, 8, 13, 21}));
    // The next term, 2971215073, is above the 32-bit limit of 2147483647, so the search has to end
    // without computing it in 32 bits.
    EXPECT_TRUE(ParentalHUDManager::IsFibonaciNumber(1836311903));  // the largest term in 32 bits
    EXPECT_FALSE(ParentalHUDManager::IsFibonaciNumber(1836311904));

    // The argument is the last index, not the number of terms: 4 gives five terms, 0 gives one and
    // a negative value none.
    EXPECT_EQ(ParentalHUDManager::FibonaciSeries(4), (std::vector<int64_t>{1, 2, 3, 5, 8}));
    EXPECT_EQ(ParentalHUDManager::FibonaciSeries(0), (std::vector<int64_t>{1}));
    EXPECT_TRUE(ParentalHUDManager::FibonaciSeries(-3).empty());
    // Capturing starts before the long call, so its error line is caught.
    LogCapture log;
    const auto long_ = ParentalHUDManager::FibonaciSeries(200);
    // The last two terms, 4660046610375530309 and 7540113804746346429, add up to more than a
    // signed 64-bit value can hold, so the 92nd term is not formed.
    ASSERT_EQ(long_.size(), 91u) << "every term that fits in 64 bits, then stop";
    EXPECT_EQ(long_.back(), 7540113804746346429);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "FibonaciSeries ")) << "the early end is logged";
}

TEST_F(ParentalHUDTest, RatingIsOfferedOnTheSecondThirdAndFifthStartAndCancelStoresNothing) {
    // Indexed by visit - 1: starts 2, 3 and 5 are in the series, 4 is not, and 1 is left out by
    // the rule.
    const std::vector<bool> offered = {false, true, true, false, true};
    for (size_t visit = 1; visit <= offered.size(); ++visit) {
        // A sound from the previous start may still be playing; stopping it makes the count below
        // belong to this start.
        sound->StopSFX("OpenPopup");
        Enter();
        EXPECT_EQ(RateUsBoxShown(), offered[visit - 1]) << "start " << visit;
        EXPECT_EQ(Playing("OpenPopup"), 1) << "the popup sound plays at every start, offered or not";
        EXPECT_EQ(ParentalHUDManager::OpenParentalSceneCounter(), int(visit));
        EXPECT_TRUE(Shown("OnRateUs")) << "start " << visit;
        if (RateUsBoxShown()) {
            sound->StopSFX("RateusCancel");
            Tap("MessageBox/RateUs/Cancel");
            StepSeconds(0.5f);
            EXPECT_FALSE(RateUsBoxShown());
            EXPECT_EQ(Playing("RateusCancel"), 1);
        }
        // The next visit number has to come back from the file, so the final 5 shows that each
        // start was saved.
        Restart();
    }
    // The fallback of -1 tells a key that was not stored from a stored value.
    EXPECT_EQ(Preferences::GetInt("ShowRateUsCounter", -1), 5);
    EXPECT_FALSE(Preferences::HasKey("DontShowRateUsAgain")) << "cancelling stores nothing";
    // One entry for each of the three invitations, at starts 2, 3 and 5.
    EXPECT_EQ(Progressions(), (std::vector<std::string>(3, "Rate_Us_cancelled_clicked")));
}

TEST_F(ParentalHUDTest, AfterRatingFromTheButtonOrTheBoxNoInvitationComesAgainEvenAfterARestart) {
    for (const bool fromBox : {false, true}) {
        SCOPED_TRACE(fromBox ? "rated from the box" : "rated from the button");
        // The emptied store is saved before Restart reads the file; otherwise the rating stored in
        // the first round would keep the second round from inviting.
        Preferences::DeleteAll();
        Preferences::Save();
        Restart();
        analytics->events.clear();
        Enter();
        Enter();  // the second start invites
        ASSERT_TRUE(RateUsBoxShown());
        if (fromBox) {
            Tap("MessageBox/RateUs/RateUs");
        } else {
            // The box lies over the screen; the parent closes it first.
            Tap("MessageBox/RateUs/Cancel");
            StepSeconds(0.5f);
            Tap("OnRateUs");
        }
        StepSeconds(0.5f);
        EXPECT_FALSE(RateUsBoxShown());
        EXPECT_FALSE(Shown("OnRateUs")) << "the rate button hides at once";
        EXPECT_EQ(Progressions().back(), "Rate_Us_clicked");
        ASSERT_EQ(links->opened.size(), 1u) << "the store page opens once";
        EXPECT_EQ(links->opened[0], rateUs->m_AppRatingLink);
        EXPECT_TRUE(links->opened[0].ends_with("com.Tarnwick.fennibarn")) << links->opened[0];
        // Emptied so that the next round again expects exactly one opened link.
        links->opened.clear();
        // Starts 3 and 5 would invite by the series, so there it is the stored choice that holds
        // the box back; start 4 would stay quiet anyway.
        for (int visit = 3; visit <= 5; ++visit) {
            Restart();
            sound->StopSFX("OpenPopup");
            Enter();
            EXPECT_FALSE(RateUsBoxShown()) << "start " << visit;
            // Before rating the sound came at every start, even without a box, so silence shows
            // that the choice is checked before the sound is played.
            EXPECT_EQ(Playing("OpenPopup"), 0) << "no popup sound either";
            EXPECT_FALSE(Shown("OnRateUs"));
        }
        EXPECT_EQ(Preferences::GetInt("DontShowRateUsAgain", 0), 1);
    }
}

// A system that takes no link (no browser to hand it to).
class RefusingLinkOpener : public ILinkOpener {
public:
    // Notes the address and reports failure, so a test can tell a refused link from one that was
    // not asked for.
    bool OpenURL(const std::string& url) override {
        asked.push_back(url);
        return false;
    }
    std::vector<std::string> asked;
};

TEST_F(ParentalHUDTest, RatingIsStoredOnlyOnceTheStoreLinkWasHandedOver) {
    for (const bool fromBox : {false, true}) {
        SCOPED_TRACE(fromBox ? "rated from the box" : "rated from the button");
        Preferences::DeleteAll();
        Preferences::Save();
        Restart();
        auto refusing = std::make_shared<RefusingLinkOpener>();
        // Set in each round, because the round before ended with the recording opener in place.
        LinkOpener::Set(refusing);
        Enter();
        Enter();  // the second start invites
        ASSERT_TRUE(RateUsBoxShown());
        StepSeconds(0.5f);
        if (fromBox) {
            Tap("MessageBox/RateUs/RateUs");
        } else {
            Tap("MessageBox/RateUs/Cancel");
            StepSeconds(0.5f);
            Tap("OnRateUs");
        }
        StepSeconds(0.5f);
        // Shows that the store link was really tried, so the unset flag below comes from the
        // refusal and not from a tap that went astray.
        ASSERT_EQ(refusing->asked.size(), 1u);
        // Both the value in memory and the stored one are checked, as either alone could hide the
        // button at some later start.
        EXPECT_FALSE(ParentalHUDManager::DontShowRateUsAgain());
        EXPECT_EQ(Preferences::GetInt("DontShowRateUsAgain", 0), 0) << "nothing stored for a link that went nowhere";
        EXPECT_TRUE(Shown("OnRateUs")) << "the parent can try again";

        // Handed over this time: stored, and the button goes.
        LinkOpener::Set(links);
        Tap("OnRateUs");
        // The same button now succeeds without a new start, so the refusal left nothing behind
        // that blocks a second try.
        EXPECT_TRUE(ParentalHUDManager::DontShowRateUsAgain());
        EXPECT_FALSE(Shown("OnRateUs"));
        links->opened.clear();
    }
}

TEST_F(ParentalHUDTest, AnAppShareThatDoesNotOpenTellsTheParentOnce) {
    auto sheet = std::make_shared<RecordingShareSheet>();
    // The recorder still notes the request but answers that the sheet failed.
    sheet->result = ShareResultKind::Failed;
    ShareSheet::Set(sheet);
    ASSERT_TRUE(AppShareManager::CreateDefault());
    Enter();
    Tap("OnShareButtonClicked");
    Step();  // the sheet answers on a later frame
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::OK);
    EXPECT_EQ(box->FindMessageBox(MessageBoxTye::OK)->MessageText->text, ParentalHUDManager::NOT_SHARED_MESSAGE);
    // A single box in the list shows that the failure was not reported twice.
    EXPECT_EQ(box->m_MessageBoxList.size(), 1u);
    // The box must have appeared before it takes the tap that hides it.
    StepSeconds(0.5f);
    Tap("MessageBox/OK/OK");
    StepSeconds(0.5f);
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None);

    sheet->result = ShareResultKind::Shared;
    Tap("OnShareButtonClicked");
    Step();
    // The failed attempt counts as well, so two taps give two entries.
    EXPECT_EQ(sheet->opened.size(), 2u);
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None) << "an opened sheet needs no box";
}

TEST_F(ParentalHUDTest, AMoreGamesListThatCannotBeShownTellsTheParentAndClosesThePanel) {
    Enter();
    CrossAdvertiseManager* panel = CrossAdvertiseManager::Instance();
    ASSERT_TRUE(panel);
    APIRequests* requests = APIRequests::CreateDefault();
    ASSERT_TRUE(requests);
    // The limit is lowered so that 5000 spaces of padding are enough to exceed it. Without them
    // the last answer would be a valid list with one game, so size alone is the reason to refuse
    // it.
    requests->m_MaxResponseBytes = 4096;
    // A good game, sent only inside an answer that is too large.
    const std::string game =
        R"({"id":1,"name":"A","description":"","icon":"https://x.example/1.png","coming_soon":false,)"
        R"("app_store_link":"","play_store_link":"https://x.example/a"})";
    // Four ways for a list to be useless: it cannot be parsed, it lacks the expected array, the
    // array is empty, or the answer is over the limit. Each must end in the same message.
    for (const auto& [what, text] : std::vector<std::pair<std::string, std::string>>{
             {"not JSON", "<html>down</html>"},
             {"of another shape", R"({"games":[]})"},
             {"empty", R"({"CrossAdGameDataList":[]})"},
             {"too large", R"({"CrossAdGameDataList":[)" + game + "]}" + std::string(5000, ' ')}}) {
        SCOPED_TRACE(what);
        // The panel is open and waiting for its list (the request itself is not made here).
        panel->m_CrossAdPopup->SetActive(true);
        // The answer is handed straight to the receiver, so the outcome does not depend on a
        // connection.
        requests->APIResponseReceived(text);
        EXPECT_FALSE(panel->IsPopupOpned()) << "an empty panel would read as no games";
        EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::OK);
        EXPECT_EQ(box->FindMessageBox(MessageBoxTye::OK)->MessageText->text, ParentalHUDManager::NOTHING_TO_SHOW_MESSAGE);
        EXPECT_EQ(box->m_MessageBoxList.size(), 1u) << "one box for one failure";
        // A refused answer must not count as received games.
        EXPECT_FALSE(panel->IsGameDataLoaded());
        StepSeconds(0.5f);
        Tap("MessageBox/OK/OK");
        StepSeconds(0.5f);
        // An assert, because a box left open would spoil the next round's count.
        ASSERT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None);
    }
}

TEST_F(ParentalHUDTest, SwitchingSoundOffClicksSilentlyAndMusicOffMutesTheMusicAtOnce) {
    Enter();
    // A rate box would lie over the switches and take the taps, so the test relies on the first
    // start bringing none.
    ASSERT_FALSE(RateUsBoxShown());
    EXPECT_TRUE(sound->SFXOn());
    EXPECT_TRUE(sound->BackgroundMusicOn());
    EXPECT_EQ(ObjectLookup::FindAll("m_SoundOffImage").size(), 0u) << "no off mark while on";

    Tap("OnSoundChanged");
    EXPECT_FALSE(sound->SFXOn());
    // The switch takes effect before its own click is played, so the click exists but is muted.
    EXPECT_EQ(Playing("AnyButton"), 1) << "the click is played";
    EXPECT_EQ(Audible("AnyButton"), 0) << "but on a muted player";
    EXPECT_EQ(ObjectLookup::FindAll("m_SoundOffImage").size(), 1u);

    Tap("OnMusicChanged");
    EXPECT_FALSE(sound->BackgroundMusicOn()) << "the music switch follows in the same tap";
    EXPECT_EQ(ObjectLookup::FindAll("m_MusicOffImage").size(), 1u);

    // Both stay off over a restart: the marks show and the manager keeps them off.
    Restart();
    // The sound manager outlives Restart. Its music is turned on by hand so that the check below
    // shows Enter applying the stored setting, not a leftover state.
    sound->SetBackgroundMusicOn(true);
    Enter();
    // This is the second start, so the rate box may cover the switches.
    DismissRateBox();
    // Stops the earlier clicks, so the one audible player counted below belongs to the next tap.
    sound->StopSFX("AnyButton");
    EXPECT_EQ(GameDataContainer::SoundOnOff(), 0);
    EXPECT_EQ(GameDataContainer::MusicOnOff(), 0);
    EXPECT_FALSE(sound->BackgroundMusicOn());
    EXPECT_EQ(ObjectLookup::FindAll("m_MusicOffImage").size(), 1u);

    Tap("OnSoundChanged");
    EXPECT_TRUE(sound->SFXOn());
    EXPECT_EQ(Audible("AnyButton"), 1) << "switching sound on clicks aloud";
    // Only the sound switch was tapped again, so music must still be stored as off.
    EXPECT_EQ(Preferences::GetInt("SOUND_ON_OFF", -1), 1);
    EXPECT_EQ(Preferences::GetInt("MUSIC_ON_OFF", -1), 0);
}

TEST_F(ParentalHUDTest, EscapeReturnsHomeButFirstClosesTheMoreGamesPanelAndNeverLeavesAMessageBox) {
    Enter();
    Enter();  // the second start: the rate box is up
    ASSERT_TRUE(RateUsBoxShown());
    // Enter has already waited half a second, so the box is ready to take the key.
    PressEscape();
    // Long enough for a change of scene to finish, so staying on the parent screen means that none
    // was started.
    StepSeconds(1);
    EXPECT_EQ(ActiveScene(), "ParentalScene") << "the key goes to the box over the screen, not to the screen";
    EXPECT_FALSE(RateUsBoxShown()) << "the back key is the box's Cancel";

    // An open more-games panel (games received earlier, so no network is needed) is closed first.
    CrossAdvertiseManager* panel = CrossAdvertiseManager::Instance();
    ASSERT_TRUE(panel);
    // With data already in place, Show can open the panel without asking the network.
    panel->m_CrossGamesDatas = CrossAdsGamesData{{CrossAdGameData{7, "Game", "", "https://x.example/7.png", true, "", ""}}};
    panel->Show();
    ASSERT_TRUE(panel->IsPopupOpned());
    PressEscape();
    StepSeconds(1);
    EXPECT_FALSE(panel->IsPopupOpned());
    EXPECT_EQ(ActiveScene(), "ParentalScene");

    // Box and panel are both closed now, so the third press finally reaches the screen.
    PressEscape();
    // Counted before the fade is stepped, while the parent screen is still there.
    EXPECT_EQ(Playing("Back"), 1);
    StepSeconds(1);
    EXPECT_EQ(ActiveScene(), "MainMenuScene");
}

TEST_F(ParentalHUDTest, TheGalleryButtonFadesToTheParentsGalleryAndShareSendsTheMessageWithBothLinks) {
    auto sheet = std::make_shared<RecordingShareSheet>();
    ShareSheet::Set(sheet);
    ASSERT_TRUE(AppShareManager::CreateDefault());
    Enter();
    Tap("OnShareButtonClicked");
    ASSERT_EQ(sheet->opened.size(), 1u);
    const std::string& text = sheet->opened[0].text;
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the message.
    EXPECT_EQ(text.rfind(ParentalHUDManager::SHARE_MESSAGE, 0), 0u) << text;
    EXPECT_NE(text.find("\nAndroid Link : "), std::string::npos) << text;
    EXPECT_TRUE(sheet->opened[0].files.empty());
    // A comparison of the whole list, so a second count for the same tap would fail it.
    EXPECT_EQ(Progressions(), std::vector<std::string>{"App_Shared_clicked"});

    Tap("OnParentsArtGallery");
    // Gives the fade and the load behind it time to finish.
    StepSeconds(1);
    EXPECT_EQ(ActiveScene(), "ParentsArtGallery");
}

TEST_F(ParentalHUDTest, TheFirstAboutUsClosingInvitesRatingOnAnyVisitUnlessRatingWasChosen) {
    Enter();  // the first start: no invitation of its own
    // Makes sure that a box seen later comes from closing the panel and not from the start itself.
    ASSERT_FALSE(RateUsBoxShown());
    Tap("OnAboutUs");
    ASSERT_TRUE(Shown("AboutUsManager"));
    Tap("AboutUsManager/Panel/Close");
    EXPECT_FALSE(Shown("AboutUsManager"));
    EXPECT_EQ(box->m_MessageBoxList.size(), 1u);
    EXPECT_EQ(Playing("Close"), 1);
    EXPECT_EQ(Preferences::GetInt("AboutUsOpenCounter", -1), 1);
    // The visit count is still 1, which does not invite, so this box comes from the rule for the
    // first closing.
    EXPECT_TRUE(RateUsBoxShown()) << "the first closing ever invites";
    DismissRateBox();

    // Later closings follow the visit count (1: no), and Escape closes only the panel.
    Tap("OnAboutUs");
    PressEscape();
    StepSeconds(1);
    EXPECT_FALSE(Shown("AboutUsManager"));
    EXPECT_EQ(ActiveScene(), "ParentalScene") << "the key that closed the panel does not leave the screen";
    EXPECT_EQ(ParentalHUDManager::AboutUsOpenCounter(), 2);
    EXPECT_FALSE(RateUsBoxShown());
    // The single cancel entry belongs to the box dismissed earlier; the second closing added none.
    EXPECT_EQ(Progressions(), (std::vector<std::string>{"About_Us_Opened", "Rate_Us_cancelled_clicked",
                                                         "About_Us_Opened"}));

    // After rating, not even the first closing invites.
    Preferences::DeleteAll();
    Preferences::Save();
    // With the store empty, the about-us count begins again at 0, so the closing below is once
    // more a first one and only the rating choice can hold the box back.
    Restart();
    ParentalHUDManager::SetDontShowRateUsAgain(true);
    Enter();
    Tap("OnAboutUs");
    Tap("AboutUsManager/Panel/Close");
    EXPECT_EQ(ParentalHUDManager::AboutUsOpenCounter(), 1);
    EXPECT_FALSE(RateUsBoxShown());
}

TEST_F(ParentalHUDTest, AnAboutUsLinkOpensAndIsCountedByItsName) {
    Enter();
    Tap("OnAboutUs");
    // Opening the panel may have clicked too; stopping that leaves just the link's own click to
    // count.
    sound->StopSFX("AnyButton");
    Tap("OnYTButtonClicked/5");
    ASSERT_EQ(links->opened.size(), 1u);
    EXPECT_EQ(Playing("AnyButton"), 1);
    EXPECT_EQ(Progressions().back(), "KivvoYoutube_link_clicked");
}

TEST_F(ParentalHUDTest, MoreGamesWithoutNetworkShowsTheNetworkBoxAndClosesThePanel) {
    Enter();
    CrossAdvertiseManager* panel = CrossAdvertiseManager::Instance();
    ASSERT_TRUE(panel);
    sound->StopSFX("OpenPopup");
    // One tap runs the whole course: the panel opens with its sound, the connectivity check fails
    // at once, the panel closes with its sound and the box appears.
    Tap("OnMoreGamesClicked");
    EXPECT_FALSE(panel->IsPopupOpned());
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::OK);
    EXPECT_EQ(box->FindMessageBox(MessageBoxTye::OK)->MessageText->text,
              "Please check your internet connection and try again.");
    EXPECT_EQ(Playing("OpenPopup"), 1);
    EXPECT_EQ(Playing("Close"), 1) << "hiding the panel reports its closing";
    EXPECT_EQ(Progressions(), std::vector<std::string>{"More_Games_clicked"});

    StepSeconds(0.5f);
    // Silences the click of the menu button, so the count below is for the box's OK.
    sound->StopSFX("AnyButton");
    Tap("MessageBox/OK/OK");
    StepSeconds(0.5f);
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None);
    EXPECT_EQ(Playing("AnyButton"), 1);

    // A network error while the panel is closed (an icon fetched late) shows nothing.
    static_cast<ICrossAdGameEvents*>(hud)->OnNetworkError("late");
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None);
}

TEST_F(ParentalHUDTest, EveryButtonIsOnScreenAndApartAtEveryShapeAlsoAfterAResize) {
    const std::vector<std::string> names = {"OnBack",        "OnParentsArtGallery", "OnAboutUs",
                                            "OnRateUs",      "OnMoreGamesClicked",  "OnShareButtonClicked",
                                            "OnMusicChanged", "OnSoundChanged"};
    // Corners are read by object name and nothing is tapped, so a rate box lying over the screen
    // at the second and third start does not disturb the check.
    auto check = [&](const char* when) {
        std::vector<Rect> rects;
        for (const auto& name : names) {
            auto found = ObjectLookup::FindAll(name);
            // Exactly one of each must be showing; this includes the rate button, which stays
            // because no rating has been chosen.
            ASSERT_EQ(found.size(), 1u) << name;
            Vec2 c[4];
            found[0]->GetComponent<RectTransform>()->GetWorldCorners(c);
            const Rect r{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
            EXPECT_GE(r.x, 0) << when << " " << name;
            EXPECT_GE(r.y, 0) << when << " " << name;
            // Half a unit is allowed for rounding at the right and top edges.
            EXPECT_LE(r.x + r.width, Screen::width() + 0.5f) << when << " " << name;
            EXPECT_LE(r.y + r.height, Screen::height() + 0.5f) << when << " " << name;
            // Wider than 8 percent of the shorter side, so that a finger can hit it: 86.4 at
            // 1920x1080.
            EXPECT_GT(r.width, 0.08f * std::min(Screen::width(), Screen::height())) << when << " " << name;
            // Compares with the buttons already measured, so each pair is tested once. Rectangles
            // are stored in the order of names, so index i names the other button.
            for (size_t i = 0; i < rects.size(); ++i) {
                const Rect& o = rects[i];
                // Two rectangles are apart as soon as one lies wholly beside, above or below the
                // other; touching edges count as apart.
                const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height ||
                                   o.y >= r.y + r.height;
                EXPECT_TRUE(apart) << when << ": " << name << " overlaps " << names[i];
            }
            rects.push_back(r);
        }
    };
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1920, 1080}, {2340, 1080}, {2048, 1536}}) {
        // The size is set before Enter, so the screen is built at that shape.
        Screen::SetSize(w, h);
        Enter();
        check((std::to_string(w) + "x" + std::to_string(h)).c_str());
    }
    Screen::SetSize(1080, 1920);  // a turned phone
    // No new Enter here: the screen already standing has to lay itself out again for the turned
    // size.
    Step(2);
    check("after turning to 1080x1920");
}

}  // namespace
}  // namespace kivvo
