// The house ad network: catalogue, loading, and the banner and interstitial
// overlays.
#include "engine/platform/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/LinkOpener.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace kivvo::ads {
namespace {

// Serves adverts from a bundled list instead of a remote service: the JSON catalogue is parsed
// once at initialisation, a load turns its entries into textures, and a show builds a canvas
// around the best-fitting picture. Answers go out through Post, and the loaded and initialised
// flags change in the callbacks posted with them, so a load asked for before InitSuccess is
// delivered is refused. A banner can be shown again after one load, while an interstitial is used
// up by showing it. Taps on either overlay end in Tapped, which only passes the link to the game's
// click handler.
std::vector<HouseAdvert> ParseList(const nlohmann::json& list, std::string_view source, const char* name) {
    std::vector<HouseAdvert> out;
    // A missing or null list is an ordinary empty one and is not logged; any other value that is
    // not a list is an error.
    if (list.is_null()) return out;
    if (!list.is_array()) {
        Log::Errorf("House adverts {}: '{}' is not a list; none of them are used", source, name);
        return out;
    }
    for (const auto& entry : list) {
        HouseAdvert a;
        // An entry is either a bare image path or an object with "image" and an optional "link".
        // One bad entry is skipped without losing the rest of the list.
        if (entry.is_string()) {
            a.image = entry.get<std::string>();
        } else if (entry.is_object() && entry.contains("image") && entry["image"].is_string()) {
            a.image = entry["image"].get<std::string>();
            if (auto it = entry.find("link"); it != entry.end() && it->is_string()) a.link = it->get<std::string>();
        } else {
            Log::Warningf("House adverts {}: an entry of '{}' has no image and is left out", source, name);
            continue;
        }
        if (!Paths::IsSafeRelative(a.image)) {
            Log::Warningf("House adverts {}: image '{}' is not a path inside the assets folder; left out", source,
                          a.image);
            continue;
        }
        if (!a.link.empty() && !IsWebLink(a.link)) {
            Log::Warningf("House adverts {}: the link of '{}' is not an http or https address; dropped", source,
                          a.image);
            // Only the link is lost here. The advert stays, and with an empty link it falls back
            // to the maker's link when it is built.
            a.link.clear();
        }
        out.push_back(std::move(a));
    }
    return out;
}

// The loaded advert whose picture suits `available` (canvas units) best.
template <typename Score>
const auto* Best(const auto& loaded, Score score) {
    // Points into `loaded`, so the result lasts only as long as that list is unchanged; it stays
    // null for an empty list.
    decltype(&loaded.front()) best = nullptr;
    float bestScore = 0;
    for (const auto& l : loaded) {
        float s = score(float(l.texture->width()), float(l.texture->height()));
        // Scores may all be negative, so the first advert is taken through `!best` and not by
        // comparing with the initial 0. On a tie the earlier advert stays.
        if (!best || s > bestScore) {
            best = &l;
            bestScore = s;
        }
    }
    return best;
}

// Turns the screen size from pixels into canvas units, in which the overlays are laid out: 1920 x
// 1080 at a scale factor of 1.5 gives 1280 x 720.
Vec2 CanvasUnits(Canvas* canvas) {
    float s = canvas->scaleFactor();
    return {float(Screen::width()) / s, float(Screen::height()) / s};
}

}  // namespace

HouseAdCatalogue ParseHouseAdCatalogue(std::string_view text, std::string_view source) {
    HouseAdCatalogue c;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // tests.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Errorf("House adverts {} are not a JSON object; no house adverts are served", source);
        return c;
    }
    // A missing key yields null, which ParseList accepts as an empty list.
    c.banners = ParseList(j.value("banners", nlohmann::json()), source, "banners");
    c.interstitials = ParseList(j.value("interstitials", nlohmann::json()), source, "interstitials");
    return c;
}

