// The analytics manager: the enabled switch in front of the analytics SDK.
#include "services/AnalyticsManager.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

// Passes typed game events to the analytics SDK while the switch is on. Each Trigger method asks
// Sdk() for a usable SDK and quietly drops the event when it gets null; the progress overloads do
// so through Progress. Sdk() is the single gate: it checks the switch and the instance claim, and
// creates and initialises the SDK when needed. Enumerations cross to the SDK's own types by
// number, which is why their values must stay equal.
template <typename To, typename From>
To ToSdk(From v) {
    return static_cast<To>(static_cast<int32_t>(v));
}

// The conversion above trusts the numbers, so the build stops if the last member of an enumeration
// differs from the SDK's, such as Fail, which is 3 here. Earlier members are not compared and must
// be kept equal by hand.
static_assert(static_cast<int>(ProgressionStatus::Fail) == static_cast<int>(analytics::ProgressionStatus::Fail));
static_assert(static_cast<int>(AdAction::Loaded) == static_cast<int>(analytics::AdAction::Loaded));
static_assert(static_cast<int>(AdType::Banner) == static_cast<int>(analytics::AdType::Banner));
static_assert(static_cast<int>(AdError::UnableToPrecache) == static_cast<int>(analytics::AdError::UnableToPrecache));
static_assert(static_cast<int>(ResourceFlowType::Sink) == static_cast<int>(analytics::ResourceFlowType::Sink));
static_assert(static_cast<int>(ErrorSeverity::Critical) == static_cast<int>(analytics::ErrorSeverity::Critical));

}  // namespace

AnalyticsManager* AnalyticsManager::CreateDefault(bool enable, std::shared_ptr<analytics::IAnalyticsSdk> sdk) {
    SceneObject* object = SceneObject::Create("AnalyticsManager");
    auto* manager = object->AddConfigured<AnalyticsManager>([&](AnalyticsManager& m) {
        // Both fields have to be set before Awake, which reads the switch and may initialise the
        // SDK at once. A null sdk is passed on as it is, and Sdk() then makes the desktop one.
        m.m_IsEnable = enable;
        m.m_Sdk = std::move(sdk);
    });
    // Null when the new component lost the claim to an existing instance; its pointer is compared
    // but not used.
    return Instance() == manager ? manager : nullptr;
}

void AnalyticsManager::Awake() {
    if (!ClaimInstance(this)) return;
    m_IsInstance = true;
    if (!m_IsEnable) {
        Log::Info("Analytics is off: nothing is initialised or sent");
        return;
    }
    // Called for its effect: it creates and initialises the SDK now, so the first event does not
    // have to.
    Sdk();
}

void AnalyticsManager::OnDestroy() {
    if (m_IsInstance) ReleaseInstance(this);
}

analytics::IAnalyticsSdk* AnalyticsManager::Sdk() {
    // The switch is read again for every event, so changing m_IsEnable takes effect with the next
    // one. A copy that lost the claim also gets null and cannot start a second SDK.
    if (!m_IsEnable || !m_IsInstance) return nullptr;
    // Made and initialised at wake-up, or on the first event when switched on later.
    if (!m_Sdk) m_Sdk = std::make_shared<analytics::JsonLinesAnalyticsSdk>(Paths::Data("analytics"));
    // An SDK that was handed in already initialised is left as it is. One that still reports false
    // is asked to initialise again at the next event.
    if (!m_Sdk->IsInitialized()) m_Sdk->Initialize();
    return m_Sdk.get();
}

// Common end of the six progress overloads. Unused levels arrive as empty text and a missing score
// as nullopt, so a real score of 0 remains different from no score.
void AnalyticsManager::Progress(ProgressionStatus status, std::string_view p1, std::string_view p2,
                                std::string_view p3, std::optional<int> score) {
    if (auto* sdk = Sdk()) sdk->AddProgressionEvent(ToSdk<analytics::ProgressionStatus>(status), p1, p2, p3, score);
}

