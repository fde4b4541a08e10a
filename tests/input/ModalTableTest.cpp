// Modal layers over the home room, one table: for each modal (interstitial,
// banner gate, home gate, parents' gate in the gallery, message box, each
// page popup, the gallery viewer, the loading indicator, a fade) and each
// tappable object under it, a real finger tap changes nothing beneath; the
// back key closes the topmost layer only. Also the router's own order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes/ShellScenes.h"
#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/PopupRegistry.h"
#include "core/SceneLoadManager.h"
#include "drawing/coloring/ColoringImageSelectionPopup.h"
#include "drawing/free/NormalDrawingSelection.h"
#include "drawing/neon/NeonDrawingSelection.h"
#include "engine/app/ObjectLookup.h"
#include "engine/app/Screen.h"
#include "engine/input/InputRouter.h"
#include "engine/object/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "gallery/KidFrame.h"
#include "parent/CommonMessageBoxManager.h"
#include "parent/ParentalGateManager.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"
#include "services/KidsAdNetworkAdvertisement.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

struct GalleryHeard : EventListener<OpenArtGallery> {
    int count = 0;
    GalleryHeard() { EventManager::AddListener<OpenArtGallery>(this); }
    ~GalleryHeard() override { EventManager::RemoveListener<OpenArtGallery>(this); }
    void OnEvent(OpenArtGallery) override { ++count; }
};

// What a screen that shows a box does: any press hides it.
struct BoxCloser : ICommonMessageEvents {
    void OnYesRateAllowOKTriggered(MessageBoxTye kind, ButtonType) override { Hide(kind); }
    void OnNoCancelDontAllowTriggered(MessageBoxTye kind, ButtonType) override { Hide(kind); }
    void OnLaterTriggered(MessageBoxTye kind, ButtonType) override { Hide(kind); }
    void OnCloseTriggered(MessageBoxTye kind, ButtonType) override { Hide(kind); }
    static void Hide(MessageBoxTye kind) { CommonMessageBoxManager::Instance()->HideMessageBox(kind); }
};

class ModalTableTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        links = std::make_shared<RecordingLinkOpener>();
        LinkOpener::Set(links);
    }
    void TearDown() override {
        Close();
        LinkOpener::Set(nullptr);
        EngineTest::TearDown();
    }

    // A fresh run: the process's services, then the home room once the adverts are ready.
    void Boot() {
        Close();
        World::Reset();
        InputRouter::Reset();
        Screen::SetSize(1920, 1080);
        m_Hooks.emplace();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        PopupRegistry::Clear();
        AnalyticsManager::CreateDefault(false, std::make_shared<analytics::RecordingAnalyticsSdk>());
        network = std::make_shared<ads::HouseAdNetwork>(ads::HouseAdSettings{"kivvo-house-0001"});
        AdvertisementManager::CreateDefault();
        KidsAdNetworkAdvertisement::CreateDefault(network);
        SceneLoadManager::CreateDefault();
        FadeInFadeOut::CreateDefault();
        Loading::CreateDefault();
        ParentalGateManager::CreateDefault();
        CommonMessageBoxManager::CreateDefault()->AddIMessageEvent(&boxCloser);
        NormalDrawingSelection::CreateDefault();
        NeonDrawingSelection::CreateDefault();
        ColoringImageSelectionPopup::CreateDefault();
        World::RegisterScene("MainMenuScene", BuildMainMenuScene);
        for (const char* s : {"ParentalScene", "ParentsArtGallery", "NormalColorDrawing", "NeonColorDrawing",
                              "NormalColoringImage"})
            World::RegisterScene(s, [](Scene&) {});
        heard.emplace();
        Step(3);
        GameDataContainer::CurrentScene = SceneName::MainMenuScene;
        ASSERT_TRUE(World::LoadSceneNow("MainMenuScene"));
        StepSeconds(1.0f);
        ASSERT_TRUE(network->IsBannerShown());
        ASSERT_TRUE(InputRouter::SceneTakesInput()) << InputRouter::TopName();
    }
    void Close() {
        heard.reset();
        m_Hooks.reset();
        network.reset();
        PopupRegistry::Clear();
    }

    // The centre of an object in window pixels (top-left origin): its collider's
    // for a room object, its rectangle's for an interface one.
    static bool WindowCentre(SceneObject* o, Vec2& at) {
        if (auto* box = o->GetComponent<BoxCollider2D>()) {
            Vec2 c{};
            for (Vec2 p : box->WorldPoints()) c = c + p * 0.25f;
            Vec3 s = Camera::main()->WorldToScreenPoint({c.x, c.y, 0});
            at = {s.x, float(Screen::height()) - s.y};
            return true;
        }
        if (auto* rt = o->GetComponent<RectTransform>()) {
            Canvas::UpdateAllLayouts();
            Vec2 c[4];
            rt->GetWorldCorners(c);
            Vec2 m = (c[0] + c[2]) * 0.5f;
            at = {m.x, float(Screen::height()) - m.y};
            return true;
        }
        return false;
    }
    static SceneObject* Named(const std::string& name) {
        std::vector<SceneObject*> all = ObjectLookup::FindAll(name);
        return all.empty() ? nullptr : all.front();
    }
    void TapAt(Vec2 at) {
        test::FingerDown(0, at.x, at.y);
        Step(1);
        test::FingerUp(0, at.x, at.y);
        Step(1);
    }
    void Tap(const std::string& name) {
        SceneObject* o = Named(name);
        ASSERT_NE(o, nullptr) << name;
        Vec2 at;
        ASSERT_TRUE(WindowCentre(o, at)) << name;
        TapAt(at);
    }
    void Escape() {
        test::PushKey(SDLK_ESCAPE, true);
        Step(1);
        test::PushKey(SDLK_ESCAPE, false);
        Step(1);
    }
    void OpenGallery() {
        Tap("ArtGallery");
        StepSeconds(6.0f);  // the pan, then the wall fills behind the loading indicator
        ASSERT_TRUE(GameDataContainer::IsArtGalleryOpened);
        ASSERT_TRUE(InputRouter::SceneTakesInput()) << InputRouter::TopName();
    }
    void PassGate() {
        ParentalLock* lock = World::FindObjectOfType<ParentalLock>(true);
        ASSERT_NE(lock, nullptr);
        for (char d : std::string(lock->m_RandomNumberString)) lock->OnNumberButtonClicked(d - '0');
    }

    // What a tap could change, in one line. Without the gate for the modals
    // whose own picture asks it (a tap on an advert is meant to).
    std::string State(bool withGate = true) const {
        auto on = [](bool b) { return b ? "1" : "0"; };
        std::string s = std::string("scene ") + std::string(ToString(GameDataContainer::CurrentScene));
        s += std::string(" free ") + on(NormalDrawingSelection::Instance()->IsShown());
        s += std::string(" neon ") + on(NeonDrawingSelection::Instance()->IsShown());
        s += std::string(" colouring ") + on(ColoringImageSelectionPopup::Instance()->IsShown());
        if (withGate) s += std::string(" gate ") + on(ParentalGateManager::Instance()->IsShown());
        s += std::string(" box ") + MessageBoxTyeName(CommonMessageBoxManager::Instance()->m_CurrentMessageBox);
        s += std::string(" advert ") + on(network && network->IsInterstitialShown());
        s += std::string(" banner ") + on(network && network->IsBannerShown());
        s += std::string(" loading ") + on(Loading::Instance()->IsShown());
        DrawingImageFullScreen* viewer = DrawingImageFullScreen::Instance();
        s += std::string(" viewer ") + on(viewer && viewer->IsShown());
        s += " gallery " + std::to_string(heard ? heard->count : -1) + on(GameDataContainer::IsArtGalleryOpened);
        s += " links " + std::to_string(links->opened.size());
        for (const std::string& l : InputRouter::Describe())
            if (withGate || l.rfind("Gate:", 0) != 0) s += " [" + l + "]";
        return s;
    }

    // The modal's own control at a window point (a tap there is meant to act on the modal).
    static bool OwnControlAt(Vec2 at) {
        PointerEventData e;
        e.position = test::ScreenOf(at.x, at.y);
        std::vector<RaycastResult> hits;
        EventSystem::RaycastAll(e, hits);
        return !hits.empty() && ExecuteEvents::GetEventHandler<IPointerClickHandler>(hits.front().gameObject.Get());
    }

    std::shared_ptr<ads::HouseAdNetwork> network;
    std::shared_ptr<RecordingLinkOpener> links;
    BoxCloser boxCloser;
    std::optional<GalleryHeard> heard;
    std::optional<test::InputHooks> m_Hooks;
};

const std::vector<std::string> ROOM = {"NormalDrawingBoard", "NeonBoard", "ColoringBoard", "Door", "ArtGallery",
                                       "KivvoHome", "OnParentalGateClicked", "OnBannerClicked"};
const std::vector<std::string> WALL = {"OnBack", "OnParentsArtGallery", "YouTubeButton"};

struct Modal {
    std::string name;
    bool inGallery = false;
    // Brings the modal up (the fixture has booted; the gallery is open when inGallery).
    std::function<void(ModalTableTest&)> open;
    // True while it is up.
    std::function<bool()> isUp;
    // The back key takes it down (the fader and the indicator only swallow the key).
    bool closedByBack = true;
    // A tap anywhere on it asks the parental gate (a full-screen advert).
    bool asksTheGate = false;
};

