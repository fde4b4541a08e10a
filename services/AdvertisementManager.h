// The game's front door to adverts: scenes ask it to show or hide the banner
// and to show an interstitial; it walks the platform priority list and asks
// each platform's adapter (KidsAdNetworkAdvertisement). Adverts are shown
// only while EnableAdvertisement is on (kept in the preferences under
// "EnableAdvertisement"). The manager that asks for an interstitial hears
// its close itself and sets the exit counter back (InterstitialFrequency):
// the close usually arrives over the home room, after the drawing scene
// that asked has gone. One per run: the first becomes Instance and
// survives scene loads; a later copy destroys its object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Scene.h"
#include "services/AdvertisementTypes.h"

namespace kivvo {

class AdvertisementManager : public Component, public Singleton<AdvertisementManager> {
public:
    static constexpr std::string_view ENABLE_ADVERTISEMENT_KEY = "EnableAdvertisement";

    // Builds the "AdvertisementManager" object with the priority list
    // {KidsAdNetwork}. Null when an instance already exists.
    static AdvertisementManager* CreateDefault();

    // --- scene set-up, before Awake ---
    std::vector<AdvertisementPlatform> m_AdsPlatformPriorityList;

    // Platform of the last banner shown (None before the first).
    AdvertisementPlatform m_CurrentBannerAdPlatform = AdvertisementPlatform::None;

    bool EnableAdvertisement() const { return _enableAdvertisement; }
    // Stores and flushes a change; the same value only logs.
    void SetEnableAdvertisement(bool value);

    void ShowInterstitial();
    void ShowInterstitial(AdvertisementPlatform platform);
    AdvertisementPlatform GetInterestitialAvailable() const;
    void ShowBanner();
    void ShowBanner(AdvertisementPlatform platform);
    AdvertisementPlatform GetBannerAvailable() const;
    // Works whether adverts are enabled or not.
    void HideBanner();

    void AddBannerAdCallback(IBannerAd* listener);
    void RemoveBannerAdCallback(IBannerAd* listener);
    void AddInterstitialCallback(IInterstitialAd* listener);
    void RemoveInterstitialCallback(IInterstitialAd* listener);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Hears the interstitial's close for the exit counter; lives as long as the manager.
    struct FrequencyListener : IInterstitialAd {
        void OnLoadedInterestitialAd(AdvertisementPlatform) override {}
        void OnShowInterestitialAd(AdvertisementPlatform) override {}
        void OnCloseInterestitialAd(AdvertisementPlatform) override;
        void OnLoadFailedInterestitialAd(AdvertisementPlatform, const std::string&) override {}
        void OnInterestitialNotAvailable(AdvertisementPlatform, const std::string&) override {}
    };
    void ListenForClose();

    bool _enableAdvertisement = true;
    bool m_IsInstance = false;
    FrequencyListener m_FrequencyListener;
};

}  // namespace kivvo