HouseAdCatalogue LoadHouseAdCatalogue(const std::filesystem::path& file) {
    std::string text;
    if (!ReadFile(file, text)) {
        Log::Errorf("House adverts {} cannot be read; no house adverts are served", file.string());
        return {};
    }
    return ParseHouseAdCatalogue(text, file.string());
}

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings) : m_Settings(std::move(settings)) {
    // Checked once here, so that the link taken as a fallback while building an advert is either
    // empty or a web link.
    if (!m_Settings.makerLink.empty() && !IsWebLink(m_Settings.makerLink)) {
        Log::Warning("House adverts: the maker's link is not an http or https address; adverts without a link open nothing");
        m_Settings.makerLink.clear();
    }
}

HouseAdNetwork::~HouseAdNetwork() {
    // Inactive at once: their buttons call back into this network.
    for (SceneObject* o : {m_BannerRoot.Get(), m_InterstitialRoot.Get()}) {
        if (!o) continue;
        o->SetActive(false);
        SceneObject::Destroy(o);
    }
}

void HouseAdNetwork::Initialize() {
    if (m_Settings.publisherId.empty()) {
        Post(AdEvent::InitFail, "no publisher id in the ad network settings", 0, [this] { m_Initialized = false; });
        return;
    }
    if (!Paths::IsSafeRelative(m_Settings.catalogue)) {
        Post(AdEvent::InitFail, "the house advert list is not a path inside the assets folder", 0,
             [this] { m_Initialized = false; });
        return;
    }
    // A list that cannot be read or parsed gives an empty catalogue, and initialisation still
    // succeeds with 0 banners and 0 interstitials; later loads then report that there is nothing
    // to show.
    m_Catalogue = LoadHouseAdCatalogue(Paths::Asset(m_Settings.catalogue));
    std::string message = "house network: " + std::to_string(m_Catalogue.banners.size()) + " banners, " +
                          std::to_string(m_Catalogue.interstitials.size()) + " interstitials";
    Post(AdEvent::InitSuccess, message, 0, [this] { m_Initialized = true; });
}

void HouseAdNetwork::LoadBanner(bool autoShow, BannerPosition position) {
    // Takes effect the next time the banner is built; a banner already on screen does not move.
    m_BannerPosition = position;
    if (!m_Initialized) {
        Post(AdEvent::BannerError, "the network is not initialised");
        return;
    }
    // Pictures are read during this call and unreadable ones are left out. Only the answer waits
    // for the frame boundary.
    std::vector<Loaded> loaded;
    for (const HouseAdvert& a : m_Catalogue.banners)
        if (auto t = Texture::LoadAsset(a.image)) loaded.push_back({a, std::move(t)});
    if (loaded.empty()) {
        Post(AdEvent::BannerError, m_Catalogue.banners.empty() ? "no fill" : "no banner picture could be read");
        return;
    }
    // The new set replaces the old one only when the event is delivered. The lambda is mutable
    // because a const capture would be copied instead of moved.
    Post(AdEvent::BannerReady, "house banner", 0, [this, autoShow, loaded = std::move(loaded)]() mutable {
        m_Banners = std::move(loaded);
        m_BannerLoaded = true;
        if (autoShow) ShowBanner();
    });
}

void HouseAdNetwork::ShowBanner() {
    if (!m_BannerLoaded) return;
    // Built anew on each show, so the current position, screen size and loaded set are used.
    BuildBanner();
}

void HouseAdNetwork::HideBanner() {
    if (SceneObject* o = m_BannerRoot.Get()) o->SetActive(false);
}

bool HouseAdNetwork::IsBannerShown() const {
    SceneObject* o = m_BannerRoot.Get();
    return o && o->activeSelf();
}

