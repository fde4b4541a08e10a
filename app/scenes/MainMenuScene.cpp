// The home room: the painted room with its live elements at their places,
// scaled for the screen by MultiResolution, the parents' button, the touch
// input manager and the home screen controller.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes/ShellScenes.h"
#include "core/Constants.h"
#include "core/LiveElements.h"
#include "core/MainMenuHUDManager.h"
#include "core/MultiResolution.h"
#include "core/PopupRegistry.h"
#include "drawing/free/NormalDrawingSelection.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "gallery/KidArtGallery.h"
#include "input/InputManager.h"
#include "mascot/InactiveDetection.h"
#include "mascot/KivvoHome.h"

namespace kivvo {
namespace {

constexpr float PIXELS_PER_UNIT = 100;
constexpr const char* LIVE_ELEMENTS_TABLE = "skeletons/live_elements.json";
constexpr Color WALL{1.0f, 0.945f, 0.78f, 1};

struct RoomLayout {
    Vec2 roomSize{2048, 1152};
    Vec2 kivvoRoomPosition{880, 152};
    struct Element {
        LiveElementType type = LiveElementType::None;
        std::string skeleton, idle, tap;
        Vec2 roomPosition;
    };
    std::vector<Element> elements;
};

// The room's set-up from its JSON file; elements with an unknown type or
// missing fields are skipped with a log line.
RoomLayout ReadLayout() {
    RoomLayout layout;
    std::string text;
    if (!ReadFile(Paths::Asset(LIVE_ELEMENTS_TABLE), text)) {
        Log::Errorf("Home room: cannot read {}", LIVE_ELEMENTS_TABLE);
        return layout;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    // A field of another type reads as missing (a wrong type would otherwise throw).
    auto textField = [](const nlohmann::json& e, const char* key) {
        auto it = e.find(key);
        return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto vec2 = [](const nlohmann::json& j, Vec2 fallback) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
        return Vec2{j[0].get<float>(), j[1].get<float>()};
    };
    if (!doc.is_object()) {
        Log::Errorf("Home room: {} is not a JSON object", LIVE_ELEMENTS_TABLE);
        return layout;
    }
    layout.roomSize = vec2(doc.value("roomSize", nlohmann::json()), layout.roomSize);
    layout.kivvoRoomPosition = vec2(doc.value("kivvoRoomPosition", nlohmann::json()), layout.kivvoRoomPosition);
    for (const auto& e : doc.value("m_LiveElements", nlohmann::json::array())) {
        if (!e.is_object()) continue;
        auto type = LiveElementTypeFromString(textField(e, "m_ElementType"));
        RoomLayout::Element el;
        el.skeleton = textField(e, "skeleton");
        el.idle = textField(e, "m_IdleAnimation");
        el.tap = textField(e, "m_TapAnimation");
        el.roomPosition = vec2(e.value("roomPosition", nlohmann::json()), {-1, -1});
        if (!type || el.skeleton.empty() || el.roomPosition.x < 0) {
            Log::Warningf("Home room: an element of {} is incomplete; skipped", LIVE_ELEMENTS_TABLE);
            continue;
        }
        el.type = *type;
        layout.elements.push_back(std::move(el));
    }
    return layout;
}

// Room pixels (from the picture's bottom-left) → the world object's local units.
// Nearer objects (lower in the room) get a smaller z, so the input manager's
// ray reaches them first where two overlap, and a higher drawing order.
Vec3 RoomToWorld(const RoomLayout& layout, Vec2 p) {
    return {(p.x - layout.roomSize.x / 2) / PIXELS_PER_UNIT, (p.y - layout.roomSize.y / 2) / PIXELS_PER_UNIT,
            p.y / 1000.0f};
}
int DrawOrderFor(Vec2 roomPosition) { return 2000 - int(roomPosition.y); }

// A tap area over the skeleton's layout bounds.
void AddTapArea(SceneObject* o, const SkeletonAnimation& anim) {
    const SkeletonData* data = anim.skeletonData();
    if (!data) return;
    auto* box = o->AddComponent<BoxCollider2D>();
    const Rect b = data->bounds();
    box->size = Vec2{b.width, b.height} / PIXELS_PER_UNIT;
    box->offset = Vec2{b.x + b.width / 2, b.y + b.height / 2} / PIXELS_PER_UNIT;
}

SpriteRenderer* AddPicture(SceneObject* parent, const std::string& name, const std::string& picture, int order) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Whole(Texture::LoadAsset(picture), PIXELS_PER_UNIT);
    sprite->sortingOrder = order;
    return sprite;
}

// Keeps the room fitted to the screen's shape: screens wider than the
// reference fit its height, narrower ones its width, so the whole reference
// frame of the room is always in view; the surround picture is drawn only
// where the room picture leaves the view uncovered; the parents' corner
// follows the scale. Runs once at start and again whenever the window changes
// shape (after MultiResolution's own pass, which it corrects).
class RoomFit : public Component, public IScreenShapeListener {
public:
    Handle<MultiResolution> m_MultiResolution;
    Handle<SceneObject> m_Surround;
    Handle<SceneObject> m_Corner;
    Vec2 m_RoomSize{2048, 1152};

