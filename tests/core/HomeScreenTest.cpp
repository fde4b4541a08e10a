// The home room: live elements (idle offsets, taps, boards, door and gallery),
// the parents' button with the gate, and the controller's subscriptions.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/scenes/ShellScenes.h"
#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/LiveElements.h"
#include "core/Loading.h"
#include "core/MainMenuHUDManager.h"
#include "core/PopupRegistry.h"
#include "core/SceneLoadManager.h"
#include "engine/app/Screen.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/AdSdk.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "input/InputManager.h"
#include "mascot/InactiveDetection.h"
#include "parent/ParentalGateManager.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

// Notes the time of each OpenArtGallery event, so tests can measure the delay after a tap. It
// unsubscribes in its destructor, because it lives on a test's stack and the event manager must
// not keep a pointer to it.
struct GalleryHeard : EventListener<OpenArtGallery> {
    std::vector<float> at;
    GalleryHeard() { EventManager::AddListener<OpenArtGallery>(this); }
    ~GalleryHeard() override { EventManager::RemoveListener<OpenArtGallery>(this); }
    void OnEvent(OpenArtGallery) override { at.push_back(Time::time()); }
};

class HomeScreenTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The size is set before the room is built. The window-shape test relies on it when it
        // expects a scale of 1 at the start.
        Screen::SetSize(1920, 1080);
        m_Hooks.emplace();
        // This state is static and would otherwise carry over from the test that ran before.
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        PopupRegistry::Clear();
        analytics = std::make_shared<analytics::RecordingAnalyticsSdk>();
        sdk = std::make_shared<ads::ScriptedAdSdk>();
        AnalyticsManager::CreateDefault(true, analytics);
        AdvertisementManager::CreateDefault();
        KidsAdNetworkAdvertisement::CreateDefault(sdk);
        SceneLoadManager::CreateDefault();
        FadeInFadeOut::CreateDefault();
        Loading::CreateDefault();
        ParentalGateManager::CreateDefault();
        World::RegisterScene(std::string(MAIN_MENU_SCENE), BuildMainMenuScene);
        // An empty scene is enough here, as the tests only need somewhere to leave the home room
        // for.
        World::RegisterScene("ParentalScene", [](Scene&) {});
        Step(3);  // the ad network is ready, as it is after the loading screen
        EnterHome();
    }
    void TearDown() override {
        m_Hooks.reset();
        // Popup callbacks registered by a test capture its locals by reference, so they must be
        // gone before anything can call them again.
        PopupRegistry::Clear();
        EngineTest::TearDown();
    }
    // Loads the room and waits two frames for it to settle. It also serves for coming back: each
    // load builds a new controller, so hud has to be looked up again and a pointer kept from an
    // earlier visit must not be used. A failed ASSERT leaves only this helper, not the calling
    // test.
    void EnterHome() {
        GameDataContainer::CurrentScene = SceneName::MainMenuScene;
        ASSERT_TRUE(World::LoadSceneNow(std::string(MAIN_MENU_SCENE)));
        Step(2);
        hud = World::FindObjectOfType<MainMenuHUDManager>();
        ASSERT_NE(hud, nullptr);
    }
    // Returns the first element of the given type, or null when the room has none.
    LiveElements* Element(LiveElementType type) {
        for (auto* e : World::FindObjectsOfType<LiveElements>())
            if (e->m_ElementType == type) return e;
        return nullptr;
    }
    // A finger tap at the centre of the object's tap area, through the input manager.
    void Tap(SceneObject* o) {
        auto* box = o->GetComponent<BoxCollider2D>();
        ASSERT_NE(box, nullptr) << o->name();
        // A quarter of each of the four corners adds up to their mean. Corners with x at 1, 3, 3
        // and 1 give 0.25 + 0.75 + 0.75 + 0.25 = 2, the middle.
        Vec2 c{};
        for (Vec2 p : box->WorldPoints()) c = c + p * 0.25f;
        Vec3 s = Camera::main()->WorldToScreenPoint({c.x, c.y, 0});
        // The camera counts y upwards from the bottom edge and the finger events downwards from
        // the top. On a 1080 high screen a point at 200 becomes 880.
        const float y = float(Screen::height()) - s.y;
        test::FingerDown(0, s.x, y);
        // Press and release fall in different frames, so the input manager sees two separate
        // states. A Tap therefore moves the clock on by two frames, which the timing checks have
        // to allow for.
        Step(1);
        test::FingerUp(0, s.x, y);
        Step(1);
    }
    // Skips buttons that are inactive or disabled, so the keys of a closed gate give null. Key
    // names carry their argument after a slash, as in OnNumberButtonClicked/7.
    ui::Button* ButtonNamed(const std::string& name) {
        for (auto* b : World::FindObjectsOfType<ui::Button>())
            if (b->gameObject()->name() == name && b->isActiveAndEnabled()) return b;
        return nullptr;
    }
    // False both when there is no input manager and when it is switched off.
    bool InputOn() { return InputManager::Instance() && InputManager::Instance()->enabled(); }
    bool TimerOn() {
        auto* t = World::FindObjectOfType<InactiveDetection>();
        return t && t->IsTracking();
    }
    // Lists the progression events in the order they were sent. An event without the progression01
    // field adds an empty string, so the length still matches the number of events.
    std::vector<std::string> Progressions() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->events)
            if (e.kind == "progression") out.push_back(e.fields.value("progression01", std::string()));
        return out;
    }

    // Optional, so that the hooks go in only after the engine's SetUp and come out before its
    // TearDown.
    std::optional<test::InputHooks> m_Hooks;
    std::shared_ptr<analytics::RecordingAnalyticsSdk> analytics;
    std::shared_ptr<ads::ScriptedAdSdk> sdk;
    MainMenuHUDManager* hud = nullptr;
};