class ModalTable : public ModalTableTest {
public:
    using ModalTableTest::Tap;
    using ModalTableTest::PassGate;
    LoadingHandle loading;

    std::vector<Modal> Modals() {
        auto gateUp = [] { return ParentalGateManager::Instance()->IsShown(); };
        return {
            {"interstitial", false,
             [](ModalTableTest&) { AdvertisementManager::Instance()->ShowInterstitial(); },
             [this] { return network->IsInterstitialShown(); }, true, true},
            {"banner gate", false, [](ModalTableTest&) {}, gateUp},
            {"home gate", false, [](ModalTableTest&) {}, gateUp},
            {"gallery gate", true, [](ModalTableTest&) {}, gateUp},
            {"message box", false,
             [](ModalTableTest&) {
                 CommonMessageBoxManager::Instance()->ShowMessageBox(MessageBoxTye::OK, "Saved!");
             },
             [] { return CommonMessageBoxManager::Instance()->m_CurrentMessageBox != MessageBoxTye::None; }},
            {"free drawing popup", false, [](ModalTableTest&) {},
             [] { return NormalDrawingSelection::Instance()->IsShown(); }},
            {"neon popup", false, [](ModalTableTest&) {}, [] { return NeonDrawingSelection::Instance()->IsShown(); }},
            {"colouring popup", false, [](ModalTableTest&) {},
             [] { return ColoringImageSelectionPopup::Instance()->IsShown(); }},
            {"gallery viewer", true, [](ModalTableTest&) { DrawingImageFullScreen::Instance()->Show(); },
             [] { return DrawingImageFullScreen::Instance()->IsShown(); }},
            {"loading indicator", false, [this](ModalTableTest&) { loading = Loading::Instance()->Show(); },
             [] { return Loading::Instance()->IsShown(); }, false},
            {"fade after the home gate", false, [](ModalTableTest&) {},
             [] { return FadeInFadeOut::Instance()->IsBlockingInput(); }, false},
        };
    }

    // Opens `m` the way a child would where there is a way.
    void Open(const Modal& m) {
        loading.reset();
        Boot();
        if (m.inGallery) OpenGallery();
        if (m.name == "banner gate") Tap("OnBannerClicked");
        else if (m.name == "home gate" || m.name == "fade after the home gate") Tap("OnParentalGateClicked");
        else if (m.name == "gallery gate") Tap("OnParentsArtGallery");
        else if (m.name == "free drawing popup") Tap("NormalDrawingBoard");
        else if (m.name == "neon popup") Tap("NeonBoard");
        else if (m.name == "colouring popup") Tap("ColoringBoard");
        m.open(*this);
        if (m.name == "fade after the home gate") {
            StepSeconds(0.5f);
            PassGate();
            Step(1);
        } else {
            StepSeconds(0.5f);  // popups and boxes grow in
        }
        ASSERT_TRUE(m.isUp()) << m.name;
    }
};

TEST_F(ModalTable, ATapUnderAModalChangesNothingAndTheBackKeyClosesOnlyIt) {
    for (const Modal& m : Modals()) {
        SCOPED_TRACE(m.name);
        const bool fade = !m.closedByBack && m.name != "loading indicator";
        // A fade is over in 0.15 s: one tap per run, against a run without one.
        std::string untouched;
        if (fade) {
            Open(m);
            Step(2);
            StepSeconds(0.6f);
            untouched = State();
        }
        Open(m);
        if (!fade) untouched = State(!m.asksTheGate);
        int tried = 0;
        for (const std::string& object : m.inGallery ? WALL : ROOM) {
            SCOPED_TRACE(object);
            if (fade && tried > 0) Open(m);
            SceneObject* o = Named(object);
            Vec2 at;
            // Not on screen under this modal (the banner hides for a gate), or
            // under one of the modal's own keys: nothing beneath to try there.
            if (!o || !WindowCentre(o, at) || (!m.asksTheGate && OwnControlAt(at))) continue;
            ++tried;
            TapAt(at);
            StepSeconds(0.6f);  // past the door's delay
            EXPECT_EQ(State(!m.asksTheGate), untouched);
        }
        EXPECT_GE(tried, m.inGallery ? 2 : 3) << "objects tried under it";

        // The back key: the modal goes (or, for the fader and the indicator,
        // stays and swallows it); nothing beneath answers it.
        Open(m);
        const std::vector<std::string> layersBefore = InputRouter::Describe();
        Escape();
        StepSeconds(0.5f);
        if (m.closedByBack) {
            EXPECT_FALSE(m.isUp());
            EXPECT_TRUE(InputRouter::SceneTakesInput()) << "only one layer closed: " << InputRouter::TopName();
            EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::MainMenuScene);
            EXPECT_EQ(heard->count, m.inGallery ? 1 : 0) << "the room did not hear the key";
        } else if (!fade) {
            EXPECT_TRUE(m.isUp());
            EXPECT_EQ(InputRouter::Describe(), layersBefore);
        } else {
            EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::ParentalScene) << "the fade goes on where it went";
            EXPECT_FALSE(NormalDrawingSelection::Instance()->IsShown());
        }
    }
}

