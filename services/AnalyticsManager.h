// The game's analytics: one process-wide component over the analytics SDK
// layer (engine/platform/AnalyticsSdk.h). It initialises the SDK when it wakes
// and forwards typed events, each only while m_IsEnable is true. The first
// AnalyticsManager wins and survives scene loads; a later copy destroys its
// own object. Event names come from AnalyticsHelper.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Scene.h"
#include "engine/platform/AnalyticsSdk.h"

namespace kivvo {

// The wrapper's enumerations; values match the SDK's one for one.
enum class ProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class AdAction : int32_t {
    Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4, Request = 5, Loaded = 6 };
enum class AdType : int32_t {
    Undefined = 0, Video = 1, RewardedVideo = 2, Playable = 3, Interstitial = 4, OfferWall = 5, Banner = 6 };
enum class AdError : int32_t {
    Undefined = 0, Unknown = 1, Offline = 2, NoFill = 3, InternalError = 4, InvalidRequest = 5, UnableToPrecache = 6 };
enum class ResourceFlowType : int32_t { Undefined = 0, Source = 1, Sink = 2 };
enum class ErrorSeverity : int32_t { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };

class AnalyticsManager : public Component, public Singleton<AnalyticsManager> {
public:
    // Builds the "AnalyticsManager" object in the active scene over `sdk`
    // (null: the desktop SDK writing under <data>/analytics). Returns the new
    // component, or null when an instance already exists (the copy is destroyed).
    static AnalyticsManager* CreateDefault(bool enable = true, std::shared_ptr<analytics::IAnalyticsSdk> sdk = nullptr);

    // --- scene set-up, in place before Awake (SceneObject::AddConfigured) ---
    // False: the SDK is never initialised and no event of any kind is sent.
    bool m_IsEnable = true;
    // The SDK; null at Awake means the desktop SDK under <data>/analytics.
    std::shared_ptr<analytics::IAnalyticsSdk> m_Sdk;

    void TriggerProgressEvent(ProgressionStatus status, std::string_view progession1);
    void TriggerProgressEvent(ProgressionStatus status, std::string_view progession1, std::string_view progession2);
    void TriggerProgressEvent(ProgressionStatus status, std::string_view progession1, std::string_view progession2,
                              std::string_view progression3);
    void TriggerProgressEvent(ProgressionStatus status, std::string_view progession1, int score);
    void TriggerProgressEvent(ProgressionStatus status, std::string_view progession1, std::string_view progession2,
                              int score);
    void TriggerProgressEvent(ProgressionStatus status, std::string_view progession1, std::string_view progession2,
                              std::string_view progession3, int score);

    void TriggerDesignEvent(std::string_view eventName);
    void TriggerDesignEvent(std::string_view eventName, float eventValue);

    void TriggerAdsEvent(AdAction adAction, AdType adType, std::string_view adSDK, std::string_view adUnit);
    void TriggerAdsEvent(AdAction adAction, AdType adType, std::string_view adSdkName, std::string_view adPlacement,
                         AdError noAdReason);
    void TriggerAdsEvent(AdAction adAction, AdType adType, std::string_view adSdkName, std::string_view adPlacement,
                         int64_t duration);

    void TriggerResourcesEvent(ResourceFlowType flowType, std::string_view currency, float amount,
                               std::string_view itemType, std::string_view itemId);

    void TriggerErrorEvent(ErrorSeverity severity, std::string_view message);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The SDK when enabled and initialised, else null.
    analytics::IAnalyticsSdk* Sdk();
    void Progress(ProgressionStatus status, std::string_view p1, std::string_view p2, std::string_view p3,
                  std::optional<int> score);
    bool m_IsInstance = false;
};

}  // namespace kivvo