TEST_F(HomeScreenTest, StartingShowsTheBannerEnablesInputAndIdlesEveryElementOutOfStep) {
    EXPECT_TRUE(sdk->IsBannerShown());
    EXPECT_TRUE(InputOn());
    std::set<std::string> types;
    // A set counts a type once however many elements share it, so 8 means eight different types.
    for (auto* e : World::FindObjectsOfType<LiveElements>()) types.insert(std::string(ToString(e->m_ElementType)));
    EXPECT_EQ(types.size(), 8u) << "every row of the element table is in the room";

    // Each element starts idling at its own random moment within its first second.
    std::vector<int> startedAt;
    auto elements = World::FindObjectsOfType<LiveElements>();
    // Holds the frame in which each element was first seen idling, with -1 for not yet.
    std::vector<int> first(elements.size(), -1);
    // Sampling comes before the Step, so frame 0 is the state SetUp left. Frame 62 lies just past
    // one second, which leaves room for an element that starts at the very end of its range.
    for (int f = 0; f <= 62; ++f) {
        for (size_t i = 0; i < elements.size(); ++i) {
            auto entry = elements[i]->m_SkeletonAnimation->state().GetCurrent(0);
            if (first[i] < 0 && entry && entry->name() == elements[i]->m_IdleAnimation) first[i] = f;
        }
        Step(1);
    }
    for (size_t i = 0; i < elements.size(); ++i) EXPECT_GE(first[i], 0) << elements[i]->gameObject()->name();
    // Random moments may coincide, so the test asks only for more than three different frames.
    // Elements idling in step would give one.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 3u) << "the elements idle out of step";
}

TEST_F(HomeScreenTest, ABoardOpensItsPopupOnceUntilItsTapAnimationHasRun) {
    int shown = 0;
    // A counter takes the popup's place, so the test sees each opening without building the popup
    // itself.
    PopupRegistry::Register(PopupRegistry::NORMAL_DRAWING_SELECTION, [&] { ++shown; });
    LiveElements* board = Element(LiveElementType::NormalDrawingBoard);
    ASSERT_NE(board, nullptr);
    // Waits out the random first second, so the board is already idling when it is tapped.
    StepSeconds(1.1f);
    Tap(board->gameObject());
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(sdk->IsBannerShown()) << "the popup covers the room without the banner";
    EXPECT_FALSE(board->IsTapable());
    ASSERT_TRUE(board->m_TrackEntry);
    // The length is read from the running entry, so the test still holds if the animation is made
    // longer or shorter.
    const float length = board->m_TrackEntry->duration();
    EXPECT_EQ(board->m_TrackEntry->name(), board->m_TapAnimation);

    StepSeconds(length / 2);
    Tap(board->gameObject());
    EXPECT_EQ(shown, 1) << "a second tap during the tap animation does nothing";

    // The two halves add up to the full length, and the tap between them adds two frames. The
    // animation is therefore over by now.
    StepSeconds(length / 2);
    EXPECT_TRUE(board->IsTapable());
    EXPECT_EQ(board->m_SkeletonAnimation->state().GetCurrent(0)->name(), board->m_IdleAnimation);
    Tap(board->gameObject());
    EXPECT_EQ(shown, 2);
}

