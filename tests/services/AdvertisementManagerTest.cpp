// The advert manager and its ad-network adapter over the scripted SDK: start-up,
// the enabled switch, banner and interstitial paths, reloads, listeners,
// analytics, and the exit rule of the drawing scenes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameDataContainer.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/platform/AdSdk.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Preferences.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/InterstitialFrequency.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "services/NetworkManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

using ads::ScriptedAdSdk;
using Answer = ScriptedAdSdk::Answer;

// Hears both kinds and writes down what it heard.
struct Listener : IBannerAd, IInterstitialAd {
    // Entries stay in the order heard and Count compares whole strings, so the wording used below
    // is part of what the tests check.
    std::vector<std::string> heard;
    void OnLoadedBannerAd(AdvertisementPlatform) override { heard.push_back("banner loaded"); }
    void OnShowBannerAd(AdvertisementPlatform) override { heard.push_back("banner shown"); }
    void OnCloseBannerAd(AdvertisementPlatform) override { heard.push_back("banner closed"); }
    // The message goes in as it came, so a test can tell which cause reached the listener, as in
    // "banner failed: scripted load error".
    void OnLoadFailedBannerAd(AdvertisementPlatform, const std::string& m) override {
        heard.push_back("banner failed: " + m);
    }
    void OnBannerNotAvailable(AdvertisementPlatform, const std::string& m) override {
        heard.push_back("banner not available: " + m);
    }
    void OnLoadedInterestitialAd(AdvertisementPlatform) override { heard.push_back("interstitial loaded"); }
    void OnShowInterestitialAd(AdvertisementPlatform) override { heard.push_back("interstitial shown"); }
    // Besides noting the close, this listener plays the part of a scene that sets the exit counter
    // back. One test takes the listener off to see the counter return to 0 without this call.
    void OnCloseInterestitialAd(AdvertisementPlatform) override {
        heard.push_back("interstitial closed");
        InterstitialFrequency::OnInterstitialClosed();
    }
    void OnLoadFailedInterestitialAd(AdvertisementPlatform, const std::string& m) override {
        heard.push_back("interstitial failed: " + m);
    }
    void OnInterestitialNotAvailable(AdvertisementPlatform, const std::string& m) override {
        heard.push_back("interstitial not available: " + m);
    }
    // Needs the full text, message included: asking for "banner failed" alone finds none of the
    // failures noted above.
    int Count(const std::string& what) const { return int(std::count(heard.begin(), heard.end(), what)); }
};

// Tests script `sdk` first and call Boot afterwards, because the adapter initialises on its first
// frame and an answer chosen after start-up comes too late for the first loads.
class AdvertisementManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The counter is static and would carry exits from one test into the next. An interstitial
        // is asked for at the third exit, so a leftover 1 would already bring it up at the second.
        GameDataContainer::AdCounter = 0;
        // In front of :: only namespaces, types and templates are looked up, so `analytics::`
        // still means the namespace although the member of the same name hides it elsewhere in the
        // fixture.
        analytics = std::make_shared<analytics::RecordingAnalyticsSdk>();
        sdk = std::make_shared<ScriptedAdSdk>();
    }
    void TearDown() override {
        GameDataContainer::AdCounter = 0;
        EngineTest::TearDown();
    }

    // The boot's services over the scripted SDK; `frames` frames later.
    void Boot(int frames = 3, bool analyticsOn = true) {
        // Three frames are what a full start-up takes: the first sends Initialize, the second
        // brings its answer and sends both loads, the third brings the load answers. Tests that
        // need an earlier stage pass 1 or 2.
        AnalyticsManager::CreateDefault(analyticsOn, analytics);
        manager = AdvertisementManager::CreateDefault();
        adapter = KidsAdNetworkAdvertisement::CreateDefault(sdk);
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(adapter, nullptr);
        // Registered before the first frame, so the listener is in place when the load answers
        // come. It is a fixture member and outlives TearDown, so the address handed over stays
        // valid while the services are taken down.
        manager->AddBannerAdCallback(&listener);
        manager->AddInterstitialCallback(&listener);
        Step(frames);
    }

    std::vector<std::string> AdEvents() const {
        std::vector<std::string> out;
        // Keeps the ad events and shortens each to action and type, for example "Show Banner". A
        // missing field becomes an empty string instead of an exception, so a wrong event shows up
        // as a readable difference.
        for (const auto& e : analytics->events)
            if (e.kind == "ad") out.push_back(e.fields.value("action", "") + " " + e.fields.value("type", ""));
        return out;
    }

    std::shared_ptr<analytics::RecordingAnalyticsSdk> analytics;
    std::shared_ptr<ScriptedAdSdk> sdk;
    // Plain pointers that the tests never delete. They are null until the pair is created, and a
    // test that resets the world has to boot again before using them.
    AdvertisementManager* manager = nullptr;
    KidsAdNetworkAdvertisement* adapter = nullptr;
    Listener listener;
};