void AnalyticsManager::TriggerProgressEvent(ProgressionStatus status, std::string_view progession1) {
    Progress(status, progession1, {}, {}, std::nullopt);
}

void AnalyticsManager::TriggerProgressEvent(ProgressionStatus status, std::string_view progession1,
                                            std::string_view progession2) {
    Progress(status, progession1, progession2, {}, std::nullopt);
}

void AnalyticsManager::TriggerProgressEvent(ProgressionStatus status, std::string_view progession1,
                                            std::string_view progession2, std::string_view progression3) {
    Progress(status, progession1, progession2, progression3, std::nullopt);
}

void AnalyticsManager::TriggerProgressEvent(ProgressionStatus status, std::string_view progession1, int score) {
    // For example, Complete with "Level" and 5 reaches the SDK as status 2, "Level", two empty
    // levels and score 5.
    Progress(status, progession1, {}, {}, score);
}

void AnalyticsManager::TriggerProgressEvent(ProgressionStatus status, std::string_view progession1,
                                            std::string_view progession2, int score) {
    Progress(status, progession1, progession2, {}, score);
}

void AnalyticsManager::TriggerProgressEvent(ProgressionStatus status, std::string_view progession1,
                                            std::string_view progession2, std::string_view progession3, int score) {
    Progress(status, progession1, progession2, progession3, score);
}

void AnalyticsManager::TriggerDesignEvent(std::string_view eventName) {
    if (auto* sdk = Sdk()) sdk->AddDesignEvent(eventName);
}

void AnalyticsManager::TriggerDesignEvent(std::string_view eventName, float eventValue) {
    if (auto* sdk = Sdk()) sdk->AddDesignEvent(eventName, eventValue);
}

void AnalyticsManager::TriggerAdsEvent(AdAction adAction, AdType adType, std::string_view adSDK,
                                       std::string_view adUnit) {
    if (auto* sdk = Sdk())
        sdk->AddAdEvent(ToSdk<analytics::AdAction>(adAction), ToSdk<analytics::AdType>(adType), adSDK,
                        adUnit);
}

// The type of the last argument picks the overload: an AdError lands here, while an integer goes
// to the duration version below. AdError is a scoped enumeration, so it does not turn into a
// number by itself.
void AnalyticsManager::TriggerAdsEvent(AdAction adAction, AdType adType, std::string_view adSdkName,
                                       std::string_view adPlacement, AdError noAdReason) {
    if (auto* sdk = Sdk())
        sdk->AddAdEvent(ToSdk<analytics::AdAction>(adAction), ToSdk<analytics::AdType>(adType), adSdkName,
                        adPlacement, ToSdk<analytics::AdError>(noAdReason));
}

void AnalyticsManager::TriggerAdsEvent(AdAction adAction, AdType adType, std::string_view adSdkName,
                                       std::string_view adPlacement, int64_t duration) {
    // The error place is filled with nullopt so that the duration lands in the parameter after it.
    if (auto* sdk = Sdk())
        sdk->AddAdEvent(ToSdk<analytics::AdAction>(adAction), ToSdk<analytics::AdType>(adType), adSdkName,
                        adPlacement, std::nullopt, duration);
}

void AnalyticsManager::TriggerResourcesEvent(ResourceFlowType flowType, std::string_view currency, float amount,
                                             std::string_view itemType, std::string_view itemId) {
    if (auto* sdk = Sdk())
        sdk->AddResourceEvent(ToSdk<analytics::ResourceFlowType>(flowType), currency, amount, itemType, itemId);
}

void AnalyticsManager::TriggerErrorEvent(ErrorSeverity severity, std::string_view message) {
    if (auto* sdk = Sdk()) sdk->AddErrorEvent(ToSdk<analytics::ErrorSeverity>(severity), message);
}

}  // namespace kivvo
