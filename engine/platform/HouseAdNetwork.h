// The desktop ad network: serves the game's own house adverts listed in
// `assets/ads/house_ads.json` with the SDK's events. The banner is drawn at
// the bottom (or top) of the screen over every scene; the interstitial covers the screen with a close button a small hand
// can hit. A tap on an advert is handed to the click handler with the
// advert's link; the network itself never opens a link.
//
// Catalogue format:
//   {"banners":       [{"image": "ads/b.png", "link": "https://..."}, "ads/c.png", ...],
//    "interstitials": [...]}
// An entry is an image path inside the assets folder, or an object with the
// image and an optional http(s) link. An entry without a link takes the
// settings' maker link; with neither, a tap opens nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/platform/AdSdk.h"

namespace kivvo {
class SceneObject;
class Texture;
}

namespace kivvo::ads {

struct HouseAdvert {
    std::string image;  // relative to the assets folder
    std::string link;   // empty: the advert opens nothing
};

struct HouseAdCatalogue {
    std::vector<HouseAdvert> banners;
    std::vector<HouseAdvert> interstitials;
};

// Never throws: malformed text gives an empty catalogue and a log line;
// entries with an unsafe image path are left out, unsafe links dropped.
HouseAdCatalogue ParseHouseAdCatalogue(std::string_view text, std::string_view source);
HouseAdCatalogue LoadHouseAdCatalogue(const std::filesystem::path& file);

struct HouseAdSettings {
    std::string publisherId;                        // empty: initialisation fails
    std::string catalogue = "ads/house_ads.json";   // inside the assets folder
    // The maker's page, for adverts that name no link (http or https; another
    // or empty: those adverts open nothing).
    std::string makerLink;
};

class HouseAdNetwork : public AdSdkBase {
public:
    // Canvas orders: above every scene's canvases (which stay below 100) and
    // below the game's modal overlays, from 800 up (the parental gate a tap on
    // an advert opens must show over the advert), the loading indicator and
    // the fader.
    static constexpr int BANNER_CANVAS_ORDER = 700;
    static constexpr int INTERSTITIAL_CANVAS_ORDER = 750;
    // Side of the interstitial's close button, in reference pixels.
    static constexpr float CLOSE_BUTTON_SIZE = 148;

    explicit HouseAdNetwork(HouseAdSettings settings);
    ~HouseAdNetwork() override;

    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }
    void LoadBanner(bool autoShow, BannerPosition position) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerShown() const override;
    void LoadInterstitial(bool autoShow) override;
    bool IsInterstitialLoaded() const override { return m_InterstitialLoaded; }
    void ShowInterstitial() override;
    bool IsInterstitialShown() const override { return m_InterstitialShown; }

    // The close button's action (also what Escape would do on a phone's back key).
    void CloseInterstitial();

    const HouseAdCatalogue& catalogue() const { return m_Catalogue; }

private:
    struct Loaded {
        HouseAdvert advert;
        std::shared_ptr<Texture> texture;
    };
    void BuildBanner();
    void BuildInterstitial();
    void Tapped(const std::string& link);

    HouseAdSettings m_Settings;
    HouseAdCatalogue m_Catalogue;
    bool m_Initialized = false;
    std::vector<Loaded> m_Banners;        // every banner size, loaded
    BannerPosition m_BannerPosition = BannerPosition::Bottom;
    bool m_BannerLoaded = false;
    std::vector<Loaded> m_Interstitials;  // every interstitial shape, loaded
    bool m_InterstitialLoaded = false;  // ready to show (the one on screen no longer counts)
    bool m_InterstitialShown = false;
    Handle<SceneObject> m_BannerRoot;
    Handle<SceneObject> m_InterstitialRoot;
};

}  // namespace kivvo::ads