// Builds the pair by hand instead of through Boot, so that the log and the SDK calls can be looked
// at before the first frame and after each one.
TEST_F(AdvertisementManagerTest, StartUpInitialisesThenLoadsBothWithoutAutoShow) {
    LogCapture log;
    AnalyticsManager::CreateDefault(true, analytics);
    manager = AdvertisementManager::CreateDefault();
    adapter = KidsAdNetworkAdvertisement::CreateDefault(sdk);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Advertisement enabled True"));
    EXPECT_TRUE(sdk->calls.empty()) << "the adapter starts on its first frame";
    Step(1);
    EXPECT_TRUE(log.Contains("Adsmanager Start Called"));
    EXPECT_EQ(sdk->calls, std::vector<std::string>{"Initialize"});
    EXPECT_FALSE(adapter->IsNetworkInitialized) << "the answer waits for the next frame";
    Step(1);
    EXPECT_TRUE(adapter->IsNetworkInitialized);
    // The whole list is compared, which fixes the order, banner before interstitial, and shows
    // that both loads go out in the same frame as the initialisation answer.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"Initialize", "LoadBanner autoShow=false position=Bottom",
                                                     "LoadInterstitial autoShow=false"}));
    // Requested is not yet ready: the scripted SDK answers a load one frame after the call, as it
    // does the initialisation.
    EXPECT_FALSE(KidsAdNetworkAdvertisement::m_BannerReady);
    Step(1);
    EXPECT_TRUE(KidsAdNetworkAdvertisement::m_BannerReady);
    EXPECT_TRUE(adapter->IsInterstitalLoaded());
    EXPECT_EQ(manager->GetBannerAvailable(), AdvertisementPlatform::KidsAdNetwork);
    EXPECT_EQ(manager->GetInterestitialAvailable(), AdvertisementPlatform::KidsAdNetwork);

    // A second pair is refused and removes itself.
    EXPECT_EQ(AdvertisementManager::CreateDefault(), nullptr);
    EXPECT_EQ(KidsAdNetworkAdvertisement::CreateDefault(std::make_shared<ScriptedAdSdk>()), nullptr);
    // A refused second pair must leave the first one in place, so Instance is compared with the
    // pointers from above and not merely with null.
    EXPECT_EQ(AdvertisementManager::Instance(), manager);
    EXPECT_EQ(KidsAdNetworkAdvertisement::Instance(), adapter);
}

TEST_F(AdvertisementManagerTest, InitFailureLoadsNoBannerAndSaysWhy) {
    sdk->initSucceeds = false;
    LogCapture log;
    Boot();
    EXPECT_FALSE(adapter->IsNetworkInitialized);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "scripted initialisation failure"));
    EXPECT_EQ(sdk->CallCount("LoadBanner"), 0);
    manager->ShowBanner();
    // One and a half seconds is longer than the one-second wait before a reload, so a load put off
    // by ShowBanner would have gone out by now.
    StepSeconds(1.5f);
    EXPECT_EQ(sdk->CallCount("LoadBanner"), 0) << "no banner is loaded before the network is up";
    EXPECT_EQ(sdk->CallCount("ShowBanner"), 0);
}

