// The adapter over the children's ad network SDK (engine/platform/AdSdk.h):
// keeps a banner and an interstitial loaded, loads again one second after
// every close or failure, tells the game's listeners, and reports adverts
// to analytics. The interstitial has one reload waiting at most: each failure
// in a row doubles the wait (1 s up to ADS_LOAD_MAX_WAITING_TIME) and is
// logged once; a loaded or closed advert starts again at 1 s. While the
// network is not initialised no interstitial is asked for (nothing could
// load, and each try would cost a connectivity probe). One per run: the first becomes Instance and survives scene
// loads; a later copy destroys its object.
//
// A tap on an advert opens its link only after the parental gate was passed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Scene.h"
#include "engine/platform/AdSdk.h"
#include "services/AdvertisementTypes.h"

namespace kivvo {

class KidsAdNetworkAdvertisement : public Component, public Singleton<KidsAdNetworkAdvertisement> {
public:
    // Builds the "KidsAdNetworkAdvertisement" object over `sdk` (null: the
    // desktop house network with the settings of assets/config/ads.json).
    // Null when an instance already exists.
    static KidsAdNetworkAdvertisement* CreateDefault(std::shared_ptr<ads::IAdSdk> sdk = nullptr);
    // The desktop network as configured.
    static std::shared_ptr<ads::IAdSdk> MakeConfiguredSdk();

    // --- scene set-up, before Awake ---
    std::shared_ptr<ads::IAdSdk> m_Sdk;
    ads::BannerPosition m_BannerPosition = ads::BannerPosition::Bottom;
    // Shows the parental gate and answers whether it was passed. Null: the
    // game's ParentalGateManager; with neither, an advert opens nothing.
    std::function<void(std::function<void(bool)>)> m_ShowParentalGate;

    // A banner is loaded and can be shown.
    static inline bool m_BannerReady = false;
    bool IsNetworkInitialized = false;
    std::vector<IBannerAd*> BannerAdCallbacks;
    std::vector<IInterstitialAd*> InterestitialAdCallbacks;

    void SubscribeEvent();
    void LoadBanner();
    void ShowBanner();
    void HideBanner();
    bool ISBannerAdLoaded() const { return m_BannerReady; }
    void BannerNotAvailable();
    void LoadInterstitial();
    void ShowInterstitial();
    bool IsInterstitalLoaded() const;
    void InterstitialNotAvailable();

    // No duplicates; removing one that is not there does nothing.
    void AddBannerAdCallback(IBannerAd* listener);
    void RemoveBannerAddCallback(IBannerAd* listener);
    void AddInterestitialAdCallback(IInterstitialAd* listener);
    void RemoveInterestitialAdCallback(IInterstitialAd* listener);

    // SDK event handlers, each with the SDK's message.
    void InitSuccess(const std::string& msg);
    void InitFail(const std::string& msg);
    void BannerReady(const std::string& msg);
    void BannerClose(const std::string& msg);
    void BannerError(const std::string& msg);
    void IntertitialAdReady(const std::string& msg);
    void InterstitialClose(const std::string& msg);
    void InterstitialOnLoadFail(const std::string& msg);
    void InterstitialOnNoOffers(const std::string& msg);
    void OpenInterestitital(const std::string& msg);

    // A child tapped an advert with `link`: the gate first, then the link opener.
    void OnAdvertClicked(const std::string& link);

    ads::IAdSdk* sdk() const { return m_Sdk.get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Call = void (KidsAdNetworkAdvertisement::*)();
    // A one-shot call ADS_LOAD_WAITING_TIME seconds from now; several may wait at once.
    void CallLater(Call call);
    RoutineHandle CallAfter(float seconds, Call call);
    Routine CallAfterRoutine(float seconds, Call call);
    // Copies, so a listener may leave (or add another) while it is told.
    template <typename F>
    void TellBanner(F f);
    template <typename F>
    void TellInterstitial(F f);
    void CheckConnection();
    // One reload of the interstitial, unless one waits or a load is under way.
    void ScheduleInterstitialLoad(float seconds);
    // A load failed: the next try waits twice as long (up to the limit).
    void InterstitialFailed(const std::string& msg);

    RoutineHandle m_InterstitialReload;
    bool m_InterstitialLoading = false;
    float m_InterstitialBackOff = AdvertisementConstant::ADS_LOAD_WAITING_TIME;

    bool m_IsInstance = false;
    std::vector<int> m_Subscriptions;
};

}  // namespace kivvo
