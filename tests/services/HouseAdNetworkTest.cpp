// The desktop house ad network: its catalogue, the banner and interstitial on
// screen, closing, and taps that open nothing before the parental gate.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/platform/LinkOpener.h"
#include "engine/storage/Config.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "parent/ParentalGateManager.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

using namespace ads;
namespace fs = std::filesystem;

TEST(HouseAdCatalogueTest, MalformedOrOddEntriesNeverThrow) {
    // The two sizes count the entries that survive parsing, not those written in the text.
    struct Case {
        const char* text;
        size_t banners, interstitials;
        const char* logged;  // part of an error or warning line, or ""
    };
    // Entries are judged one by one, so a bad one does not take its neighbours along. In the row
    // with three paths two are refused and one interstitial remains. In the row with the odd link
    // the advert itself stays, so the count is 1 although a line is logged.
    const Case cases[] = {
        {"{ not json", 0, 0, "not a JSON object"},
        {"[1, 2]", 0, 0, "not a JSON object"},
        {R"({"banners": "ads/a.png"})", 0, 0, "'banners' is not a list"},
        {R"({"banners": ["ads/a.png", {"image": "ads/b.png", "link": "https://x.example/b"}]})", 2, 0, ""},
        {R"({"banners": [{"link": "https://x.example/"}, 7]})", 0, 0, "has no image"},
        {R"({"interstitials": ["../../etc/passwd", "/abs.png", "ads/ok.png"]})", 0, 1, "not a path inside"},
        {R"({"interstitials": [{"image": "ads/i.png", "link": "javascript:void"}]})", 0, 1,
         "not an http or https address"},
        {"{}", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case, because the check for no lines would otherwise trip over
        // what an earlier case logged.
        LogCapture log;
        HouseAdCatalogue cat = ParseHouseAdCatalogue(c.text, "test");
        EXPECT_EQ(cat.banners.size(), c.banners);
        EXPECT_EQ(cat.interstitials.size(), c.interstitials);
        // An empty `logged` turns the check round: such input is in order and must not log
        // anything.
        if (*c.logged) EXPECT_TRUE(log.Contains(c.logged)) << "expected a line with: " << c.logged;
        else EXPECT_TRUE(log.Lines().empty());
    }
    HouseAdCatalogue links = ParseHouseAdCatalogue(
        R"({"interstitials": [{"image": "ads/i.png", "link": "ftp://x.example/"}, {"image": "ads/j.png", "link": "http://x.example/j"}]})",
        "test");
    ASSERT_EQ(links.interstitials.size(), 2u);
    EXPECT_EQ(links.interstitials[0].link, "") << "an unsafe link is dropped, the advert kept";
    EXPECT_EQ(links.interstitials[1].link, "http://x.example/j");
    // A file that is not there gives an empty catalogue, not an exception.
    EXPECT_TRUE(LoadHouseAdCatalogue("/nonexistent/house_ads.json").banners.empty());
}

TEST(LinkOpenerTest, OnlyWebLinksAreOpened) {
    RecordingLinkOpener r;
    // The scheme is accepted in capitals too, and an address may end right after the host.
    for (const char* ok : {"https://kivvo.example/", "http://a.example/x?y=1", "HTTPS://A.EXAMPLE"})
        EXPECT_TRUE(r.OpenURL(ok)) << ok;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https:///x", "mailto:a@b",
                            "https://a.example/ x", "https://a.example/\n", "", "httpx://a"})
        EXPECT_FALSE(r.OpenURL(bad)) << bad;
    // The three good addresses were recorded and the nine bad ones counted as refused, so no
    // address went by unnoticed.
    EXPECT_EQ(r.opened.size(), 3u);
    EXPECT_EQ(r.refused, 9);
}

// The maker's page the fixture's network leads to.
const std::string MAKER = "https://maker.example/";

// Events are noted by name in `heard`, in the order raised. Tests that drive the network directly
// begin with InitAndLoad; those that go through the adapter leave initialising and loading to it.
class HouseAdNetworkTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Banner and interstitial pictures are picked to suit the screen, so each test starts from
        // the same landscape size, whatever the one before it set.
        Screen::SetSize(1920, 1080);
        network = std::make_shared<HouseAdNetwork>(HouseAdSettings{"test-publisher", "ads/house_ads.json", MAKER});
        // One handler serves nine events. It captures `e` by value, because the loop variable is
        // gone by the time an event is raised.
        for (AdEvent e : {AdEvent::InitSuccess, AdEvent::InitFail, AdEvent::BannerReady, AdEvent::BannerError,
                          AdEvent::InterstitialReady, AdEvent::InterstitialOpened, AdEvent::InterstitialClose,
                          AdEvent::InterstitialLoadFail, AdEvent::InterstitialNoOffers})
            network->Subscribe(e, [this, e](const std::string&) { heard.push_back(std::string(ToString(e))); });
    }
    void TearDown() override {
        network.reset();
        // The opener is set for the whole process, so a recording one left by a test would reach
        // into the next.
        LinkOpener::Set(nullptr);
        EngineTest::TearDown();
    }

    // Initialised, with both kinds loaded.
    void InitAndLoad() {
        // Initialising and loading are answered at the next frame, hence a Step after each stage.
        // The loads wait until the first answer is in.
        network->Initialize();
        Step(1);
        network->LoadBanner(false, BannerPosition::Bottom);
        network->LoadInterstitial(false);
        Step(1);
        // Checks the order as well as the set, then empties the list so that a test sees nothing
        // but its own events.
        ASSERT_EQ(heard, (std::vector<std::string>{"InitSuccess", "BannerReady", "InterstitialReady"}));
        heard.clear();
    }

    // Screen rectangle of a named object under `root`.
    static Rect ScreenRectOf(const std::string& root, const std::string& child) {
        // A missing root or child gives an empty rectangle, so the size checks of the caller fail
        // instead of the test crashing.
        SceneObject* r = World::Find(root);
        if (!r) return {};
        // Objects shown in this very frame have not been laid out yet; without this the corners
        // would be read too early.
        Canvas::UpdateAllLayouts();
        SceneObject* o = r->Find(child);
        if (!o) return {};
        Vec2 c[4];
        o->GetComponent<RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other, lower left and upper right, with y growing
        // upwards. A banner 728 wide centred on 1920 gives x = 596 and width 728.
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }

    std::shared_ptr<HouseAdNetwork> network;
    std::vector<std::string> heard;
};

