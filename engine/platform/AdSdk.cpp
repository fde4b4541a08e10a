// Ad SDK event delivery and the scriptable SDK.
#include "engine/platform/AdSdk.h"

#include <algorithm>

#include <spdlog/fmt/fmt.h>

#include "engine/app/App.h"

namespace kivvo::ads {

// Queues ad events and hands them to subscribers once per frame, and provides an SDK whose answers
// are set through public fields. Post files an event under a future frame number; the hook added
// in the constructor runs Deliver in the PlatformEvents phase, which applies the event's state
// change and then calls the matching handlers. The scripted SDK records its requests as text,
// picks an answer when the call is made and sends it through the same queue. Clicks skip the queue
// and reach their handler at once.
std::string_view ToString(AdEvent e) {
    switch (e) {
        case AdEvent::InitSuccess: return "InitSuccess";
        case AdEvent::InitFail: return "InitFail";
        case AdEvent::BannerReady: return "BannerReady";
        case AdEvent::BannerClose: return "BannerClose";
        case AdEvent::BannerError: return "BannerError";
        case AdEvent::InterstitialReady: return "InterstitialReady";
        case AdEvent::InterstitialOpened: return "InterstitialOpened";
        case AdEvent::InterstitialClose: return "InterstitialClose";
        case AdEvent::InterstitialLoadFail: return "InterstitialLoadFail";
        case AdEvent::InterstitialNoOffers: return "InterstitialNoOffers";
    }
    return "?";
}

std::string_view ToString(BannerPosition p) { return p == BannerPosition::Top ? "Top" : "Bottom"; }

// Shared so that it can outlive the SDK: Deliver holds its own reference while it runs, and the
// frame hook holds only a weak one.
struct AdSdkBase::Queue {
    AdSdkBase* owner = nullptr;  // cleared when the SDK goes
    int64_t frame = 0;           // delivery passes so far
    std::deque<Pending> pending;
};

AdSdkBase::AdSdkBase() : m_Queue(std::make_shared<Queue>()) {
    m_Queue->owner = this;
    std::weak_ptr<Queue> weak = m_Queue;
    m_HookId = App::AddHook(FramePhase::PlatformEvents, [weak] {
        if (auto q = weak.lock(); q && q->owner) q->owner->Deliver();
    });
}

AdSdkBase::~AdSdkBase() {
    // If a handler destroys the SDK, Deliver is still on the stack; the cleared owner tells it to
    // stop before it touches a member again.
    m_Queue->owner = nullptr;
    App::RemoveHook(m_HookId);
}

int AdSdkBase::Subscribe(AdEvent event, AdEventHandler handler) {
    int id = m_NextId++;
    m_Subscriptions.push_back({id, event, std::move(handler)});
    return id;
}

void AdSdkBase::Unsubscribe(int id) {
    std::erase_if(m_Subscriptions, [id](const Subscription& s) { return s.id == id; });
}

size_t AdSdkBase::PendingEventCount() const { return m_Queue->pending.size(); }

void AdSdkBase::Post(AdEvent event, std::string message, int delayFrames, std::function<void()> apply) {
    // At frame 10 a delay of 0 gives 11, the next pass, and a delay of 2 gives 13. A negative
    // delay counts as 0.
    int64_t due = m_Queue->frame + 1 + std::max(0, delayFrames);
    // Kept in due order; equal due frames keep the order they were posted in.
    auto at = std::find_if(m_Queue->pending.begin(), m_Queue->pending.end(),
                           [due](const Pending& p) { return p.dueFrame > due; });
    m_Queue->pending.insert(at, Pending{due, event, std::move(message), std::move(apply)});
}

bool AdSdkBase::Click(const std::string& link) {
    if (!m_ClickHandler) return false;
    m_ClickHandler(link);
    return true;
}

void AdSdkBase::Deliver() {
    std::shared_ptr<Queue> keep = m_Queue;
    // Counted up before any handler runs, so a Post made from a handler is due at now + 1 or
    // later.
    int64_t now = ++keep->frame;
    // What handlers post now waits for a later frame.
    std::vector<Pending> due;
    // The queue is in due order, so the first entry that is not yet due ends the search.
    while (!keep->pending.empty() && keep->pending.front().dueFrame <= now) {
        due.push_back(std::move(keep->pending.front()));
        keep->pending.pop_front();
    }
    for (Pending& p : due) {
        if (!keep->owner) return;
        if (p.apply) p.apply();
        // A copy: a handler may subscribe or unsubscribe.
        std::vector<Subscription> subs = m_Subscriptions;
        for (const Subscription& s : subs) {
            if (!keep->owner) return;
            // A handler removed earlier in this event is skipped although the copy still holds it.
            // One added during the event is not in the copy and first hears the next event, which
            // may come in the same pass.
            bool live = std::any_of(m_Subscriptions.begin(), m_Subscriptions.end(),
                                    [&](const Subscription& x) { return x.id == s.id; });
            if (live && s.event == p.event) s.handler(p.message);
        }
    }
}

// --- ScriptedAdSdk ---

int ScriptedAdSdk::CallCount(std::string_view prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.starts_with(prefix); }));
}