    static MultiResolution::Match MatchFor(const MultiResolution& m) {
        const float aspect = float(Screen::width()) / float(std::max(1, Screen::height()));
        return aspect > m.m_RefrenceResolution.x / m.m_RefrenceResolution.y ? MultiResolution::Match::HeightFit
                                                                            : MultiResolution::Match::WidthFit;
    }

    void OnScreenShapeChanged() override {
        MultiResolution* m = m_MultiResolution.Get();
        if (!m) return;
        m->m_Match = MatchFor(*m);
        m->OnScreenShapeChanged();
        if (SceneObject* corner = m_Corner.Get()) corner->localScale = Vec3::One() * MultiResolution::ScaleFactor;
        FitSurround();
    }

protected:
    void Awake() override { FitSurround(); }

private:
    void FitSurround() {
        SceneObject* surround = m_Surround.Get();
        if (!surround) return;
        const float w = float(Screen::width()), h = float(Screen::height());
        const float scale = MultiResolution::ScaleFactor;
        surround->SetActive(m_RoomSize.x * scale < w - 0.5f || m_RoomSize.y * scale < h - 0.5f);
    }
};

}  // namespace

void BuildMainMenuScene(Scene&) {
    const RoomLayout layout = ReadLayout();
    DefineGameLayers();  // the tap layers are named before anything is put on them

    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->localPosition = {0, 0, -10};
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = WALL;

    SceneObject* world = SceneObject::Create("World");
    SceneObject* safeArea = SceneObject::Create("SafeAreaWorld");
    auto* fit = SceneObject::Create("MultiResolution")->AddConfigured<MultiResolution>([&](MultiResolution& m) {
        m.m_Match = RoomFit::MatchFor(m);
        m.m_World = world;
        m.m_SafeAreaWorld = safeArea;
        m.m_Camera = camera;
    });
    SpriteRenderer* surround = AddPicture(world, "RoomSurround", "home/room_surround.png", -20);
    AddPicture(world, "Room", "home/room.png", -10);

    const int interactable = Layers::NameToLayer(Constants::COLLISION_LAYER[0]);
    for (const auto& e : layout.elements) {
        SceneObject* o = SceneObject::Create(std::string(ToString(e.type)), world);
        o->layer = interactable;
        o->localPosition = RoomToWorld(layout, e.roomPosition);
        auto* anim = o->AddComponent<SkeletonAnimation>();
        anim->LoadAsset(e.skeleton);
        anim->sortingOrder = DrawOrderFor(e.roomPosition);
        AddTapArea(o, *anim);
        o->AddConfigured<LiveElements>([&](LiveElements& l) {
            l.m_ElementType = e.type;
            l.m_IdleAnimation = e.idle;
            l.m_TapAnimation = e.tap;
        });
    }

    // Kivvo on the rug, with the room's inactivity timer.
    auto* inactivity = SceneObject::Create("InactiveDetection")->AddComponent<InactiveDetection>();
    if (KivvoHome* kivvo = AddKivvoHome(world, RoomToWorld(layout, layout.kivvoRoomPosition), inactivity))
        if (auto* anim = kivvo->gameObject()->GetComponent<SkeletonAnimation>())
            anim->sortingOrder = DrawOrderFor(layout.kivvoRoomPosition);

    SceneObject::Create("InputManager")->AddComponent<InputManager>();

    // The parents' button in the top-left corner. The corner group is what
    // MultiResolution's factor scales, about the corner, so it stays on screen.
    Canvas* canvas = ui::CreateCanvas("HomeScreen", 10);
    SceneObject* corner = ui::CreateUIObject("HomeScreenCanvas", canvas->gameObject());
    {
        auto* rt = corner->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->sizeDelta = {260, 260};
        rt->SetAnchoredPosition({0, 0});
    }
    SceneObject* parents = ui::CreateUIObject("OnParentalGateClicked", corner);
    {
        auto* rt = parents->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = {150, 150};
        rt->SetAnchoredPosition({110, -110});
    }
    auto* parentsImage = parents->AddComponent<ui::Image>();
    parentsImage->sprite = Sprite::Whole(Texture::LoadAsset("ui/buttons/parents.png"));
    auto* parentsButton = parents->AddComponent<ui::Button>();
    parentsButton->targetGraphic = parentsImage;

    auto* hud = SceneObject::Create("MainMenuHUDManager")->AddConfigured<MainMenuHUDManager>(
        [&](MainMenuHUDManager& h) {
            h.m_HomeScreenCanvas = corner;
            h.m_InactiveDetection = inactivity;
        });
    fit->gameObject()->AddConfigured<RoomFit>([&](RoomFit& r) {
        r.m_MultiResolution = fit;
        r.m_Surround = surround->gameObject();
        r.m_Corner = corner;
        r.m_RoomSize = layout.roomSize;
    });
    // The kid art gallery, on its wall to the right of the room.
    AddKidArtGallery({world, camera, inactivity, corner});

    // The page popups live for the whole run; the boards open them by name.
    NormalDrawingSelection::CreateDefault();
    PopupRegistry::Register(PopupRegistry::NORMAL_DRAWING_SELECTION, [] {
        if (NormalDrawingSelection* popup = NormalDrawingSelection::Instance()) popup->Show();
    });

    Handle<MainMenuHUDManager> hudHandle(hud);
    parentsButton->onClick.AddListener([hudHandle] {
        if (MainMenuHUDManager* h = hudHandle.Get()) h->OnParentalGateClicked();
    });
}

}  // namespace kivvo
