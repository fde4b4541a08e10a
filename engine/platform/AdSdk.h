// The ad network SDK layer: the operations the game asks of a children's ad
// network, the events it answers with, and the scriptable SDK tests drive.
//
// Events are delivered on the main thread at the start of a frame (before
// input), never inside the call that caused them: a load asked for in frame N
// is answered at the start of frame N + 1 at the earliest.
//
// No request or event carries an identifier of the device or of the child.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivvo::ads {

enum class BannerPosition { Top, Bottom };

enum class AdEvent {
    InitSuccess,
    InitFail,
    BannerReady,
    BannerClose,
    BannerError,
    InterstitialReady,
    InterstitialOpened,
    InterstitialClose,
    InterstitialLoadFail,
    InterstitialNoOffers,
};
inline constexpr int AD_EVENT_COUNT = 10;
std::string_view ToString(AdEvent e);
std::string_view ToString(BannerPosition p);

using AdEventHandler = std::function<void(const std::string& message)>;
// Asked when a child taps an advert that has a link: the SDK itself never
// opens anything; the game decides (behind the parental gate).
using AdClickHandler = std::function<void(const std::string& link)>;

class IAdSdk {
public:
    virtual ~IAdSdk() = default;

    // Starts initialisation; InitSuccess or InitFail follows.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // Banner: BannerReady or BannerError follows. With autoShow the banner is
    // shown as soon as it is ready.
    virtual void LoadBanner(bool autoShow, BannerPosition position) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerShown() const = 0;

    // Interstitial: InterstitialReady, InterstitialLoadFail or
    // InterstitialNoOffers follows; showing raises InterstitialOpened, and
    // closing it InterstitialClose.
    virtual void LoadInterstitial(bool autoShow) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsInterstitialShown() const = 0;

    // Handlers run on the main thread in the order added. Returns an id for
    // Unsubscribe.
    virtual int Subscribe(AdEvent event, AdEventHandler handler) = 0;
    virtual void Unsubscribe(int id) = 0;
    virtual void SetClickHandler(AdClickHandler handler) = 0;
};

// Shared by the implementations: subscriptions and the queue of events that
// waits for the next frame boundary.
class AdSdkBase : public IAdSdk {
public:
    AdSdkBase();
    ~AdSdkBase() override;
    AdSdkBase(const AdSdkBase&) = delete;
    AdSdkBase& operator=(const AdSdkBase&) = delete;

    int Subscribe(AdEvent event, AdEventHandler handler) override;
    void Unsubscribe(int id) override;
    void SetClickHandler(AdClickHandler handler) override { m_ClickHandler = std::move(handler); }

    // Events queued and not yet delivered.
    size_t PendingEventCount() const;

protected:
    // Queues `event` for the frame boundary `delayFrames` frames after the
    // next one; `apply` (if any) changes the SDK's state just before the
    // handlers hear the event, so a query agrees with what was announced.
    void Post(AdEvent event, std::string message, int delayFrames = 0, std::function<void()> apply = {});
    // Tells the click handler; false when there is none.
    bool Click(const std::string& link);

private:
    struct Pending {
        int64_t dueFrame;
        AdEvent event;
        std::string message;
        std::function<void()> apply;
    };
    struct Subscription {
        int id;
        AdEvent event;
        AdEventHandler handler;
    };
    struct Queue;
    void Deliver();

    std::shared_ptr<Queue> m_Queue;
    std::vector<Subscription> m_Subscriptions;
    int m_NextId = 1;
    int m_HookId = 0;
    AdClickHandler m_ClickHandler;
};

// The SDK tests script: fill or no fill, no offers, load errors, answers
// delayed by some frames, failing initialisation; every call is recorded as
// one line of text ("LoadBanner autoShow=false position=Bottom").
class ScriptedAdSdk : public AdSdkBase {
public:
    enum class Answer { Fill, NoOffers, LoadError };

    bool initSucceeds = true;
    Answer bannerAnswer = Answer::Fill;
    Answer interstitialAnswer = Answer::Fill;
    int delayFrames = 0;     // extra frames before each answer
    std::string errorMessage = "scripted load error";

    std::vector<std::string> calls;
    // How many calls start with `prefix`.
    int CallCount(std::string_view prefix) const;

    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }
    void LoadBanner(bool autoShow, BannerPosition position) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerShown() const override { return m_BannerShown; }
    void LoadInterstitial(bool autoShow) override;
    bool IsInterstitialLoaded() const override { return m_InterstitialLoaded; }
    void ShowInterstitial() override;
    bool IsInterstitialShown() const override { return m_InterstitialShown; }

    // What a child or the network does: closes the banner or the shown
    // interstitial, taps the advert (with `link`), or any event at all.
    void CloseBanner();
    void CloseInterstitial();
    bool TapAdvert(const std::string& link) { return Click(link); }
    void Emit(AdEvent event, std::string message) { Post(event, std::move(message), delayFrames); }

private:
    bool m_Initialized = false;
    bool m_BannerLoaded = false;
    bool m_BannerShown = false;
    bool m_InterstitialLoaded = false;
    bool m_InterstitialShown = false;
};

}  // namespace kivvo::ads