TEST_F(HomeScreenTest, ABoardWhosePopupIsNotThereLogsAndLeavesTheRoomAsItWas) {
    LogCapture log;
    // SetUp cleared the registry and this test registers nothing, so the board asks for a popup
    // that is not there.
    Tap(Element(LiveElementType::ColoringBoard)->gameObject());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No popup named ColoringImageSelectionPopup"));
    EXPECT_TRUE(sdk->IsBannerShown());
    EXPECT_TRUE(InputOn());
}

TEST_F(HomeScreenTest, TheDoorOpensTheGalleryAfter0_35sTheGalleryAtOnce) {
    GalleryHeard heard;
    Tap(Element(LiveElementType::Door)->gameObject());
    // Read when Tap returns, after the frame of the release. The delay is measured from there.
    const float tappedAt = Time::time();
    EXPECT_TRUE(heard.at.empty());
    EXPECT_FALSE(InputOn()) << "input waits for the gallery";
    EXPECT_FALSE(sdk->IsBannerShown());
    StepSeconds(0.5f);
    ASSERT_EQ(heard.at.size(), 1u);
    // The tolerance is one and a half frames, 0.025 s, because the event can only fire on a frame.
    EXPECT_NEAR(heard.at[0] - tappedAt, 0.35f, 1.5f / 60) << "the door's delay";

    // While the camera pans to the wall the room takes no tap, even with its input on.
    InputManager::Instance()->Enable(true);
    Tap(Element(LiveElementType::ArtGallery)->gameObject());
    EXPECT_EQ(heard.at.size(), 1u) << "a room object tapped during the pan";

    // Reloading the room ends the pan. The listener is not part of the scene and goes on
    // recording, so the next event is its second.
    EnterHome();
    Tap(Element(LiveElementType::ArtGallery)->gameObject());
    ASSERT_EQ(heard.at.size(), 2u);
    EXPECT_NEAR(heard.at[1], Time::time(), 1.5f / 60) << "the gallery itself opens at once";
    const auto sent = Progressions();
    // Two, one for the door and one for the gallery. The tap during the pan must not send a third.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "art-gallery-opned"), 2);
}

TEST_F(HomeScreenTest, FailingOrClosingTheGateRestoresBannerTimerAndInputPassingFadesToParents) {
    ParentalLock* lock = ParentalGateManager::Instance()->m_ParentalLock.Get();
    ASSERT_NE(lock, nullptr);
    // Opens the gate and checks that banner, input and timer are all off, so that finding them on
    // again later proves they were restored. The 30 frames give the gate half a second before a
    // key is pressed.
    auto openGate = [&] {
        ui::Button* parents = ButtonNamed("OnParentalGateClicked");
        ASSERT_NE(parents, nullptr);
        parents->Press();
        EXPECT_TRUE(ParentalGateManager::Instance()->IsShown());
        EXPECT_FALSE(sdk->IsBannerShown());
        EXPECT_FALSE(InputOn());
        EXPECT_FALSE(TimerOn());
        Step(30);
    };
    auto expectRoomBack = [&](const char* how) {
        Step(2);
        EXPECT_TRUE(sdk->IsBannerShown()) << how;
        EXPECT_TRUE(InputOn()) << how;
        EXPECT_TRUE(TimerOn()) << how;
        EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::MainMenuScene) << how;
    };

    openGate();
    const char first = lock->m_RandomNumberString.at(0);
    // One above the first digit, wrapping at ten: 3 gives 4 and 9 gives 0. The result is always a
    // key that exists and never the right one.
    const int wrong = (first - '0' + 1) % 10;
    ButtonNamed("OnNumberButtonClicked/" + std::to_string(wrong))->Press();
    expectRoomBack("after a wrong key");

    openGate();
    ButtonNamed("OnCloseButtonClicked")->Press();
    expectRoomBack("after the close key");

    openGate();
    // The number is read again after this opening, not kept from an earlier one. Copying it also
    // keeps the loop independent of what the key presses do to the lock.
    const std::string digits = lock->m_RandomNumberString;
    for (char d : digits) ButtonNamed(std::string("OnNumberButtonClicked/") + d)->Press();
    // Leaves time for the fade that comes before the change of scene.
    StepSeconds(0.5f);
    EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::ParentalScene);
    EXPECT_EQ(Progressions().back(), "parents-section-opened-from-homescreen");
}