TEST_F(HouseAdNetworkTest, WithoutPublisherIdInitialisationFails) {
    HouseAdNetwork unnamed(HouseAdSettings{""});
    std::string failure;
    unnamed.Subscribe(AdEvent::InitFail, [&](const std::string& m) { failure = m; });
    unnamed.Initialize();
    // The failure, like other answers, waits for the next frame and never comes inside Initialize.
    EXPECT_TRUE(failure.empty());
    Step(1);
    EXPECT_EQ(failure, "no publisher id in the ad network settings");
    EXPECT_FALSE(unnamed.IsInitialized());
}

TEST_F(HouseAdNetworkTest, BannerSitsAtTheBottomAboveScenesBelowTheFader) {
    InitAndLoad();
    EXPECT_FALSE(network->IsBannerShown()) << "loading never shows by itself";
    network->ShowBanner();
    ASSERT_TRUE(network->IsBannerShown());
    Canvas* canvas = World::Find("HouseBanner")->GetComponent<Canvas>();
    EXPECT_GT(canvas->sortingOrder, 100) << "over every scene";
    EXPECT_LT(canvas->sortingOrder, ParentalGateManager::GATE_CANVAS_ORDER) << "the gate a tap opens shows over it";
    Rect r = ScreenRectOf("HouseBanner", "OnBannerClicked");
    EXPECT_FLOAT_EQ(r.y, 0) << "bottom edge on the screen's bottom";
    // Half of 1920 is 960; half a pixel is allowed for rounding.
    EXPECT_NEAR(r.x + r.width / 2, 960, 0.5) << "centred";
    EXPECT_FLOAT_EQ(r.width, 728) << "the wide banner fits a wide screen";

    network->HideBanner();
    EXPECT_FALSE(network->IsBannerShown());

    // A narrow portrait screen gets the banner that fits.
    Screen::SetSize(640, 1136);
    network->ShowBanner();
    r = ScreenRectOf("HouseBanner", "OnBannerClicked");
    // Nine tenths of 640 is 576, so the 728 wide banner used before cannot pass. The size is
    // chosen anew at the show, not kept from the first one.
    EXPECT_LE(r.width, 640 * 0.9f + 0.5f);
    EXPECT_GE(r.x, 0);
}