void HouseAdNetwork::BuildBanner() {
    if (SceneObject* old = m_BannerRoot.Get()) {
        old->SetActive(false);  // destroyed at the end of the frame; never drawn twice
        SceneObject::Destroy(old);
    }
    Canvas* canvas = ui::CreateCanvas("HouseBanner", BANNER_CANVAS_ORDER);
    SceneObject::DontDestroyOnLoad(canvas->gameObject());
    m_BannerRoot = canvas->gameObject();
    Vec2 units = CanvasUnits(canvas);
    // The widest banner that leaves some room at the sides.
    const Loaded* pick = Best(m_Banners, [&](float w, float) { return w <= units.x * 0.9f ? w : -w; });
    float w = float(pick->texture->width()), h = float(pick->texture->height());
    if (w > units.x * 0.9f) {
        // The height must be scaled before `w` is overwritten: 1200 x 100 with a limit of 900
        // becomes 900 x 75.
        h *= units.x * 0.9f / w;
        w = units.x * 0.9f;
    }
    SceneObject* o = ui::CreateUIObject("OnBannerClicked", canvas->gameObject());
    auto* rt = o->GetComponent<RectTransform>();
    float y = m_BannerPosition == BannerPosition::Top ? 1.0f : 0.0f;
    // Anchor and pivot share the same y, so the banner lies flush against its edge at offset 0,
    // whatever its height.
    rt->anchorMin = rt->anchorMax = {0.5f, y};
    rt->pivot = {0.5f, y};
    rt->sizeDelta = {w, h};
    rt->SetAnchoredPosition({0, 0});
    auto* image = o->AddComponent<ui::Image>();
    image->sprite = Sprite::Whole(pick->texture);
    auto* button = o->AddComponent<ui::Button>();
    std::string link = pick->advert.link.empty() ? m_Settings.makerLink : pick->advert.link;
    button->onClick.AddListener([this, link] { Tapped(link); });
}

void HouseAdNetwork::LoadInterstitial(bool autoShow) {
    if (!m_Initialized) {
        Post(AdEvent::InterstitialLoadFail, "the network is not initialised");
        return;
    }
    // An empty catalogue means no offers, while a list whose pictures all fail to load is a load
    // failure. Banners report both cases as BannerError, with different messages.
    if (m_Catalogue.interstitials.empty()) {
        Post(AdEvent::InterstitialNoOffers, "no house interstitial");
        return;
    }
    std::vector<Loaded> loaded;
    for (const HouseAdvert& a : m_Catalogue.interstitials)
        if (auto t = Texture::LoadAsset(a.image)) loaded.push_back({a, std::move(t)});
    if (loaded.empty()) {
        Post(AdEvent::InterstitialLoadFail, "no interstitial picture could be read");
        return;
    }
    Post(AdEvent::InterstitialReady, "house interstitial", 0, [this, autoShow, loaded = std::move(loaded)]() mutable {
        m_Interstitials = std::move(loaded);
        m_InterstitialLoaded = true;
        if (autoShow) ShowInterstitial();
    });
}

void HouseAdNetwork::ShowInterstitial() {
    if (!m_InterstitialLoaded || m_InterstitialShown) return;
    // Each load pays for one showing; LoadInterstitial must be answered again before the next.
    // Both flags change at once, but InterstitialOpened is heard at a later frame boundary.
    m_InterstitialLoaded = false;
    m_InterstitialShown = true;
    BuildInterstitial();
    Post(AdEvent::InterstitialOpened, "house interstitial opened");
}

