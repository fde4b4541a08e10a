// The splash and loading scenes: the title over the painted background; the
// loading screen adds its progress bar.
#include <algorithm>

#include "app/scenes/ShellScenes.h"
#include "core/LoadingScreen.h"
#include "core/SplashScreen.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "services/KidsAdNetworkAdvertisement.h"

namespace kivvo {
namespace {

constexpr Color BACKDROP{1.0f, 0.95f, 0.80f, 1};

using ui::Place;

// Fills an object already sized and placed by its caller, so the picture takes that rectangle. It
// is taken out of raycasts because these pictures are decoration and should not catch touches.
ui::Image* AddImage(SceneObject* o, const std::string& picture) {
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = Sprite::Whole(Texture::LoadAsset(picture));
    img->raycastTarget = false;
    return img;
}

// Camera, canvas, background picture covering any screen shape, and the title.
Canvas* TitleScreen(const std::string& canvasName, Vec2 logoAt) {
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->localPosition = {0, 0, -10};
    cameraObject->AddComponent<Camera>()->backgroundColor = BACKDROP;

    Canvas* canvas = ui::CreateCanvas(canvasName, 0);
    SceneObject* root = canvas->gameObject();
    // A scale factor of zero or below falls back to 1, which keeps the divisions below finite.
    const float s = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    // Screen pixels divided by the scale give the view in canvas units, the unit all sizes below
    // use.
    const Vec2 view{float(Screen::width()) / s, float(Screen::height()) / s};
    // The larger ratio wins, so the picture keeps its shape and overflows on one axis instead of
    // leaving a gap. A 2400 × 1080 view gives 1.25 and 1.0, so the picture becomes 2400 × 1350.
    // This is worked out once, when the scene is built.
    const float cover = std::max(view.x / 1920.0f, view.y / 1080.0f);
    AddImage(Place(ui::CreateUIObject("Background", root), {0.5f, 0.5f}, {0, 0}, Vec2{1920, 1080} * cover),
             "ui/loading/loading_bg.png");
    AddImage(Place(ui::CreateUIObject("Logo", root), {0.5f, 0.5f}, logoAt, {1200, 440}), "ui/loading/logo.png");
    return canvas;
}

}  // namespace

void BuildSplash(Scene&) {
    TitleScreen("SplashCanvas", {0, 40});
    SceneObject::Create("SplashScreen")->AddComponent<SplashScreen>();
}

void BuildLoadingScene(Scene&) {
    Canvas* canvas = TitleScreen("LoadingCanvas", {0, 110});
    SceneObject* root = canvas->gameObject();

    // The bar: a track, and over it a clipping window whose width the loading
    // screen animates, revealing the fill picture beneath it.
    const float MAX = LoadingScreen::MAX_LOADING_WIDTH;
    // The extra 50 units leave a 25 unit margin at each end of a full bar.
    SceneObject* track = Place(ui::CreateUIObject("ProgressBar", root), {0.5f, 0.5f}, {0, -260}, {MAX + 50, 96});
    AddImage(track, "ui/loading/progress_bar_bg.png");
    SceneObject* window = ui::CreateUIObject("m_LoadingImage", track);
    auto* rt = window->GetComponent<RectTransform>();
    // Anchor and pivot both sit on the left edge, so a wider window grows only to the right.
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {0, 64};
    rt->SetAnchoredPosition({25, 0});
    window->AddComponent<RectMask2D>();
    SceneObject* fill = ui::CreateUIObject("Fill", window);
    auto* fillRt = fill->GetComponent<RectTransform>();
    fillRt->anchorMin = fillRt->anchorMax = {0, 0.5f};
    fillRt->pivot = {0, 0.5f};
    // The fill has its full width from the start; only the window changes, so the picture is
    // uncovered rather than stretched.
    fillRt->sizeDelta = {MAX, 64};
    fillRt->SetAnchoredPosition({0, 0});
    AddImage(fill, "ui/loading/progress_bar_fill.png");

    SceneObject::Create("LoadingScreen")->AddConfigured<LoadingScreen>([&](LoadingScreen& l) {
        // This is the window's rectangle, not the fill's.
        l.m_LoadingImage = rt;
        // With no ad network instance the field keeps its default.
        if (KidsAdNetworkAdvertisement* network = KidsAdNetworkAdvertisement::Instance())
            l.m_AdNetworkObject = network->gameObject();
    });
}

}  // namespace kivvo