TEST_F(HomeScreenTest, TheRoomFitsEveryWindowShapeAgainWhenTheWindowChanges) {
    SceneObject* world = World::Find("World");
    ASSERT_NE(world, nullptr);
    SceneObject* surround = world->Find("RoomSurround");
    ASSERT_NE(surround, nullptr);
    EXPECT_FLOAT_EQ(world->localScale.x, 1.0f);
    EXPECT_FALSE(surround->activeSelf()) << "the room picture covers a 16:9 screen";
    // The expected scale is the smaller of width / 1920 and height / 1080. For 2048 x 1536 these
    // are about 1.07 and 1.42, so the width decides. The surround is expected wherever the window
    // is not 16:9.
    struct Case {
        int w, h;
        float scale;
        bool surround;
    } cases[] = {{2340, 1080, 1.0f, true}, {2048, 1536, 2048 / 1920.0f, true}, {1280, 720, 1280 / 1920.0f, false},
                 {2560, 1080, 1.0f, true}};
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        Step(1);
        EXPECT_FLOAT_EQ(world->localScale.x, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(surround->activeSelf(), c.surround) << c.w << "x" << c.h;
        // The reference frame's corners (the room's 1920 x 1080 core) stay in view.
        Camera* cam = Camera::main();
        // Two opposite corners are enough for an upright rectangle. They scale with the room: at
        // 1280 x 720 the corner at 9.6 moves to 6.4. Half a pixel is allowed for rounding.
        for (Vec2 corner : {Vec2{-9.6f, -5.4f}, Vec2{9.6f, 5.4f}}) {
            Vec3 p = cam->WorldToScreenPoint({corner.x * c.scale, corner.y * c.scale, 0});
            EXPECT_GE(p.x, -0.5f) << c.w << "x" << c.h;
            EXPECT_LE(p.x, c.w + 0.5f) << c.w << "x" << c.h;
            EXPECT_GE(p.y, -0.5f) << c.w << "x" << c.h;
            EXPECT_LE(p.y, c.h + 0.5f) << c.w << "x" << c.h;
        }
    }
}

TEST_F(HomeScreenTest, ReenteringTheHomeScreenLeavesExactlyOneControllerSubscribed) {
    // The home controller and the kid gallery listen; nothing else in the room.
    const size_t galleryListeners = EventManager::ListenerCount<OpenArtGallery>();
    const size_t fadeListeners = EventManager::ListenerCount<FadeInCompleted>();
    const size_t digitListeners = ParentalGateManager::OnNumberButtonClicked.size();
    EXPECT_TRUE(EventManager::SubscriptionExists<OpenArtGallery>(hud));
    // Two round trips, so a subscription left behind on each visit would add up.
    for (int visit = 0; visit < 2; ++visit) {
        GameDataContainer::CurrentScene = SceneName::ParentalScene;
        ASSERT_TRUE(World::LoadSceneNow("ParentalScene"));
        Step(2);
        // Zero while away shows that the old room unsubscribed when it was unloaded, not merely
        // when the next one replaced it.
        EXPECT_EQ(EventManager::ListenerCount<OpenArtGallery>(), 0u);
        EnterHome();
    }
    EXPECT_EQ(EventManager::ListenerCount<OpenArtGallery>(), galleryListeners);
    EXPECT_EQ(EventManager::ListenerCount<FadeInCompleted>(), fadeListeners);
    EXPECT_EQ(World::FindObjectsOfType<MainMenuHUDManager>().size(), 1u);
    EXPECT_TRUE(EventManager::SubscriptionExists<OpenArtGallery>(hud));
    EXPECT_EQ(ParentalGateManager::OnNumberButtonClicked.size(), digitListeners);
    EXPECT_EQ(World::FindObjectsOfType<InputManager>().size(), 1u) << "the first input manager is kept";
}

}  // namespace
}  // namespace kivvo
