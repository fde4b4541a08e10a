// Shared names of the advert layer: the platforms, the reload delay and the
// listener interfaces the scenes implement to hear about banners and
// interstitials.
#pragma once

#include <string>
#include <string_view>

namespace kivvo {

enum class AdvertisementPlatform { None = -1, KidsAdNetwork = 0 };

std::string_view ToString(AdvertisementPlatform platform);

namespace AdvertisementConstant {
// Seconds before a banner or interstitial is loaded again after a close or failure.
inline constexpr float ADS_LOAD_WAITING_TIME = 1.0f;
// An interstitial that keeps failing is tried again after twice the last wait,
// from ADS_LOAD_WAITING_TIME up to this many seconds.
inline constexpr float ADS_LOAD_MAX_WAITING_TIME = 240.0f;
}  // namespace AdvertisementConstant

class IBannerAd {
public:
    virtual ~IBannerAd() = default;
    virtual void OnLoadedBannerAd(AdvertisementPlatform platform) = 0;
    virtual void OnShowBannerAd(AdvertisementPlatform platform) = 0;
    virtual void OnCloseBannerAd(AdvertisementPlatform platform) = 0;
    virtual void OnLoadFailedBannerAd(AdvertisementPlatform platform, const std::string& message) = 0;
    virtual void OnBannerNotAvailable(AdvertisementPlatform platform, const std::string& message) = 0;
};

class IInterstitialAd {
public:
    virtual ~IInterstitialAd() = default;
    virtual void OnLoadedInterestitialAd(AdvertisementPlatform platform) = 0;
    virtual void OnShowInterestitialAd(AdvertisementPlatform platform) = 0;
    virtual void OnCloseInterestitialAd(AdvertisementPlatform platform) = 0;
    virtual void OnLoadFailedInterestitialAd(AdvertisementPlatform platform, const std::string& message) = 0;
    virtual void OnInterestitialNotAvailable(AdvertisementPlatform platform, const std::string& message) = 0;
};

}  // namespace kivvo
