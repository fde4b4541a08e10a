// The advert front door: the enabled switch and the platform priority walk.
#include "services/AdvertisementManager.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/Preferences.h"
#include "services/InterstitialFrequency.h"
#include "services/KidsAdNetworkAdvertisement.h"

namespace kivvo {
namespace {

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

// Looked up afresh on each call and never cached, so callers must be ready for null while no
// adapter instance exists.
KidsAdNetworkAdvertisement* Adapter() { return KidsAdNetworkAdvertisement::Instance(); }

}  // namespace

// AddConfigured fills the priority list before Awake runs. If another manager already holds the
// instance, Awake's claim fails, Instance() differs from the new component and the caller gets
// null.
AdvertisementManager* AdvertisementManager::CreateDefault() {
    SceneObject* object = SceneObject::Create("AdvertisementManager");
    auto* manager = object->AddConfigured<AdvertisementManager>([](AdvertisementManager& m) {
        m.m_AdsPlatformPriorityList = {AdvertisementPlatform::KidsAdNetwork};
    });
    return Instance() == manager ? manager : nullptr;
}

void AdvertisementManager::Awake() {
    // A copy that loses the claim stops here with m_IsInstance still false, which makes its
    // OnDestroy do nothing.
    if (!ClaimInstance(this)) return;
    m_IsInstance = true;
    // With nothing stored the default 1 turns adverts on; a stored value other than 1 reads as
    // off.
    _enableAdvertisement = Preferences::GetInt(std::string(ENABLE_ADVERTISEMENT_KEY), 1) == 1;
    Log::Infof("Advertisement enabled {}", TrueFalse(_enableAdvertisement));
}

void AdvertisementManager::OnDestroy() {
    if (!m_IsInstance) return;
    // The listener is a member of this manager, so the adapter must drop its pointer before the
    // manager's memory goes. The adapter may already be gone, hence the check.
    if (KidsAdNetworkAdvertisement* a = Adapter()) a->RemoveInterestitialAdCallback(&m_FrequencyListener);
    ReleaseInstance(this);
}

// Called just before an interstitial is shown, so the manager can wake before the adapter exists.
void AdvertisementManager::ListenForClose() {
    if (KidsAdNetworkAdvertisement* a = Adapter()) a->AddInterestitialAdCallback(&m_FrequencyListener);
}

void AdvertisementManager::FrequencyListener::OnCloseInterestitialAd(AdvertisementPlatform) {
    InterstitialFrequency::OnInterstitialClosed();
}

void AdvertisementManager::SetEnableAdvertisement(bool value) {
    if (value == _enableAdvertisement) {
        Log::Infof("Dont required to set EnableAdvertisement, it's already set by {}", TrueFalse(value));
        return;
    }
    // Only later requests see the new value: turning adverts off does not take down a banner
    // already on screen, which needs HideBanner.
    _enableAdvertisement = value;
    Preferences::SetInt(std::string(ENABLE_ADVERTISEMENT_KEY), value ? 1 : 0);
    Preferences::Save();
}

// Shows the first ready platform in list order and stops. A platform that is not ready is told so
// through its adapter, and the walk goes on. With the list {KidsAdNetwork} and no banner ready,
// that is one BannerNotAvailable call and then the closing log line.
void AdvertisementManager::ShowBanner() {
    if (!_enableAdvertisement) return;
    if (m_AdsPlatformPriorityList.empty()) {
        Log::Info("No platforms available in AdsPlatformPriorityList");
        return;
    }
    for (AdvertisementPlatform p : m_AdsPlatformPriorityList) {
        if (p != AdvertisementPlatform::KidsAdNetwork) continue;
        KidsAdNetworkAdvertisement* adapter = Adapter();
        if (!adapter) continue;
        if (KidsAdNetworkAdvertisement::m_BannerReady) {
            // HideBanner acts only on the platform recorded here.
            m_CurrentBannerAdPlatform = AdvertisementPlatform::KidsAdNetwork;
            adapter->ShowBanner();
            return;
        }
        adapter->BannerNotAvailable();
    }
    Log::Info("No banner ad available on any platform");
}

// Goes straight to the named platform without consulting the priority list, so it works even when
// that list is empty.
void AdvertisementManager::ShowBanner(AdvertisementPlatform platform) {
    if (!_enableAdvertisement) return;
    if (platform == AdvertisementPlatform::KidsAdNetwork) {
        KidsAdNetworkAdvertisement* adapter = Adapter();
        if (!adapter) return;
        if (KidsAdNetworkAdvertisement::m_BannerReady) {
            m_CurrentBannerAdPlatform = AdvertisementPlatform::KidsAdNetwork;
            adapter->ShowBanner();
        } else {
            adapter->BannerNotAvailable();
        }
        return;
    }
    Log::Info("No ads available");
}

// A pure query: unlike ShowBanner it tells no adapter that a banner is missing. None means adverts
// are off or no listed platform is ready.
AdvertisementPlatform AdvertisementManager::GetBannerAvailable() const {
    if (!_enableAdvertisement) return AdvertisementPlatform::None;
    for (AdvertisementPlatform p : m_AdsPlatformPriorityList)
        if (p == AdvertisementPlatform::KidsAdNetwork && Adapter() && KidsAdNetworkAdvertisement::m_BannerReady)
            return p;
    return AdvertisementPlatform::None;
}

void AdvertisementManager::HideBanner() {
    // Before the first banner the platform is None and nothing happens. It is not set back after
    // hiding, so a second call reaches the adapter again.
    if (m_CurrentBannerAdPlatform != AdvertisementPlatform::KidsAdNetwork) return;
    if (KidsAdNetworkAdvertisement* adapter = Adapter()) adapter->HideBanner();
}

void AdvertisementManager::ShowInterstitial() {
    if (!_enableAdvertisement) return;
    if (m_AdsPlatformPriorityList.empty()) {
        Log::Info("No platform available in AdsPlatformPriorityList");
        return;
    }
    for (AdvertisementPlatform p : m_AdsPlatformPriorityList) {
        if (p != AdvertisementPlatform::KidsAdNetwork) continue;
        KidsAdNetworkAdvertisement* adapter = Adapter();
        if (!adapter) continue;
        if (adapter->IsInterstitalLoaded()) {
            // Registered before the show, so the close cannot arrive before the listener is in
            // place.
            ListenForClose();
            adapter->ShowInterstitial();
            return;
        }
        adapter->InterstitialNotAvailable();
    }
    Log::Info("No interstitial ad available on any platform");
}

void AdvertisementManager::ShowInterstitial(AdvertisementPlatform platform) {
    if (!_enableAdvertisement) return;
    // Any other platform, None included, returns without a log line.
    if (platform != AdvertisementPlatform::KidsAdNetwork) return;
    KidsAdNetworkAdvertisement* adapter = Adapter();
    if (!adapter) return;
    if (adapter->IsInterstitalLoaded()) {
        ListenForClose();
        adapter->ShowInterstitial();
    } else {
        adapter->InterstitialNotAvailable();
    }
}

AdvertisementPlatform AdvertisementManager::GetInterestitialAvailable() const {
    if (!_enableAdvertisement) return AdvertisementPlatform::None;
    // The adapter is checked first because readiness is asked of the instance, whereas the
    // banner's flag is static.
    for (AdvertisementPlatform p : m_AdsPlatformPriorityList)
        if (p == AdvertisementPlatform::KidsAdNetwork && Adapter() && Adapter()->IsInterstitalLoaded()) return p;
    return AdvertisementPlatform::None;
}

// The four calls below pass straight to the adapter and the manager keeps no list of its own. A
// listener added while there is no adapter is not remembered, so the adapter must exist first.
void AdvertisementManager::AddBannerAdCallback(IBannerAd* listener) {
    if (auto* a = Adapter()) a->AddBannerAdCallback(listener);
}
void AdvertisementManager::RemoveBannerAdCallback(IBannerAd* listener) {
    if (auto* a = Adapter()) a->RemoveBannerAddCallback(listener);
}
void AdvertisementManager::AddInterstitialCallback(IInterstitialAd* listener) {
    if (auto* a = Adapter()) a->AddInterestitialAdCallback(listener);
}
void AdvertisementManager::RemoveInterstitialCallback(IInterstitialAd* listener) {
    if (auto* a = Adapter()) a->RemoveInterestitialAdCallback(listener);
}

}  // namespace kivvo
