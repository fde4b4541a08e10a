// The about-us panel: closing by the back key and the close button, the page
// view reset at each showing, the link buttons with their configured links,
// and the panel on three screen shapes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Config.h"
#include "engine/storage/FileOperations.h"
#include "parent/AboutUsManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

// Runs the about-us panel against settings written for the test and an opener that only records.
// SetUp has to go in order: screen, input hooks, settings, opener, then the panel and its
// listeners. Both listeners write to one list, and each entry also notes the state at that moment,
// so a comparison of strings proves the order of events as well as their number. Tests show the
// panel, act by key, tap or direct call, let frames pass with Step and compare the lists. A
// derived fixture replaces OpenScreen to repeat this on other screen sizes.
class AboutUsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        OpenScreen();
        hooks = std::make_unique<test::InputHooks>();
        // Links of our own, so the test sees the settings being read.
        auto file = DataDir() / "config.json";
        std::string links;
        // Gives every link name an address ending in its own id, so an opened link shows which
        // button led to it. The comma goes before each entry but the first, as JSON allows none at
        // the end.
        for (int i = 0; i < URL_NAME_COUNT; ++i)
            links += std::string(i ? "," : "") + "\"" + std::string(URLNameName(URLName(i))) +
                     "\": \"https://links.example/" + std::to_string(i) + "\"";
        WriteFileAtomic(file, "{\"about\": {" + links + "}}");
        // Loaded before the panel is built, so the panel finds these links whenever it reads the
        // settings.
        Config::Load(file);
        opener = std::make_shared<RecordingLinkOpener>();
        LinkOpener::Set(opener);

        Canvas* canvas = ui::CreateCanvas("ParentalHUD");
        SceneObject* screen = ui::CreateUIObject("Screen", canvas->gameObject());
        screen->GetComponent<RectTransform>()->Stretch();
        panel = BuildAboutUsPanel(*screen);
        ASSERT_TRUE(panel);
        // Notes whether the panel is still up when the event comes: "closed while shown" means it
        // was raised before hiding.
        closedId = AboutUsManager::OnAboutUsClosed.AddListener([this] {
            heard.push_back(std::string("closed") + (panel->IsShown() ? " while shown" : ""));
        });
        // Notes how many links had been opened so far. "after 0" on a first press means the event
        // came before the link.
        linkId = AboutUsManager::OnAnyLinkClicked.AddListener([this](URLName name) {
            heard.push_back(std::string(URLNameName(name)) + " after " + std::to_string(opener->opened.size()));
        });
        Step();
    }
    void TearDown() override {
        // The events are static and outlive the panel, and the listeners capture this fixture, so
        // they have to be removed before it goes.
        AboutUsManager::OnAboutUsClosed.RemoveListener(closedId);
        AboutUsManager::OnAnyLinkClicked.RemoveListener(linkId);
        LinkOpener::Set(nullptr);
        Config::Reset();
        hooks.reset();
        EngineTest::TearDown();
    }
    virtual void OpenScreen() {}

    ui::HorizontalScrollSnap* Snap() const { return panel->m_HorizontalScrollSnap.Get(); }
    SceneObject* Named(const std::string& name) const {
        // The first object with the name wins, and null comes back if there is none. The link
        // buttons carry their id in the name, which keeps them apart.
        for (auto* rt : World::FindObjectsOfType<RectTransform>(true))
            if (rt->gameObject()->name() == name) return rt->gameObject();
        return nullptr;
    }
    // A finger tap at the centre of a named object.
    void TapOn(const std::string& name) {
        SceneObject* o = Named(name);
        ASSERT_TRUE(o) << name;
        Vec2 c[4];
        o->GetComponent<RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other, so their average is the centre. World y grows
        // upwards and finger y downwards, hence the flip: on a screen 1080 high, a centre at 300
        // is touched at 780.
        float x = (c[0].x + c[2].x) / 2, y = float(Screen::height()) - (c[0].y + c[2].y) / 2;
        // Press and release get a frame each, so the panel sees them one after the other.
        test::FingerDown(0, x, y);
        Step();
        test::FingerUp(0, x, y);
        Step();
    }

    std::unique_ptr<test::InputHooks> hooks;
    std::shared_ptr<RecordingLinkOpener> opener;
    AboutUsManager* panel = nullptr;
    std::vector<std::string> heard;
    int closedId = 0, linkId = 0;
};