TEST_F(ModalTable, TheBackKeyClosesTheTopmostOfTwoLayersOnly) {
    Open(Modals()[7]);  // the colouring popup
    CommonMessageBoxManager::Instance()->ShowMessageBox(MessageBoxTye::OK, "Saved!");
    StepSeconds(0.5f);
    Escape();
    EXPECT_EQ(CommonMessageBoxManager::Instance()->m_CurrentMessageBox, MessageBoxTye::None);
    EXPECT_TRUE(ColoringImageSelectionPopup::Instance()->IsShown()) << "the popup under the box stays";
    Escape();
    EXPECT_FALSE(ColoringImageSelectionPopup::Instance()->IsShown());
    EXPECT_TRUE(InputRouter::SceneTakesInput());
}

TEST_F(ModalTable, ThePanToTheGalleryAndTheDoorBeforeItTakeNoTap) {
    // The door, then the parents' button within its 0.35 s, then during the pan.
    for (float after : {0.1f, 0.3f, 0.8f}) {
        SCOPED_TRACE(after);
        Boot();
        Tap("Door");
        StepSeconds(after);
        Tap("OnParentalGateClicked");
        StepSeconds(2.0f);
        EXPECT_FALSE(ParentalGateManager::Instance()->IsShown()) << "no gate opens while the room is leaving";
        EXPECT_FALSE(network->IsBannerShown()) << "no banner over the gallery";
    }
}

// The router by itself: the order of kinds, who takes hits, and the back key.
TEST_F(ModalTableTest, LayersStackByKindAndOnlyTheTopOneHearsTheBackKey) {
    test::InputHooks hooks;
    SceneObject* popupRoot = SceneObject::Create("popup");
    SceneObject* inside = SceneObject::Create("button", popupRoot);
    SceneObject* scene = SceneObject::Create("scene object");
    std::vector<std::string> backs;
    LayerHandle popup = InputRouter::Push(InputLayer::Popup, popupRoot, [&] { backs.push_back("popup"); });
    LayerHandle box = InputRouter::Push(InputLayer::MessageBox, nullptr, [&] { backs.push_back("box"); }, "box");
    // A popup that comes up later still lies under the box.
    LayerHandle later = InputRouter::Push(InputLayer::Popup, nullptr, {}, "later popup");
    EXPECT_EQ(InputRouter::Describe(),
              (std::vector<std::string>{"Popup:popup", "Popup:later popup", "MessageBox:box"}));
    EXPECT_FALSE(InputRouter::SceneTakesInput());
    EXPECT_FALSE(InputRouter::Accepts(scene));

    Escape();
    EXPECT_EQ(backs, std::vector<std::string>{"box"});
    box.Reset();
    later.Reset();
    EXPECT_TRUE(InputRouter::Accepts(inside));
    EXPECT_FALSE(InputRouter::Accepts(scene));
    Escape();
    EXPECT_EQ(backs, (std::vector<std::string>{"box", "popup"}));
    EXPECT_FALSE(InputRouter::SceneBackKeyUp()) << "the popup was up when the key came";

    popup.Reset();
    {
        LayerHandle transition = InputRouter::BeginTransition();
        Escape();
        EXPECT_FALSE(InputRouter::SceneBackKeyUp()) << "a transition swallows the key";
    }
    Escape();
    EXPECT_TRUE(InputRouter::SceneBackKeyUp());
    EXPECT_TRUE(InputRouter::Accepts(scene));

    // A layer tied to an object goes with it.
    SceneObject* panel = SceneObject::Create("panel");
    ModalLayer::Attach(panel, InputLayer::Gate);
    EXPECT_EQ(InputRouter::TopLayer(), InputLayer::Gate);
    panel->SetActive(false);
    EXPECT_TRUE(InputRouter::SceneTakesInput());
    panel->SetActive(true);
    SceneObject::Destroy(panel);
    Step(1);
    EXPECT_TRUE(InputRouter::SceneTakesInput());
}

}  // namespace
}  // namespace kivvo