TEST_F(HouseAdNetworkTest, InterstitialCoversTheScreenAndItsCloseButtonRaisesClosed) {
    InitAndLoad();
    network->ShowInterstitial();
    EXPECT_TRUE(heard.empty()) << "opened comes at the next frame";
    // The loaded flag drops inside the call, one frame before the opened event.
    EXPECT_FALSE(network->IsInterstitialLoaded());
    Step(1);
    EXPECT_EQ(heard, std::vector<std::string>{"InterstitialOpened"});
    Rect backdrop = ScreenRectOf("HouseInterstitial", "Backdrop");
    EXPECT_FLOAT_EQ(backdrop.width, 1920);
    EXPECT_FLOAT_EQ(backdrop.height, 1080);
    Rect advert = ScreenRectOf("HouseInterstitial", "OnInterstitialClicked");
    EXPECT_FLOAT_EQ(advert.width, 1920) << "the landscape picture on a landscape screen";
    EXPECT_LT(World::Find("HouseInterstitial")->GetComponent<Canvas>()->sortingOrder,
              ParentalGateManager::GATE_CANVAS_ORDER);
    Rect close = ScreenRectOf("HouseInterstitial", "OnInterstitialClosed");
    float scale = World::Find("HouseInterstitial")->GetComponent<Canvas>()->scaleFactor();
    // Dividing by the scale factor gives canvas units, so the button's minimum size of 96 holds
    // whatever the screen's resolution.
    EXPECT_GE(close.width / scale, 96);
    EXPECT_GE(close.height / scale, 96);
    EXPECT_LE(close.x + close.width, 1920);
    EXPECT_LE(close.y + close.height, 1080);
    EXPECT_GT(close.y, 1080 / 2) << "in the top corner";

    World::Find("HouseInterstitial")->Find("OnInterstitialClosed")->GetComponent<ui::Button>()->Press();
    // The one entry is still the opened event from before.
    EXPECT_TRUE(heard.size() == 1) << "closed comes at the next frame";
    Step(1);
    EXPECT_EQ(heard.back(), "InterstitialClose");
    EXPECT_FALSE(network->IsInterstitialShown());
    // The advert's object is removed on closing, not just hidden, so a later show has to build it
    // again.
    EXPECT_EQ(World::Find("HouseInterstitial"), nullptr);
    EXPECT_FALSE(network->IsInterstitialLoaded()) << "a closed advert must be loaded again";

    // Portrait screens get the portrait picture.
    Screen::SetSize(1080, 1920);
    network->LoadInterstitial(false);
    Step(1);
    network->ShowInterstitial();
    advert = ScreenRectOf("HouseInterstitial", "OnInterstitialClicked");
    EXPECT_FLOAT_EQ(advert.height, 1920);

    // The next one may load while this one is on screen, and stays loaded.
    network->LoadInterstitial(false);
    Step(1);
    EXPECT_TRUE(network->IsInterstitialLoaded());
    network->ShowInterstitial();
    // If this second show went through, it would use up the advert that has just been loaded and
    // the flag would be false.
    EXPECT_TRUE(network->IsInterstitialLoaded()) << "one at a time: showing again while shown does nothing";
    network->CloseInterstitial();
    // Closing takes away the advert on screen but not the one waiting. The first close in this
    // test left nothing loaded because no second load had been made.
    EXPECT_TRUE(network->IsInterstitialLoaded());
}

TEST_F(HouseAdNetworkTest, ATapOpensNothingUntilTheGateIsPassed) {
    auto opener = std::make_shared<RecordingLinkOpener>();
    LinkOpener::Set(opener);
    // The answers are kept and not called at once, so the test can look at the state while the
    // gate is still open and then decide how it ends.
    std::vector<std::function<void(bool)>> gates;
    // The adapter initialises and loads the fixture's network itself, which is why InitAndLoad is
    // not called here.
    auto* adapter = KidsAdNetworkAdvertisement::CreateDefault(network);
    ASSERT_NE(adapter, nullptr);
    adapter->m_ShowParentalGate = [&](std::function<void(bool)> answer) { gates.push_back(std::move(answer)); };
    Step(3);  // start-up, initialisation, loads
    ASSERT_TRUE(KidsAdNetworkAdvertisement::m_BannerReady);
    adapter->ShowBanner();
    // Looks the button up again at each tap instead of keeping a pointer to it.
    auto tapBanner = [] {
        World::Find("HouseBanner")->Find("OnBannerClicked")->GetComponent<ui::Button>()->Press();
    };

    tapBanner();
    ASSERT_EQ(gates.size(), 1u) << "a tap asks the gate";
    EXPECT_TRUE(opener->opened.empty());
    gates[0](false);
    EXPECT_TRUE(opener->opened.empty()) << "a failed or closed gate opens nothing";

    tapBanner();
    ASSERT_EQ(gates.size(), 2u);
    gates[1](true);
    // The banner has no link of its own, so the tap leads to the maker's page given in SetUp, and
    // it does so once although the banner was tapped twice.
    EXPECT_EQ(opener->opened, std::vector<std::string>{MAKER});

    // Without any gate to ask, nothing opens.
    adapter->m_ShowParentalGate = nullptr;
    tapBanner();
    // Still the one address from the passed gate: having no gate counts as a refusal, not as a
    // pass.
    EXPECT_EQ(opener->opened.size(), 1u);
}