TEST_F(AdvertisementManagerTest, BannerShowsAndHidesOnlyOnceShown) {
    Boot();
    manager->HideBanner();
    EXPECT_EQ(sdk->CallCount("HideBanner"), 0) << "hide before any banner was shown does nothing";
    EXPECT_EQ(manager->m_CurrentBannerAdPlatform, AdvertisementPlatform::None);

    manager->ShowBanner();
    EXPECT_TRUE(sdk->IsBannerShown());
    EXPECT_EQ(manager->m_CurrentBannerAdPlatform, AdvertisementPlatform::KidsAdNetwork);
    // The banner's shown event is heard inside the call, with no Step in between; the
    // interstitial's comes a frame later.
    EXPECT_EQ(listener.Count("banner shown"), 1);
    EXPECT_EQ(AdEvents(), std::vector<std::string>{"Show Banner"});

    manager->HideBanner();
    EXPECT_FALSE(sdk->IsBannerShown());
    manager->SetEnableAdvertisement(false);
    manager->HideBanner();
    // The first hide of this test sent nothing and the second sent one call. This third one is
    // passed on as well, although the banner is already down.
    EXPECT_EQ(sdk->CallCount("HideBanner"), 2) << "hiding works with adverts switched off";
}

TEST_F(AdvertisementManagerTest, SwitchedOffByPreferenceNothingIsShownWhileLoadsGoOn) {
    // Stored before Boot because the manager reads the switch while it is being created, before
    // any frame has run.
    Preferences::SetInt("EnableAdvertisement", 0);
    LogCapture log;
    Boot();
    EXPECT_TRUE(log.Contains("Advertisement enabled False"));
    EXPECT_FALSE(manager->EnableAdvertisement());
    EXPECT_EQ(sdk->CallCount("LoadBanner"), 1) << "the adapter still loads in the background";
    EXPECT_EQ(sdk->CallCount("LoadInterstitial"), 1);

    manager->ShowBanner();
    manager->ShowBanner(AdvertisementPlatform::KidsAdNetwork);
    manager->ShowInterstitial();
    manager->ShowInterstitial(AdvertisementPlatform::KidsAdNetwork);
    EXPECT_EQ(manager->GetBannerAvailable(), AdvertisementPlatform::None);
    EXPECT_EQ(manager->GetInterestitialAvailable(), AdvertisementPlatform::None);
    // Two seconds outlast the one-second reload wait, so a request put off by one of the four
    // shows would be counted below.
    StepSeconds(2);
    // CallCount goes by how a call begins: "Show" takes in ShowBanner and ShowInterstitial, but
    // not the loads, whose text merely contains autoShow.
    EXPECT_EQ(sdk->CallCount("Show"), 0);
    EXPECT_EQ(sdk->CallCount("LoadBanner"), 1) << "and nothing else is requested";
    EXPECT_EQ(sdk->CallCount("LoadInterstitial"), 1);
    for (const std::string& h : listener.heard) EXPECT_EQ(h.find("shown"), std::string::npos) << h;
    EXPECT_TRUE(AdEvents().empty());
}

TEST_F(AdvertisementManagerTest, SwitchIsStoredFlushedAndSameValueOnlyLogs) {
    Boot(1);
    LogCapture log;
    manager->SetEnableAdvertisement(true);
    EXPECT_TRUE(log.Contains("Dont required to set EnableAdvertisement, it's already set by True"));
    // With nothing stored the switch counts as on, so turning it on again is no change and must
    // not write a key.
    EXPECT_FALSE(Preferences::HasKey("EnableAdvertisement"));

    manager->SetEnableAdvertisement(false);
    Preferences::Load();  // what the file holds: the change was flushed
    // The default of 1 is the opposite of the expected 0, so a key that never reached the file
    // fails here instead of passing by accident.
    EXPECT_EQ(Preferences::GetInt("EnableAdvertisement", 1), 0);
}

