// The parent screen: the "For Grown-ups" background, the back button, a row
// of five big buttons (parents' gallery, about us, rate us, more games,
// share) and the music and sound switches with their off marks, each with
// a label a parent can read, laid out for every screen shape; over them the
// about-us and more-games panels.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "parent/ParentalHUDManager.h"

namespace kivvo {

namespace {

constexpr Vec2 REFERENCE{1920, 1080};
constexpr Color BACKGROUND{238 / 255.0f, 247 / 255.0f, 1, 1};
constexpr Color INK{0x2B / 255.0f, 0x23 / 255.0f, 0x40 / 255.0f, 1};
constexpr float BUTTON_SIZE = 230;
constexpr float BUTTON_STEP = 330;
constexpr float TOGGLE_STEP = 380;
constexpr float ROW_Y = 110;
constexpr float TOGGLE_ROW_Y = -250;

// The canvas's size in reference units: the reference frame always fits,
// and the longer side of the screen adds room.
Vec2 CanvasUnits() {
    const float w = float(std::max(1, Screen::width())), h = float(std::max(1, Screen::height()));
    return w / h > REFERENCE.x / REFERENCE.y ? Vec2{REFERENCE.y * w / h, REFERENCE.y}
                                             : Vec2{REFERENCE.x, REFERENCE.x * h / w};
}

using ui::Place;

ui::Image* AddPicture(SceneObject* o, const std::string& asset) {
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = Sprite::Whole(Texture::LoadAsset(asset));
    image->preserveAspect = true;
    return image;
}

// The label under a button (it takes no taps).
void AddLabel(SceneObject* button, const std::string& text) {
    SceneObject* o = Place(ui::CreateUIObject("Label", button), {0.5f, 0}, {0, -44}, {320, 70});
    auto* label = o->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = 46;
    label->bold = true;
    label->wrap = false;
    label->color = INK;
}

ui::Button* AddButton(SceneObject* parent, const std::string& name, const std::string& picture,
                      const std::string& label) {
    SceneObject* o = Place(ui::CreateUIObject(name, parent), {0.5f, 0.5f}, {0, 0}, {BUTTON_SIZE, BUTTON_SIZE});
    auto* image = AddPicture(o, picture);
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = image;
    AddLabel(o, label);
    return button;
}

struct Switch {
    ui::Toggle* toggle = nullptr;
    SceneObject* offMark = nullptr;
};

// A round switch; its off mark lies over it while it is off.
Switch AddSwitch(SceneObject* parent, const std::string& name, const std::string& picture,
                 const std::string& markName, const std::string& label) {
    SceneObject* o = Place(ui::CreateUIObject(name, parent), {0.5f, 0.5f}, {0, 0}, {BUTTON_SIZE, BUTTON_SIZE});
    auto* image = AddPicture(o, picture);
    SceneObject* mark = ui::CreateUIObject(markName, o);
    mark->GetComponent<RectTransform>()->Stretch();
    AddPicture(mark, "parent/buttons/off_mark.png")->raycastTarget = false;
    auto* toggle = o->AddComponent<ui::Toggle>();
    toggle->targetGraphic = image;
    toggle->SetIsOnWithoutNotify(true);
    AddLabel(o, label);
    return {toggle, mark};
}

// Spaces the active children of a row evenly about its centre, so the row
// closes up when the rate button is hidden.
class CentredRow : public Component {
public:
    float m_Step = BUTTON_STEP;

protected:
    void LateUpdate() override {
        std::vector<RectTransform*> shown;
        for (const auto& child : gameObject()->children())
            if (child->activeSelf())
                if (auto* rt = child->GetComponent<RectTransform>()) shown.push_back(rt);
        if (shown.size() == m_Laid) return;
        m_Laid = shown.size();
        const float first = -0.5f * m_Step * float(shown.size() > 0 ? shown.size() - 1 : 0);
        for (size_t i = 0; i < shown.size(); ++i) shown[i]->SetAnchoredPosition({first + m_Step * float(i), 0});
    }

private:
    size_t m_Laid = size_t(-1);
};

// Fits the canvas to the screen's shape: the reference frame always shows
// whole, and the background covers the screen from its top edge down, so
// its title is never cut. Runs at build time and on every change of shape.
class ParentalLayout : public Component, public IScreenShapeListener {
public:
    Handle<Canvas> m_Canvas;
    Handle<RectTransform> m_Background;

    void OnScreenShapeChanged() override { Fit(); }