void HouseAdNetwork::BuildInterstitial() {
    if (SceneObject* old = m_InterstitialRoot.Get()) {
        old->SetActive(false);  // destroyed at the end of the frame; never drawn twice
        SceneObject::Destroy(old);
    }
    Canvas* canvas = ui::CreateCanvas("HouseInterstitial", INTERSTITIAL_CANVAS_ORDER);
    SceneObject::DontDestroyOnLoad(canvas->gameObject());
    m_InterstitialRoot = canvas->gameObject();
    Vec2 units = CanvasUnits(canvas);
    float screenAspect = units.x / units.y;

    // The picture whose shape is nearest the screen's, as large as fits.
    const Loaded* pick = Best(m_Interstitials, [&](float w, float h) { return -std::abs(std::log(w / h / screenAspect)); });

    // A backdrop in the picture's corner colour fills the rest of the screen
    // and keeps taps from reaching the scene below.
    SceneObject* backdrop = ui::CreateUIObject("Backdrop", canvas->gameObject());
    backdrop->GetComponent<RectTransform>()->Stretch();
    const Image& pixels = pick->texture->pixels();
    Color fill{0.06f, 0.08f, 0.16f, 1};
    if (!pixels.IsEmpty()) {
        Rgba8 c = pixels.At(0, pixels.height() - 1);
        // Alpha is forced to 1, so a transparent corner pixel still gives an opaque backdrop.
        fill = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
    }
    backdrop->AddComponent<ui::Image>()->color = fill;
    float w = float(pick->texture->width()), h = float(pick->texture->height());
    // The smaller ratio keeps the whole picture visible: 1024 x 1024 on 1280 x 720 units gives
    // min(1.25, 0.703), so about 720 x 720. Small pictures are enlarged the same way.
    float fit = std::min(units.x / w, units.y / h);
    SceneObject* advert = ui::CreateUIObject("OnInterstitialClicked", canvas->gameObject());
    advert->GetComponent<RectTransform>()->sizeDelta = {w * fit, h * fit};
    auto* image = advert->AddComponent<ui::Image>();
    image->sprite = Sprite::Whole(pick->texture);
    std::string link = pick->advert.link.empty() ? m_Settings.makerLink : pick->advert.link;
    advert->AddComponent<ui::Button>()->onClick.AddListener([this, link] { Tapped(link); });

    // Top right, inside the safe area, drawn over the picture.
    SceneObject* close = ui::CreateUIObject("OnInterstitialClosed", canvas->gameObject());
    auto* rt = close->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->pivot = {1, 1};
    rt->sizeDelta = {CLOSE_BUTTON_SIZE, CLOSE_BUTTON_SIZE};
    Rect safe = Screen::safeArea();
    float s = canvas->scaleFactor();
    // Pixels between the safe area and the right edge, in canvas units. A 2400 wide screen with a
    // safe area from 100 to 2300 at scale 2 gives 50, so the button sits 82 units in.
    float insetRight = (float(Screen::width()) - (safe.x + safe.width)) / s;
    float insetTop = (float(Screen::height()) - (safe.y + safe.height)) / s;
    rt->SetAnchoredPosition({-(32 + insetRight), -(32 + insetTop)});
    auto* closeImage = close->AddComponent<ui::Image>();
    closeImage->sprite = Sprite::Whole(Texture::LoadAsset("ui/buttons/close.png"));
    if (!closeImage->sprite.IsValid()) closeImage->color = {1, 1, 1, 1};
    close->AddComponent<ui::Button>()->onClick.AddListener([this] { CloseInterstitial(); });
    // Full screen and modal: it takes every touch, and the back key closes it.
    ModalLayer::Attach(canvas->gameObject(), InputLayer::Interstitial, [this] { CloseInterstitial(); });
}

void HouseAdNetwork::CloseInterstitial() {
    // The close button and the back key both lead here; the guard lets one showing post a single
    // InterstitialClose.
    if (!m_InterstitialShown) return;
    m_InterstitialShown = false;
    if (SceneObject* o = m_InterstitialRoot.Get()) {
        o->SetActive(false);
        SceneObject::Destroy(o);
    }
    m_InterstitialRoot.Reset();
    Post(AdEvent::InterstitialClose, "house interstitial closed");
}

void HouseAdNetwork::Tapped(const std::string& link) {
    // Empty when neither the advert nor the maker has a link; the tap then does nothing. The
    // overlay stays up after a tap either way.
    if (link.empty()) return;
    if (!Click(link)) Log::Info("House advert tapped; nothing is opened without the game's consent");
}

}  // namespace kivvo::ads