TEST_F(AdvertisementManagerTest, BannerErrorThenShowLoadsAgainInsteadOfShowing) {
    sdk->bannerAnswer = Answer::LoadError;
    Boot();
    EXPECT_FALSE(KidsAdNetworkAdvertisement::m_BannerReady);
    EXPECT_EQ(listener.Count("banner failed: scripted load error"), 1);
    EXPECT_EQ(AdEvents(), std::vector<std::string>{"FailedShow Banner"});

    // Changed before the show, so that the next reload is filled and the ready flag can turn true
    // further down.
    sdk->bannerAnswer = Answer::Fill;
    manager->ShowBanner();
    // A show with nothing ready does not reach the SDK: the listener is told, and a load is
    // arranged in its place.
    EXPECT_EQ(sdk->CallCount("ShowBanner"), 0);
    EXPECT_EQ(listener.Count("banner not available: Try to show but banner ad not available"), 1);
    StepSeconds(1.0f);
    // The error's reload and the show's reload: the second finds one requested
    // and ready already or loads again; either way a banner is loaded, not shown.
    EXPECT_GE(sdk->CallCount("LoadBanner"), 2);
    // A reload sent at the end of the last second still needs one frame for its answer.
    Step(1);
    EXPECT_TRUE(KidsAdNetworkAdvertisement::m_BannerReady);
    EXPECT_EQ(sdk->CallCount("ShowBanner"), 0);

    // The adapter's own show also loads when nothing is ready.
    KidsAdNetworkAdvertisement::m_BannerReady = false;
    // Counted from here because the number of loads so far is not fixed, only known to be two or
    // more. The flag was cleared by hand, so the adapter takes the banner for missing.
    int loads = sdk->CallCount("LoadBanner");
    adapter->ShowBanner();
    EXPECT_EQ(sdk->CallCount("LoadBanner"), loads + 1);
    EXPECT_EQ(sdk->CallCount("ShowBanner"), 0);
}

TEST_F(AdvertisementManagerTest, BannerCloseReloadsAfterOneSecond) {
    Boot();
    manager->ShowBanner();
    sdk->CloseBanner();
    Step(1);
    EXPECT_FALSE(KidsAdNetworkAdvertisement::m_BannerReady);
    EXPECT_EQ(listener.Count("banner closed"), 1);
    // The close was delivered by the Step above and starts the wait. After 0.9 s there must be no
    // new load, and after 0.2 s more, 1.1 s in total, exactly one. The two checks bracket the
    // second without depending on the exact frame.
    int loads = sdk->CallCount("LoadBanner");
    StepSeconds(0.9f);
    EXPECT_EQ(sdk->CallCount("LoadBanner"), loads);
    StepSeconds(0.2f);
    EXPECT_EQ(sdk->CallCount("LoadBanner"), loads + 1);
}

TEST_F(AdvertisementManagerTest, NoOffersAndLoadFailBothReloadOnlyFailureIsReported) {
    // The listener hears both answers as a failure and both lead to a reload, but analytics
    // records the load error alone: for no offers the expected list is empty.
    struct Case {
        Answer answer;
        std::string heard;
        std::vector<std::string> analytics;
    };
    for (const Case& c : {Case{Answer::NoOffers, "interstitial failed: no offers", {}},
                          Case{Answer::LoadError, "interstitial failed: scripted load error", {"FailedShow Interstitial"}}}) {
        SCOPED_TRACE(c.heard);
        // CreateDefault refuses a second pair while the first one stands, so the world is cleared
        // between the cases. New recorders start their counts at zero; the listener belongs to the
        // fixture and has to be emptied by hand.
        World::Reset();
        analytics = std::make_shared<analytics::RecordingAnalyticsSdk>();
        sdk = std::make_shared<ScriptedAdSdk>();
        sdk->interstitialAnswer = c.answer;
        listener.heard.clear();
        LogCapture log;
        // Two frames get as far as sending the loads. The Step after them brings the answer, and
        // the one-second wait runs from there.
        Boot(2);
        Step(1);
        EXPECT_EQ(listener.Count(c.heard), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "InterstitialOnLoadFail "), 1u);
        EXPECT_EQ(AdEvents(), c.analytics);
        EXPECT_EQ(sdk->CallCount("LoadInterstitial"), 1);
        StepSeconds(0.9f);
        EXPECT_EQ(sdk->CallCount("LoadInterstitial"), 1);
        StepSeconds(0.2f);
        EXPECT_EQ(sdk->CallCount("LoadInterstitial"), 2) << "reloaded one second after the answer";
    }
}

