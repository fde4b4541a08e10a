// The ad-network adapter: SDK events, loads and reloads, listeners, analytics.
#include "services/KidsAdNetworkAdvertisement.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/platform/LinkOpener.h"
#include "engine/storage/Config.h"
#include "parent/ParentalGateManager.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsManager.h"
#include "services/NetworkManager.h"

namespace kivvo {
namespace {

// Turns SDK events into reloads, calls to the registered listeners and analytics reports. Start
// subscribes the handlers and initialises the SDK; a successful answer sets IsNetworkInitialized,
// without which neither kind of advert is loaded, and begins the first loads. Banners are guarded
// by the static m_BannerReady and may have several reloads waiting, while interstitials use
// m_InterstitialLoading, m_InterstitialReload and m_InterstitialBackOff to space out their tries.
// Taps pass a parental gate before a link opens.
constexpr AdvertisementPlatform PLATFORM = AdvertisementPlatform::KidsAdNetwork;

void ReportAd(AdAction action, AdType type) {
    // The manager itself sends nothing while analytics is off.
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->TriggerAdsEvent(action, type, AnalyticsHelper::AD_SDK, "");
}

// Ignores null as well as a listener already in the list, so one listener is told once per event.
template <typename T>
void AddOnce(std::vector<T*>& list, T* listener) {
    if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

template <typename T>
bool Contains(const std::vector<T*>& list, T* listener) {
    return std::find(list.begin(), list.end(), listener) != list.end();
}

}  // namespace

std::string_view ToString(AdvertisementPlatform platform) {
    // Without a default case a compiler can warn when an enumerator is missing here; "?" covers a
    // value outside the enumerators.
    switch (platform) {
        case AdvertisementPlatform::None: return "None";
        case AdvertisementPlatform::KidsAdNetwork: return "KidsAdNetwork";
    }
    return "?";
}

std::shared_ptr<ads::IAdSdk> KidsAdNetworkAdvertisement::MakeConfiguredSdk() {
    ads::HouseAdSettings settings;
    settings.publisherId = Config::GetString("ads.publisherId");
    // The catalogue's own default is passed as the fallback, so a missing setting keeps it.
    settings.catalogue = Config::GetString("ads.catalogue", settings.catalogue);
    // The house adverts lead to the maker's page, the about-us setting.
    settings.makerLink = Config::GetString("about.Corvane");
    return std::make_shared<ads::HouseAdNetwork>(std::move(settings));
}

KidsAdNetworkAdvertisement* KidsAdNetworkAdvertisement::CreateDefault(std::shared_ptr<ads::IAdSdk> sdk) {
    SceneObject* object = SceneObject::Create("KidsAdNetworkAdvertisement");
    // The callback fills the fields before Awake runs; a null sdk is left for Awake to replace.
    // Any position setting other than "top" means bottom.
    auto* adapter = object->AddConfigured<KidsAdNetworkAdvertisement>([&](KidsAdNetworkAdvertisement& a) {
        a.m_Sdk = std::move(sdk);
        a.m_BannerPosition = Config::GetString("ads.bannerPosition", "bottom") == "top" ? ads::BannerPosition::Top
                                                                                        : ads::BannerPosition::Bottom;
    });
    // A later copy does not become the instance, so this comparison gives its caller null.
    return Instance() == adapter ? adapter : nullptr;
}

void KidsAdNetworkAdvertisement::Awake() {
    // Instance at once, so listeners can be added before the first frame.
    if (!ClaimInstance(this)) return;
    // m_BannerReady is static and could still be true from an earlier instance, so it is cleared
    // here. m_IsInstance lets Start and OnDestroy skip a duplicate, whose m_Sdk may be null
    // because Awake returned before building it.
    m_IsInstance = true;
    m_BannerReady = false;
    if (!m_Sdk) m_Sdk = MakeConfiguredSdk();
}

void KidsAdNetworkAdvertisement::Start() {
    if (!m_IsInstance) return;
    SubscribeEvent();
}

void KidsAdNetworkAdvertisement::OnDestroy() {
    if (!m_IsInstance) return;
    // The handlers capture this and the SDK is shared, so it can outlive the adapter; an event
    // after destruction would then call into a dead object. A duplicate must not get this far, or
    // it would clear the static m_BannerReady under the real instance.
    for (int id : m_Subscriptions) m_Sdk->Unsubscribe(id);
    m_Subscriptions.clear();
    m_Sdk->SetClickHandler(nullptr);
    m_BannerReady = false;
    ReleaseInstance(this);
}

void KidsAdNetworkAdvertisement::SubscribeEvent() {
    Log::Info("Adsmanager Start Called");
    using E = ads::AdEvent;
    // Binds a member handler to an SDK event and keeps the id for OnDestroy. A second call of
    // SubscribeEvent would register each handler twice. All handlers are in place before
    // Initialize, so its answer cannot be missed.
    auto on = [this](E e, void (KidsAdNetworkAdvertisement::*handler)(const std::string&)) {
        m_Subscriptions.push_back(m_Sdk->Subscribe(e, [this, handler](const std::string& m) { (this->*handler)(m); }));
    };
    on(E::InitSuccess, &KidsAdNetworkAdvertisement::InitSuccess);
    on(E::InitFail, &KidsAdNetworkAdvertisement::InitFail);
    on(E::BannerReady, &KidsAdNetworkAdvertisement::BannerReady);
    on(E::BannerClose, &KidsAdNetworkAdvertisement::BannerClose);
    on(E::BannerError, &KidsAdNetworkAdvertisement::BannerError);
    on(E::InterstitialReady, &KidsAdNetworkAdvertisement::IntertitialAdReady);
    on(E::InterstitialClose, &KidsAdNetworkAdvertisement::InterstitialClose);
    on(E::InterstitialLoadFail, &KidsAdNetworkAdvertisement::InterstitialOnLoadFail);
    on(E::InterstitialNoOffers, &KidsAdNetworkAdvertisement::InterstitialOnNoOffers);
    on(E::InterstitialOpened, &KidsAdNetworkAdvertisement::OpenInterestitital);
    m_Sdk->SetClickHandler([this](const std::string& link) { OnAdvertClicked(link); });
    // The SDK starts with its own publisher settings; its answer comes as an event.
    m_Sdk->Initialize();
}

// --- SDK events ---

void KidsAdNetworkAdvertisement::InitSuccess(const std::string& msg) {
    Log::Info("KidsAdNetwork initialised: " + msg);
    // Set first, since both loads return early without it.
    IsNetworkInitialized = true;
    LoadBanner();
    LoadInterstitial();
}

void KidsAdNetworkAdvertisement::InitFail(const std::string& msg) {
    // No retry starts here; a reload that is already waiting will find the flag false and load
    // nothing.
    IsNetworkInitialized = false;
    Log::Warning("KidsAdNetwork initialisation failed: " + msg);
}

void KidsAdNetworkAdvertisement::BannerReady(const std::string& msg) {
    TellBanner([](IBannerAd* l) { l->OnLoadedBannerAd(PLATFORM); });
    m_BannerReady = true;
    Log::Info("BannerReady " + msg);
}

void KidsAdNetworkAdvertisement::BannerClose(const std::string& msg) {
    // The reload runs only after the wait, when m_BannerReady is already false; with the flag
    // still true LoadBanner would return without loading.
    CallLater(&KidsAdNetworkAdvertisement::LoadBanner);
    m_BannerReady = false;
    TellBanner([](IBannerAd* l) { l->OnCloseBannerAd(PLATFORM); });
    Log::Info("BannerClose " + msg);
}

void KidsAdNetworkAdvertisement::BannerError(const std::string& msg) {
    // A failed banner is retried after the same fixed wait each time, without the doubling used
    // for interstitials.
    CallLater(&KidsAdNetworkAdvertisement::LoadBanner);
    m_BannerReady = false;
    TellBanner([&](IBannerAd* l) { l->OnLoadFailedBannerAd(PLATFORM, msg); });
    ReportAd(AdAction::FailedShow, AdType::Banner);
    Log::Warning("BannerError " + msg);
}

void KidsAdNetworkAdvertisement::IntertitialAdReady(const std::string& msg) {
    // Ends the load that LoadInterstitial began; while this flag is true, no other load or reload
    // is accepted.
    m_InterstitialLoading = false;
    m_InterstitialBackOff = AdvertisementConstant::ADS_LOAD_WAITING_TIME;
    TellInterstitial([](IInterstitialAd* l) { l->OnLoadedInterestitialAd(PLATFORM); });
    Log::Info("IntertitialAdReady " + msg);
}

void KidsAdNetworkAdvertisement::OpenInterestitital(const std::string& msg) {
    TellInterstitial([](IInterstitialAd* l) { l->OnShowInterestitialAd(PLATFORM); });
    Log::Info("OpenInterestitital " + msg);
}

void KidsAdNetworkAdvertisement::InterstitialClose(const std::string& msg) {
    m_InterstitialBackOff = AdvertisementConstant::ADS_LOAD_WAITING_TIME;
    // Scheduled before the listeners are told, so one that calls InterstitialNotAvailable in
    // response finds a wait running and adds no second.
    ScheduleInterstitialLoad(AdvertisementConstant::ADS_LOAD_WAITING_TIME);
    TellInterstitial([](IInterstitialAd* l) { l->OnCloseInterestitialAd(PLATFORM); });
    Log::Info("InterstitialClose " + msg);
}

void KidsAdNetworkAdvertisement::InterstitialOnLoadFail(const std::string& msg) {
    InterstitialFailed(msg);
    TellInterstitial([&](IInterstitialAd* l) { l->OnLoadFailedInterestitialAd(PLATFORM, msg); });
    ReportAd(AdAction::FailedShow, AdType::Interstitial);
}

void KidsAdNetworkAdvertisement::InterstitialOnNoOffers(const std::string& msg) {
    // Handled like a load failure, listener call included, but not reported to analytics.
    InterstitialFailed(msg);
    TellInterstitial([&](IInterstitialAd* l) { l->OnLoadFailedInterestitialAd(PLATFORM, msg); });
}

void KidsAdNetworkAdvertisement::InterstitialFailed(const std::string& msg) {
    // Cleared first, because ScheduleInterstitialLoad refuses while a load is under way. The wait
    // is read before the doubling: starting at 1 s, failures in a row wait 1, 2, then 4 s, until
    // the limit caps the stored value. The doubling also happens when a reload already waits and
    // keeps its own time.
    m_InterstitialLoading = false;
    const float wait = m_InterstitialBackOff;
    m_InterstitialBackOff = std::min(2 * wait, AdvertisementConstant::ADS_LOAD_MAX_WAITING_TIME);
    // A try that already waits (asked for by a show) stays as it is.
    if (m_InterstitialReload.IsRunning()) {
        Log::Warning("InterstitialOnLoadFail " + msg);
        return;
    }
    Log::Warning(fmt::format("InterstitialOnLoadFail {} (next try in {:g} s)", msg, wait));
    ScheduleInterstitialLoad(wait);
}

// --- banner ---

void KidsAdNetworkAdvertisement::LoadBanner() {
    // A ready banner is kept, so when several CallLater reloads are waiting, those that find one
    // ready do nothing.
    if (!IsNetworkInitialized || m_BannerReady) return;
    CheckConnection();
    m_Sdk->LoadBanner(false, m_BannerPosition);
    TellBanner([](IBannerAd* l) { l->OnLoadedBannerAd(PLATFORM); });
}

void KidsAdNetworkAdvertisement::ShowBanner() {
    // With no banner ready this call only asks for one. BannerReady does not show it either, so
    // the caller has to ask again.
    if (!m_BannerReady) {
        LoadBanner();
        return;
    }
    Log::Info("Showing the banner ad");
    m_Sdk->ShowBanner();
    ReportAd(AdAction::Show, AdType::Banner);
    TellBanner([](IBannerAd* l) { l->OnShowBannerAd(PLATFORM); });
}

void KidsAdNetworkAdvertisement::HideBanner() {
    // m_BannerReady is not changed here, so a later ShowBanner needs no new load unless an SDK
    // event cleared the flag.
    if (IsNetworkInitialized) m_Sdk->HideBanner();
}

void KidsAdNetworkAdvertisement::BannerNotAvailable() {
    CallLater(&KidsAdNetworkAdvertisement::LoadBanner);
    TellBanner([](IBannerAd* l) { l->OnBannerNotAvailable(PLATFORM, "Try to show but banner ad not available"); });
}

// --- interstitial ---

void KidsAdNetworkAdvertisement::LoadInterstitial() {
    if (!IsNetworkInitialized) {
        Log::Info("The ad network is not initialised: no interstitial is loaded");
        return;
    }
    CheckConnection();
    if (m_Sdk->IsInterstitialLoaded() || m_InterstitialLoading) return;
    // Set before the SDK call, so that an answer arriving inside the call clears it and is not
    // overwritten afterwards.
    m_InterstitialLoading = true;
    m_Sdk->LoadInterstitial(false);
}

void KidsAdNetworkAdvertisement::ScheduleInterstitialLoad(float seconds) {
    // The first request wins: a 1 s request made during a 4 s back-off is dropped, and the load
    // still comes when the 4 s are over.
    if (m_InterstitialReload.IsRunning() || m_InterstitialLoading) return;
    m_InterstitialReload = CallAfter(seconds, &KidsAdNetworkAdvertisement::LoadInterstitial);
}

// m_Sdk can be null before Awake has run.
bool KidsAdNetworkAdvertisement::IsInterstitalLoaded() const { return m_Sdk && m_Sdk->IsInterstitialLoaded(); }

void KidsAdNetworkAdvertisement::ShowInterstitial() {
    if (!IsInterstitalLoaded()) return;
    // Listeners are not told here but from the SDK's opened event, in OpenInterestitital;
    // ShowBanner tells its listeners itself.
    ReportAd(AdAction::Show, AdType::Interstitial);
    Log::Info("Showing the interstitial ad");
    m_Sdk->ShowInterstitial();
}

void KidsAdNetworkAdvertisement::InterstitialNotAvailable() {
    ScheduleInterstitialLoad(AdvertisementConstant::ADS_LOAD_WAITING_TIME);
    TellInterstitial([](IInterstitialAd* l) {
        l->OnInterestitialNotAvailable(PLATFORM, "Try to show but interestitial ad not available");
    });
}

// --- listeners ---

void KidsAdNetworkAdvertisement::AddBannerAdCallback(IBannerAd* listener) { AddOnce(BannerAdCallbacks, listener); }
void KidsAdNetworkAdvertisement::RemoveBannerAddCallback(IBannerAd* listener) {
    std::erase(BannerAdCallbacks, listener);
}
void KidsAdNetworkAdvertisement::AddInterestitialAdCallback(IInterstitialAd* listener) {
    AddOnce(InterestitialAdCallbacks, listener);
}
void KidsAdNetworkAdvertisement::RemoveInterestitialAdCallback(IInterstitialAd* listener) {
    std::erase(InterestitialAdCallbacks, listener);
}

template <typename F>
void KidsAdNetworkAdvertisement::TellBanner(F f) {
    // A listener may change the list while it is told, which would invalidate iterators into it.
    // The check skips those removed since the copy: if A removes B, B's pointer may already dangle
    // and is not called. One added meanwhile is first told at the next event.
    std::vector<IBannerAd*> copy = BannerAdCallbacks;
    for (IBannerAd* l : copy)
        if (Contains(BannerAdCallbacks, l)) f(l);
}

template <typename F>
void KidsAdNetworkAdvertisement::TellInterstitial(F f) {
    // Same rules as in TellBanner.
    std::vector<IInterstitialAd*> copy = InterestitialAdCallbacks;
    for (IInterstitialAd* l : copy)
        if (Contains(InterestitialAdCallbacks, l)) f(l);
}

// --- timing, connectivity, clicks ---

void KidsAdNetworkAdvertisement::CallLater(Call call) { CallAfter(AdvertisementConstant::ADS_LOAD_WAITING_TIME, call); }

// The handle shows whether the wait still runs. CallLater drops it, which is why banner reloads
// can overlap.
RoutineHandle KidsAdNetworkAdvertisement::CallAfter(float seconds, Call call) {
    return StartRoutine(CallAfterRoutine(seconds, call));
}

// The parameters are taken by value so that they live in the coroutine across the wait, after the
// caller has returned.
Routine KidsAdNetworkAdvertisement::CallAfterRoutine(float seconds, Call call) {
    co_await WaitSeconds{seconds};
    (this->*call)();
}

void KidsAdNetworkAdvertisement::CheckConnection() {
    // Asked before every load as the network's integration expects; the
    // answer changes nothing (the SDK reports its own failures).
    if (NetworkManager* n = NetworkManager::Instance()) n->CheckInternetConnection([](bool) {});
}

void KidsAdNetworkAdvertisement::OnAdvertClicked(const std::string& link) {
    if (link.empty()) return;
    // The link is copied because the gate may answer after this call has returned, when the
    // reference may be gone.
    auto open = [link](bool passed) {
        if (passed) LinkOpener::Open(link);
    };
    // A gate set here takes precedence over the game's own ParentalGateManager.
    if (m_ShowParentalGate) {
        m_ShowParentalGate(open);
        return;
    }
    if (ParentalGateManager* gate = ParentalGateManager::Instance()) {
        gate->Show(open);
        return;
    }
    Log::Info("Advert tapped: no parental gate to ask, so nothing is opened");
}

}  // namespace kivvo
