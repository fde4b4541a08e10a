// Advert playground scene.
#include "app/scenes/AdsPlayground.h"

#include <string>

#include "core/GameDataContainer.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "services/AdvertisementManager.h"
#include "services/InterstitialFrequency.h"

namespace kivvo {
namespace {

// Runs the interstitial rule and the banner in a small scene of their own. A click on the back
// button reaches OnBack, which records an exit with InterstitialFrequency and lets it decide about
// an advert; when an advert closes, AdvertisementManager calls back and the rule is told. The
// count shown is GameDataContainer::AdCounter, which is shared state and not owned here, so the
// label is written again after each step that may change it. The component listens for adverts
// only while it is enabled.
class AdsPlaygroundManager : public Component, public IInterstitialAd {
public:
    Handle<ui::Text> m_AdCounterText;

    void OnBack() {
        // The exit is counted before the rule is asked, so the third click is judged with itself
        // included.
        InterstitialFrequency::CountExit();
        InterstitialFrequency::ShowInterstatialAds();
        ShowCount();
    }

    void OnLoadedInterestitialAd(AdvertisementPlatform) override {}
    void OnShowInterestitialAd(AdvertisementPlatform) override {}
    void OnCloseInterestitialAd(AdvertisementPlatform) override {
        InterstitialFrequency::OnInterstitialClosed();
        ShowCount();
    }
    void OnLoadFailedInterestitialAd(AdvertisementPlatform, const std::string&) override {}
    void OnInterestitialNotAvailable(AdvertisementPlatform, const std::string&) override {}

protected:
    void OnEnable() override {
        // The manager is handed a plain pointer to this component, so OnDisable must take it back
        // before the component goes away.
        if (auto* m = AdvertisementManager::Instance()) m->AddInterstitialCallback(this);
    }
    void OnDisable() override {
        // Looked up again instead of being kept from OnEnable, since the manager may already be
        // gone when the scene is torn down.
        if (auto* m = AdvertisementManager::Instance()) {
            m->RemoveInterstitialCallback(this);
            m->HideBanner();
        }
    }
    void Start() override {
        ShowCount();
        StartRoutine(ShowBannerWhenReady());
    }

private:
    // The network answers a few frames after start-up.
    Routine ShowBannerWhenReady() {
        // Also stops waiting when there is no manager or adverts are switched off; otherwise the
        // routine would poll for as long as the scene lives.
        co_await WaitUntil([] {
            auto* m = AdvertisementManager::Instance();
            return !m || !m->EnableAdvertisement() || m->GetBannerAvailable() != AdvertisementPlatform::None;
        });
        // Frames may have passed during the wait, so the manager is fetched and checked afresh.
        if (auto* m = AdvertisementManager::Instance()) m->ShowBanner();
    }
    void ShowCount() {
        if (ui::Text* t = m_AdCounterText.Get())
            t->text = "Drawing-scene exits: " + std::to_string(GameDataContainer::AdCounter);
    }
};

// Uses one point as both anchors and pivot, so `position` is the distance from that point of the
// parent to the same point of the object. The back button, with anchor {0, 1} and position {40,
// -40}, has its top-left corner 40 units in from the left and 40 down from the top.
SceneObject* Place(SceneObject* o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rt = o->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return o;
}

ui::Text* AddText(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 position,
                  Vec2 size, int fontSize) {
    auto* t = Place(ui::CreateUIObject(name, parent), anchor, position, size)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->bold = true;
    t->color = {0.17f, 0.14f, 0.25f, 1};
    return t;
}

}  // namespace

void BuildAdsPlayground(Scene&) {
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>()->backgroundColor = {0.98f, 0.93f, 0.84f, 1};

    Canvas* canvas = ui::CreateCanvas("Interface", 10);
    SceneObject* root = canvas->gameObject();
    SceneObject* background = ui::CreateUIObject("Background", root);
    background->GetComponent<RectTransform>()->Stretch();
    auto* bg = background->AddComponent<ui::Image>();
    bg->sprite = Sprite::Whole(Texture::LoadAsset("drawing/bg_free.png"));
    bg->raycastTarget = false;

    AddText(root, "Title", "House adverts", {0.5f, 1}, {0, -60}, {900, 90}, 64);
    // Empty until the manager's Start calls ShowCount.
    ui::Text* counter =
        AddText(root, "m_AdCounterText", "", {0.5f, 0.5f}, {0, 40}, {1000, 80}, 52);
    AddText(root, "Hint", "Every third exit asks for an interstitial", {0.5f, 0.5f}, {0, -40}, {1200, 60}, 38);

    SceneObject* back = Place(ui::CreateUIObject("OnBack", root), {0, 1}, {40, -40}, {160, 160});
    back->AddComponent<ui::Image>()->sprite = Sprite::Whole(Texture::LoadAsset("ui/buttons/back.png"));
    auto* button = back->AddComponent<ui::Button>();

    auto* manager = SceneObject::Create("AdsPlaygroundManager")
                        ->AddConfigured<AdsPlaygroundManager>([&](AdsPlaygroundManager& m) { m.m_AdCounterText = counter; });
    // Holds a handle and not the pointer, so a click that comes after the manager is destroyed
    // does nothing.
    button->onClick.AddListener([h = Handle<AdsPlaygroundManager>(manager)] {
        if (auto* m = h.Get()) m->OnBack();
    });
}

}  // namespace kivvo