// Stepped in quarter seconds: half an hour of game time in 7200 frames.
constexpr float COARSE_STEP = 0.25f;
constexpr float HALF_AN_HOUR = 30 * 60;

// Notes the game time of each load request over half an hour, then compares the gaps with a wait
// that doubles from ADS_LOAD_WAITING_TIME up to ADS_LOAD_MAX_WAITING_TIME.
TEST_F(AdvertisementManagerTest, FailingLoadsWaitTwiceAsLongEachTimeWithOneTryWaitingAndOneLineEach) {
    sdk->interstitialAnswer = Answer::NoOffers;
    LogCapture log;
    Boot(1);
    Time::UseSteppedClock(COARSE_STEP);
    std::vector<float> loadTimes;
    int seen = 0;
    // A whole second lasts four steps, so the condition below holds for four frames in a row: at t
    // = 0, 0.25, 0.5 and 0.75, then again from 97, 194 and so on. These bursts must not start
    // extra waits beside the one already running.
    for (float t = 0; t < HALF_AN_HOUR; t += COARSE_STEP) {
        // The child leaves drawing scenes now and then: every ask finds nothing loaded.
        if (int(t) % 97 == 0) manager->ShowInterstitial();
        Step(1);
        // Boot(1) got no further than Initialize, so `seen` rightly starts at 0 and the very first
        // load is caught here too.
        if (int n = sdk->CallCount("LoadInterstitial"); n != seen) {
            seen = n;
            loadTimes.push_back(Time::time());
        }
    }
    // Both bounds matter: too few tries mean that retrying has stopped, too many that the asks
    // start retries of their own.
    ASSERT_GE(loadTimes.size(), 10u);
    EXPECT_LE(loadTimes.size(), 16u) << "tries in half an hour";
    float expected = AdvertisementConstant::ADS_LOAD_WAITING_TIME;
    for (size_t i = 1; i < loadTimes.size(); ++i) {
        SCOPED_TRACE(i);
        // Waits end on a frame, and a failure is heard one frame after its request, so a gap may
        // be off by about two steps, here half a second.
        EXPECT_NEAR(loadTimes[i] - loadTimes[i - 1], expected, 2 * COARSE_STEP);
        // With a first gap of 1 s the expected gaps run 1, 2, 4, 8 and on, until the maximum holds
        // them level.
        expected = std::min(2 * expected, AdvertisementConstant::ADS_LOAD_MAX_WAITING_TIME);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "InterstitialOnLoadFail "), loadTimes.size()) << "one line per failed try";

    // Once one loads, a close waits the short second again.
    sdk->interstitialAnswer = Answer::Fill;
    // By now the wait may have grown to the maximum. One second more lets the pending try go out
    // and its answer arrive, whatever was left of the wait.
    StepSeconds(AdvertisementConstant::ADS_LOAD_MAX_WAITING_TIME + 1);
    ASSERT_TRUE(adapter->IsInterstitalLoaded());
    manager->ShowInterstitial();
    Step(1);
    sdk->CloseInterstitial();
    Step(1);
    // Taken after the close is delivered but before the short wait ends. Had the long wait been
    // kept, 1.5 s would bring no load.
    const int before = sdk->CallCount("LoadInterstitial");
    StepSeconds(1.5f);
    EXPECT_EQ(sdk->CallCount("LoadInterstitial"), before + 1);
}