void ScriptedAdSdk::Initialize() {
    calls.push_back("Initialize");
    // The flag changes on delivery, so IsInitialized keeps its old value until just before the
    // handlers hear the answer.
    if (initSucceeds) Post(AdEvent::InitSuccess, "scripted network ready", delayFrames, [this] { m_Initialized = true; });
    else Post(AdEvent::InitFail, "scripted initialisation failure", delayFrames, [this] { m_Initialized = false; });
}

void ScriptedAdSdk::LoadBanner(bool autoShow, BannerPosition position) {
    calls.push_back(fmt::format("LoadBanner autoShow={} position={}", autoShow, ToString(position)));
    // The answer is fixed here: changing bannerAnswer later does not alter an event already
    // queued.
    switch (bannerAnswer) {
        case Answer::Fill:
            Post(AdEvent::BannerReady, "banner ready", delayFrames, [this, autoShow] {
                m_BannerLoaded = true;
                if (autoShow) m_BannerShown = true;
            });
            break;
        case Answer::NoOffers:
            Post(AdEvent::BannerError, "no fill", delayFrames, [this] { m_BannerLoaded = false; });
            break;
        case Answer::LoadError:
            Post(AdEvent::BannerError, errorMessage, delayFrames, [this] { m_BannerLoaded = false; });
            break;
    }
}

void ScriptedAdSdk::ShowBanner() {
    calls.push_back("ShowBanner");
    // A show asked for before the banner has loaded is recorded but not remembered; it must be
    // asked for again after BannerReady.
    if (m_BannerLoaded) m_BannerShown = true;
}

void ScriptedAdSdk::HideBanner() {
    calls.push_back("HideBanner");
    // The banner stays loaded, so ShowBanner can bring it back without a new load.
    m_BannerShown = false;
}

void ScriptedAdSdk::LoadInterstitial(bool autoShow) {
    calls.push_back(fmt::format("LoadInterstitial autoShow={}", autoShow));
    switch (interstitialAnswer) {
        case Answer::Fill:
            Post(AdEvent::InterstitialReady, "interstitial ready", delayFrames, [this] { m_InterstitialLoaded = true; });
            break;
        case Answer::NoOffers:
            Post(AdEvent::InterstitialNoOffers, "no offers", delayFrames);
            break;
        case Answer::LoadError:
            Post(AdEvent::InterstitialLoadFail, errorMessage, delayFrames);
            break;
    }
}

void ScriptedAdSdk::ShowInterstitial() {
    calls.push_back("ShowInterstitial");
    // One load serves one show: the loaded flag is used up here, and a call while an interstitial
    // is open does nothing but get recorded.
    if (!m_InterstitialLoaded || m_InterstitialShown) return;
    m_InterstitialLoaded = false;
    m_InterstitialShown = true;
    Post(AdEvent::InterstitialOpened, "interstitial opened", 0);
}

void ScriptedAdSdk::CloseBanner() {
    if (!m_BannerShown) return;
    m_BannerShown = false;
    // Unlike hiding, closing uses the banner up, and ShowBanner has no effect until another load
    // is answered.
    m_BannerLoaded = false;
    Post(AdEvent::BannerClose, "banner closed", 0);
}

void ScriptedAdSdk::CloseInterstitial() {
    if (!m_InterstitialShown) return;
    m_InterstitialShown = false;
    Post(AdEvent::InterstitialClose, "interstitial closed", 0);
}

}  // namespace kivvo::ads