    void Fit() {
        const Vec2 units = CanvasUnits();
        if (Canvas* canvas = m_Canvas.Get()) canvas->matchWidthOrHeight = units.y == REFERENCE.y ? 1.0f : 0.0f;
        if (RectTransform* bg = m_Background.Get()) {
            const float cover = std::max(units.x / REFERENCE.x, units.y / REFERENCE.y);
            // Two units over at the bottom, so rounding leaves no bare row there.
            bg->sizeDelta = REFERENCE * cover + Vec2{0, 2};
            bg->SetAnchoredPosition({0, 0});
        }
    }
};

}  // namespace

void BuildParentalScene(Scene&) {
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->localPosition = {0, 0, -10};
    cameraObject->AddComponent<Camera>()->backgroundColor = BACKGROUND;

    Canvas* canvas = ui::CreateCanvas("ParentalScene", 10);
    SceneObject* root = canvas->gameObject();
    SceneObject* background = ui::CreateUIObject("Background", root);
    {
        auto* rt = background->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1};
        auto* image = background->AddComponent<ui::Image>();
        image->sprite = Sprite::Whole(Texture::LoadAsset("parent/parent_bg.png"));
        image->raycastTarget = false;
    }
    auto* layout = root->AddConfigured<ParentalLayout>([&](ParentalLayout& l) {
        l.m_Canvas = canvas;
        l.m_Background = background->GetComponent<RectTransform>();
    });
    layout->Fit();

    SceneObject* hudObject = ui::CreateUIObject("ParentalHUD", root);
    hudObject->GetComponent<RectTransform>()->Stretch();

    ui::Button* back = nullptr;
    {
        SceneObject* o = Place(ui::CreateUIObject("OnBack", hudObject), {0, 1}, {130, -130}, {170, 170});
        back = o->AddComponent<ui::Button>();
        back->targetGraphic = AddPicture(o, "ui/buttons/back.png");
    }

    SceneObject* row = Place(ui::CreateUIObject("Buttons", hudObject), {0.5f, 0.5f}, {0, ROW_Y}, {1800, 300});
    row->AddComponent<CentredRow>();
    ui::Button* gallery = AddButton(row, "OnParentsArtGallery", "parent/buttons/parents_gallery.png", "Gallery");
    ui::Button* about = AddButton(row, "OnAboutUs", "parent/buttons/about_us.png", "About Us");
    ui::Button* rate = AddButton(row, "OnRateUs", "parent/buttons/rate_us.png", "Rate Us");
    ui::Button* more = AddButton(row, "OnMoreGamesClicked", "parent/buttons/more_games.png", "More Games");
    ui::Button* share = AddButton(row, "OnShareButtonClicked", "ui/buttons/share.png", "Share");

    SceneObject* switches =
        Place(ui::CreateUIObject("Switches", hudObject), {0.5f, 0.5f}, {0, TOGGLE_ROW_Y}, {800, 300});
    switches->AddConfigured<CentredRow>([](CentredRow& r) { r.m_Step = TOGGLE_STEP; });
    const Switch music =
        AddSwitch(switches, "OnMusicChanged", "parent/buttons/toggle_music.png", "m_MusicOffImage", "Music");
    const Switch sound =
        AddSwitch(switches, "OnSoundChanged", "parent/buttons/toggle_sound.png", "m_SoundOffImage", "Sounds");

    // The about-us panel on a canvas over the screen; the more-games panel
    // lives on its own canvas for the whole run. Both exist before the
    // controller, which subscribes to them as it wakes.
    Canvas* aboutCanvas = ui::CreateCanvas("AboutUsCanvas", 20);
    SceneObject* aboutArea = ui::CreateUIObject("AboutUs", aboutCanvas->gameObject());
    aboutArea->GetComponent<RectTransform>()->Stretch();
    AboutUsManager* aboutUs = BuildAboutUsPanel(*aboutArea);
    BuildCrossAdvertisePanel();

    auto* hud = SceneObject::Create("ParentalHUDManager")->AddConfigured<ParentalHUDManager>([&](ParentalHUDManager& h) {
        h.m_RateUsButton = rate->gameObject();
        h.m_AboutUsManager = aboutUs;
        h.m_MusicToggle = music.toggle;
        h.m_SoundToggle = sound.toggle;
        h.m_MusicOffImage = music.offMark;
        h.m_SoundOffImage = sound.offMark;
    });

    Handle<ParentalHUDManager> h(hud);
    auto bind = [h](ui::Button* button, void (ParentalHUDManager::*handler)()) {
        button->onClick.AddListener([h, handler] {
            if (ParentalHUDManager* m = h.Get()) (m->*handler)();
        });
    };
    bind(back, &ParentalHUDManager::OnBack);
    bind(gallery, &ParentalHUDManager::OnParentsArtGallery);
    bind(about, &ParentalHUDManager::OnAboutUs);
    bind(rate, &ParentalHUDManager::OnRateUs);
    bind(more, &ParentalHUDManager::OnMoreGamesClicked);
    bind(share, &ParentalHUDManager::OnShareButtonClicked);
    music.toggle->onValueChanged.AddListener([h](bool) {
        if (ParentalHUDManager* m = h.Get()) m->OnMusicChanged();
    });
    sound.toggle->onValueChanged.AddListener([h](bool) {
        if (ParentalHUDManager* m = h.Get()) m->OnSoundChanged();
    });
}

}  // namespace kivvo