TEST_F(AdvertisementManagerTest, IdleWithTheNetworkNotInitialisedAsksAlmostNothing) {
    sdk->initSucceeds = false;
    // Connectivity probes, counted where the check lists the network interfaces (none up: no request leaves).
    int probes = 0;
    SceneObject::Create("NetworkManager")->AddConfigured<NetworkManager>([&](NetworkManager& m) {
        m.m_ListInterfaces = [&probes] {
            ++probes;
            return std::vector<net::NetworkInterface>{};
        };
    });
    LogCapture log;
    Boot(2);
    Time::UseSteppedClock(COARSE_STEP);
    int asks = 0;
    for (float t = 0; t < HALF_AN_HOUR; t += COARSE_STEP) {
        // With `asks` at 0, 1 and 2 the thresholds are 0, 60 and 120 seconds. After the third ask
        // nothing more is requested, which leaves 28 minutes of idling.
        if (asks < 3 && t >= 60.0f * float(asks)) {  // three exits in the first minutes, then idle
            manager->ShowInterstitial();
            ++asks;
        }
        Step(1);
    }
    // At most one request for each ask. Retries on a doubling wait would make ten or more in the
    // same time, as the test above expects of a network that is up.
    EXPECT_LE(sdk->CallCount("LoadInterstitial"), 3);
    EXPECT_LE(probes, 5) << "probes in half an hour";
    EXPECT_LE(log.Count(LogLevel::Warning, ""), 5u);
}

TEST_F(AdvertisementManagerTest, InterstitialEventsComeAtTheNextFrameAndCloseReloads) {
    Boot();
    manager->ShowInterstitial();
    EXPECT_EQ(sdk->CallCount("ShowInterstitial"), 1);
    EXPECT_EQ(listener.Count("interstitial shown"), 0) << "never inside the call that caused it";
    // Analytics records the show inside the call, one frame before the listener hears of it.
    EXPECT_EQ(AdEvents(), std::vector<std::string>{"Show Interstitial"});
    Step(1);
    EXPECT_EQ(listener.Count("interstitial shown"), 1);
    // Showing uses up the loaded advert, which is why the next show finds none.
    EXPECT_FALSE(adapter->IsInterstitalLoaded());

    manager->ShowInterstitial();  // the advert is on screen: nothing loaded, so a reload is asked for
    EXPECT_EQ(sdk->CallCount("ShowInterstitial"), 1);
    sdk->CloseInterstitial();
    Step(1);
    EXPECT_EQ(listener.Count("interstitial closed"), 1);
    StepSeconds(1.1f);
    // At least two, not exactly two: the show during the advert and the close can each ask for a
    // reload.
    EXPECT_GE(sdk->CallCount("LoadInterstitial"), 2);
    Step(1);
    EXPECT_TRUE(adapter->IsInterstitalLoaded());
}

TEST_F(AdvertisementManagerTest, ExitRuleAsksOnTheThirdExitAndAgainAfterAClose) {
    Boot();
    // One exit as a scene performs it: count first, then ask, so the exit being made is included.
    // The Step delivers the SDK's events, and the result tells whether an interstitial was asked
    // for.
    auto exitDrawingScene = [&] {
        InterstitialFrequency::CountExit();
        bool asked = InterstitialFrequency::ShowInterstatialAds();
        Step(1);
        return asked;
    };
    EXPECT_FALSE(exitDrawingScene());
    EXPECT_FALSE(exitDrawingScene());
    EXPECT_EQ(sdk->CallCount("ShowInterstitial"), 0) << "no interstitial on the first two exits";
    EXPECT_TRUE(exitDrawingScene());
    EXPECT_EQ(sdk->CallCount("ShowInterstitial"), 1);
    EXPECT_EQ(GameDataContainer::AdCounter, 3) << "only a close sets the counter back";
    sdk->CloseInterstitial();
    Step(1);
    EXPECT_EQ(GameDataContainer::AdCounter, 0);
    StepSeconds(1.2f);  // the reload
    ASSERT_TRUE(adapter->IsInterstitalLoaded());

    EXPECT_FALSE(exitDrawingScene());
    EXPECT_FALSE(exitDrawingScene());
    // After the close the count starts over, so exits one and two stay quiet again and the total
    // is still the one show from before.
    EXPECT_EQ(sdk->CallCount("ShowInterstitial"), 1);
    EXPECT_TRUE(exitDrawingScene());
    EXPECT_EQ(sdk->CallCount("ShowInterstitial"), 2);
    // Not closed yet: the fourth exit asks again (and hears that none is loaded).
    EXPECT_TRUE(exitDrawingScene());
    // The counter stands at 4, past the third exit, so the rule still asks. The advert on screen
    // has used up the loaded one, so the ask ends in this message.
    EXPECT_EQ(listener.Count("interstitial not available: Try to show but interestitial ad not available"), 1);
}