TEST_F(AboutUsTest, BackKeyAndCloseButtonRaiseClosedOnceThenHide) {
    enum class Way { BackKey, CloseButton, CloseTwice };
    struct Case {
        const char* what;
        Way way;
    };
    const Case cases[] = {
        {"back key released", Way::BackKey},
        {"close button tapped", Way::CloseButton},
        {"Close twice in one frame", Way::CloseTwice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        panel->Show();
        Step();
        ASSERT_TRUE(panel->IsShown());
        switch (c.way) {
            case Way::BackKey:
                test::PushKey(SDLK_ESCAPE, true);
                Step();
                EXPECT_TRUE(heard.empty()) << "a key held down closes nothing yet";
                test::PushKey(SDLK_ESCAPE, false);
                Step();
                break;
            case Way::CloseButton: TapOn("Close"); break;
            case Way::CloseTwice:
                // Both calls come before the next frame, and the list below must still hold a
                // single entry.
                panel->Close();
                EXPECT_TRUE(panel->ClosedThisFrame()) << "the screen below can tell";
                panel->Close();
                Step();
                break;
        }
        EXPECT_EQ(heard, std::vector<std::string>{"closed while shown"}) << "raised once, before hiding";
        EXPECT_FALSE(panel->IsShown());
        // ClosedThisFrame lasts for the frame of the closing only; one more frame and it is false
        // again.
        Step();
        EXPECT_FALSE(panel->ClosedThisFrame());

        // The panel is hidden by now. A full key press and a direct Close must leave the count at
        // the one event from before.
        test::PushKey(SDLK_ESCAPE, true);
        Step();
        test::PushKey(SDLK_ESCAPE, false);
        Step();
        panel->Close();
        EXPECT_EQ(heard.size(), 1u) << "a hidden panel stays quiet";
    }
}

TEST_F(AboutUsTest, EachShowingStartsOnTheFirstPage) {
    EXPECT_FALSE(panel->IsShown()) << "built hidden";
    panel->Show();
    Step();
    panel->Hide();
    Step();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(heard.empty()) << "hiding is no closing";
    // Shows the panel through the AboutUs component, as its opening button would, instead of
    // calling Show directly.
    auto* about = ui::CreateUIObject("OnAboutUs", panel->gameObject()->parent())->AddComponent<AboutUs>();
    about->m_AboutUsManager = panel;
    about->OnAboutUs();
    Step();
    ASSERT_TRUE(panel->IsShown());
    EXPECT_EQ(Snap()->PageCount(), 3);

    Snap()->GoToScreen(2);
    // Half a second is enough for the glide to page index 2 to end, so the next showing has
    // something to reset.
    StepSeconds(0.5f);
    ASSERT_EQ(Snap()->CurrentPage(), 2);
    panel->Close();
    Step();
    about->OnAboutUs();
    EXPECT_FLOAT_EQ(Snap()->ScrollPosition(), 0) << "reset as it shows, not one glide later";
    EXPECT_EQ(Snap()->CurrentPage(), 0);

    // Hidden in the middle of a glide: the next showing still starts on page 1.
    Step();
    Snap()->GoToScreen(1);
    // Three frames leave the glide unfinished when the panel closes.
    Step(3);
    panel->Close();
    Step();
    about->OnAboutUs();
    Step();
    EXPECT_FLOAT_EQ(Snap()->ScrollPosition(), 0);
    // Time enough for a whole glide, so one that resumed would show up as a position other than 0.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Snap()->ScrollPosition(), 0) << "the glide cut short by hiding does not resume";
}

TEST_F(AboutUsTest, LinkButtonsRaiseTheirNameThenOpenTheConfiguredLink) {
    panel->Show();
    Step();
    // The first page's button by a real tap; the others are on pages out of view.
    TapOn("OnYTButtonClicked/5");
    EXPECT_EQ(heard, std::vector<std::string>{"KivvoYoutube after 0"}) << "the event comes before the link opens";
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://links.example/5"});

    std::vector<std::string> expectedHeard, expectedOpened;
    heard.clear();
    opener->opened.clear();
    for (int id = 0; id < URL_NAME_COUNT; ++id) {
        SceneObject* o = Named("OnYTButtonClicked/" + std::to_string(id));
        ASSERT_TRUE(o) << "a button for every link";
        o->GetComponent<ui::Button>()->Press();
        // Each press adds one opened link, so button 3 is heard when three are already open:
        // "after 3".
        expectedHeard.push_back(std::string(URLNameName(URLName(id))) + " after " + std::to_string(id));
        expectedOpened.push_back("https://links.example/" + std::to_string(id));
    }
    EXPECT_EQ(heard, expectedHeard);
    EXPECT_EQ(opener->opened, expectedOpened);
}

TEST_F(AboutUsTest, AnIdOutsideTheListIsLoggedAndOpensNothing) {
    LogCapture log;
    // Valid ids run from 0 to URL_NAME_COUNT - 1. The cases are the value just below, the one just
    // above and one far off.
    for (int id : {-1, URL_NAME_COUNT, 1000}) {
        panel->OnYTButtonClicked(id);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no link with id " + std::to_string(id)));
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(opener->opened.empty());

    // A link that is not a web address raises the event, and the opener refuses it.
    panel->m_URLSettings[2].Link = "javascript:alert(1)";
    panel->OnYTButtonClicked(2);
    EXPECT_EQ(heard, std::vector<std::string>{"SavendiYouTube after 0"});
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_EQ(opener->refused, 1);
}

// The panel on the usual screen, a wide phone and a tablet: every part stays on
// screen and a swipe reaches the other pages. KIVVO_SCREENSHOT_DIR keeps the pictures.
class AboutUsScreenTest : public AboutUsTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void OpenScreen() override {
        RendererOptions o;
        o.width = GetParam().first;
        // Runs from SetUp before the canvas exists, so the panel is laid out for this size from
        // the start.
        o.height = GetParam().second;
        ASSERT_TRUE(Renderer::Open(o));
    }
    void TearDown() override {
        // The panel and its scene go first, and the renderer is closed after them.
        AboutUsTest::TearDown();
        Renderer::Close();
    }
    void Shot(const std::string& what) {
        // The frame is drawn even when no picture is kept, so drawing the panel is part of every
        // run.
        Renderer::RenderFrame();
        if (const char* dir = std::getenv("KIVVO_SCREENSHOT_DIR"))
            Renderer::SaveScreenshot(std::string(dir) + "/aboutus-" + what + "-" + std::to_string(GetParam().first) +
                                     "x" + std::to_string(GetParam().second) + ".png");
    }
};

TEST_P(AboutUsScreenTest, PanelFitsTheScreenAndSwipesThroughItsPages) {
    auto [w, h] = GetParam();
    panel->Show();
    Step();
    Shot("page1");
    std::vector<std::string> parts{"Panel", "Close", "HorizontalScrollSnap", "Pagination", "PageDot/0", "PageDot/2",
                                   "OnYTButtonClicked/5"};
    for (const std::string& name : parts) {
        Vec2 c[4];
        Named(name)->GetComponent<RectTransform>()->GetWorldCorners(c);
        for (Vec2 p : c) EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << name << " leaves the screen";
    }

    for (int page = 1; page <= 2; ++page) {
        Vec2 c[4];
        Named("HorizontalScrollSnap")->GetComponent<RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 1 are the two ends of the left edge, so this is the middle height of the
        // view, flipped for finger input.
        float y = float(h) - (c[0].y + c[1].y) / 2;
        // The finger goes left from 80% to 60% of the view's width. For a view from 100 to 1100
        // that is 900 to 700.
        float x0 = c[0].x + (c[2].x - c[0].x) * 0.8f, x1 = c[0].x + (c[2].x - c[0].x) * 0.6f;
        test::FingerDown(0, x0, y);
        Step();
        // Four equal moves, one per frame, each a twentieth of the view's width.
        for (int i = 1; i <= 4; ++i) {
            test::FingerMove(0, x0 + (x1 - x0) * float(i) / 4, y);
            Step();
        }
        test::FingerUp(0, x1, y);
        Step();
        // Lets the view settle on its page before the page is read and the picture taken.
        StepSeconds(0.5f);
        EXPECT_EQ(Snap()->CurrentPage(), page) << "a quick swipe turns one page";
        Shot("page" + std::to_string(page + 1));
    }
    // The last page's buttons are on screen and in the view now.
    for (const char* name : {"OnYTButtonClicked/4", "OnYTButtonClicked/6"}) {
        Vec2 c[4];
        Named(name)->GetComponent<RectTransform>()->GetWorldCorners(c);
        for (Vec2 p : c) EXPECT_TRUE(p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) << name << " leaves the screen";
    }
    // A real tap, which lands only if the swipes have brought the button under the finger.
    TapOn("OnYTButtonClicked/6");
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://links.example/6"});
}

INSTANTIATE_TEST_SUITE_P(Shapes, AboutUsScreenTest,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{2048, 1536}));

}  // namespace
}  // namespace kivvo