TEST_F(HouseAdNetworkTest, TheGameGateStandsBetweenAnInterstitialAndItsLink) {
    auto opener = std::make_shared<RecordingLinkOpener>();
    LinkOpener::Set(opener);
    ParentalGateManager* gate = ParentalGateManager::CreateDefault();
    // No gate function is put in here, so the adapter uses its default one, which leads to the
    // game's gate created above.
    ASSERT_NE(KidsAdNetworkAdvertisement::CreateDefault(network), nullptr);
    Step(3);
    ASSERT_TRUE(network->IsInterstitialLoaded());
    network->ShowInterstitial();
    Step(1);
    auto tapAdvert = [] {
        World::Find("HouseInterstitial")->Find("OnInterstitialClicked")->GetComponent<ui::Button>()->Press();
    };
    auto* lock = World::FindObjectOfType<ParentalLock>(true);
    ASSERT_NE(lock, nullptr);

    tapAdvert();
    ASSERT_TRUE(gate->IsShown());
    EXPECT_TRUE(opener->opened.empty());
    // Read after the tap, and read again after the next one, because the number belongs to one
    // showing of the gate.
    std::string digits = lock->m_RandomNumberString;
    // Adding one and wrapping at ten always gives a different digit: 4 becomes 5 and 9 becomes 0.
    lock->OnNumberButtonClicked((digits[0] - '0' + 1) % 10);  // a wrong key fails the gate
    EXPECT_FALSE(gate->IsShown());
    EXPECT_TRUE(opener->opened.empty());

    tapAdvert();
    digits = lock->m_RandomNumberString;
    // The last correct digit passes the gate by itself, and the link opens in the same call, with
    // no Step.
    for (char d : digits) lock->OnNumberButtonClicked(d - '0');
    EXPECT_EQ(opener->opened, std::vector<std::string>{MAKER});
    EXPECT_TRUE(network->IsInterstitialShown()) << "the advert stays until it is closed";
}

TEST_F(HouseAdNetworkTest, ShippedAdvertsLeadToTheMakersPageSettingAndWithoutItToNothing) {
    const HouseAdCatalogue shipped = LoadHouseAdCatalogue(Paths::Asset("ads/house_ads.json"));
    ASSERT_FALSE(shipped.banners.empty());
    // A link in the catalogue would be used instead of the setting, so the shipped adverts must
    // carry none for the checks below to mean anything.
    for (const auto* list : {&shipped.banners, &shipped.interstitials})
        for (const HouseAdvert& a : *list) EXPECT_EQ(a.link, "") << a.image << " carries a link of its own";

    auto opener = std::make_shared<RecordingLinkOpener>();
    LinkOpener::Set(opener);
    // Taps the banner of a configured network; the gate passes.
    auto tapWith = [&](const std::string& overrideText) {
        // Returns how often the gate was asked. The stream is a temporary that closes at the end
        // of its statement, so the file is complete before Config reads it.
        const fs::path file = DataDir() / "override.json";
        std::ofstream(file) << overrideText;
        Config::Load(file);
        // Made after Config::Load, so that the network takes its settings from the override just
        // written.
        auto* adapter = KidsAdNetworkAdvertisement::CreateDefault(KidsAdNetworkAdvertisement::MakeConfiguredSdk());
        EXPECT_NE(adapter, nullptr);
        int gates = 0;
        adapter->m_ShowParentalGate = [&](std::function<void(bool)> answer) {
            ++gates;
            answer(true);
        };
        Step(3);
        adapter->ShowBanner();
        World::Find("HouseBanner")->Find("OnBannerClicked")->GetComponent<ui::Button>()->Press();
        // A second adapter is refused while this one exists, so it is destroyed and a frame is run
        // before the next call. The configuration is put back for the same reason: the next
        // override must start from the shipped values.
        SceneObject::Destroy(adapter->gameObject());
        Step();
        Config::Reset();
        return gates;
    };
    EXPECT_EQ(tapWith("{}"), 1);
    // An empty override leaves the shipped setting alone, so the address opened equals the one
    // read back after the reset.
    ASSERT_EQ(opener->opened, std::vector<std::string>{Config::GetString("about.Corvane")});
    EXPECT_EQ(opener->opened[0], "https://www.corvane.com/");
    // Clearing the setting leaves the banner without a target. It can still be tapped, but there
    // is nothing to ask a parent about, and the list of opened links stays at the one from the
    // first call.
    EXPECT_EQ(tapWith(R"({"about": {"Corvane": ""}})"), 0) << "no link: the tap asks no gate";
    EXPECT_EQ(opener->opened.size(), 1u);
}

}  // namespace
}  // namespace kivvo