TEST_F(AdvertisementManagerTest, ACloseSetsTheExitCounterBackWhenTheSceneThatAskedHasGone) {
    Boot();
    manager->RemoveInterstitialCallback(&listener);  // no scene listens: the close comes over the home room
    // Three exits in a row without asking in between take the counter straight to the value at
    // which the rule agrees.
    for (int exit = 1; exit <= 3; ++exit) InterstitialFrequency::CountExit();
    ASSERT_TRUE(InterstitialFrequency::ShowInterstatialAds());
    Step(1);
    sdk->CloseInterstitial();
    Step(1);
    // With the listener gone its own close handler cannot have done this; the reset has to come
    // from the services themselves.
    EXPECT_EQ(GameDataContainer::AdCounter, 0);
}

TEST_F(AdvertisementManagerTest, ListenersAreKeptOnceAndCanLeaveWhileTold) {
    Boot(1);
    // Boot has added this listener already, so this is a repeat that must not make a second entry.
    manager->AddBannerAdCallback(&listener);
    struct Leaver : Listener {
        AdvertisementManager* m = nullptr;
        Listener* other = nullptr;
        // The event is noted before leaving. Both removals change the list while the adapter is
        // still going through it, which is the case under test.
        void OnLoadedBannerAd(AdvertisementPlatform p) override {
            Listener::OnLoadedBannerAd(p);
            m->RemoveBannerAdCallback(this);
            m->RemoveBannerAdCallback(other);
        }
    } leaver;
    leaver.m = manager;
    leaver.other = &listener;
    // The leaver goes first and takes the other listener with it.
    adapter->BannerAdCallbacks.insert(adapter->BannerAdCallbacks.begin(), &leaver);
    // Boot ran one frame; these two bring the initialisation answer and then the banner's.
    Step(2);
    EXPECT_EQ(leaver.Count("banner loaded"), 1);
    // This listener was in the list when the telling began. Once removed it must not be called any
    // more, since its owner may destroy it straight after the removal.
    EXPECT_EQ(listener.Count("banner loaded"), 0);
    EXPECT_TRUE(adapter->BannerAdCallbacks.empty());
}

TEST_F(AdvertisementManagerTest, AdEventsFollowTheAnalyticsSwitch) {
    Boot(3, false);
    manager->ShowBanner();
    manager->ShowInterstitial();
    // Both shows did reach the SDK, so the empty event list below is due to the switch and not to
    // a show that never happened.
    EXPECT_EQ(sdk->CallCount("Show"), 2);
    EXPECT_TRUE(analytics->events.empty()) << "analytics is off: not even ad events";
}

TEST_F(AdvertisementManagerTest, EmptyPriorityListShowsNothingAndSaysSo) {
    Boot();
    // Cleared after Boot, with both adverts loaded and the switch on, so the empty list is the one
    // thing that keeps them off the screen.
    manager->m_AdsPlatformPriorityList.clear();
    LogCapture log;
    manager->ShowBanner();
    manager->ShowInterstitial();
    manager->ShowBanner(AdvertisementPlatform::None);
    EXPECT_TRUE(log.Contains("No platforms available in AdsPlatformPriorityList"));
    EXPECT_TRUE(log.Contains("No platform available in AdsPlatformPriorityList"));
    EXPECT_TRUE(log.Contains("No ads available"));
    EXPECT_EQ(sdk->CallCount("Show"), 0);
}

}  // namespace
}  // namespace kivvo
