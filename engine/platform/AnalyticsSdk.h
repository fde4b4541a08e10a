// The analytics SDK layer: the operations the game reports through, a desktop
// implementation that appends one JSON object per event to
// `<data>/analytics/events.jsonl`, and a recording fake for tests.
//
// This is a children's app: no event carries a device identifier, a user
// name, a location or anything else personal, and the timestamp is game time
// (seconds since start-up from kivvo::Time), not the wall clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kivvo::analytics {

enum class ProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class AdAction : int32_t {
    Undefined = 0, Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4, Request = 5, Loaded = 6 };
enum class AdType : int32_t {
    Undefined = 0, Video = 1, RewardedVideo = 2, Playable = 3, Interstitial = 4, OfferWall = 5, Banner = 6 };
enum class AdError : int32_t {
    Undefined = 0, Unknown = 1, Offline = 2, NoFill = 3, InternalError = 4, InvalidRequest = 5, UnableToPrecache = 6 };
enum class ResourceFlowType : int32_t { Undefined = 0, Source = 1, Sink = 2 };
enum class ErrorSeverity : int32_t { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };

std::string_view ToString(ProgressionStatus v);
std::string_view ToString(AdAction v);
std::string_view ToString(AdType v);
std::string_view ToString(AdError v);
std::string_view ToString(ResourceFlowType v);
std::string_view ToString(ErrorSeverity v);

// One event as the SDK sends it: its kind ("initialize", "progression",
// "design", "ad", "resource", "error"), its fields, and game time in seconds.
struct AnalyticsEvent {
    std::string kind;
    nlohmann::ordered_json fields;
    double time = 0;

    // {"kind": ..., "time": ..., "fields": {...}}
    nlohmann::ordered_json ToJson() const;
};

// Longest text kept in a field (bytes); longer texts are cut with a log line.
inline constexpr size_t MAX_FIELD_LENGTH = 512;

// Builders shared by every implementation, so the fake records exactly what
// the desktop SDK writes. Empty optional names are left out.
AnalyticsEvent MakeProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02, std::string_view progression03,
                                    std::optional<int> score);
AnalyticsEvent MakeDesignEvent(std::string_view eventId, std::optional<float> value);
AnalyticsEvent MakeAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                           std::optional<AdError> noAdReason, std::optional<int64_t> duration);
AnalyticsEvent MakeResourceEvent(ResourceFlowType flowType, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId);
AnalyticsEvent MakeErrorEvent(ErrorSeverity severity, std::string_view message);

class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // One to three names (empty ones unused), optional score.
    virtual void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                     std::string_view progression02 = {}, std::string_view progression03 = {},
                                     std::optional<int> score = std::nullopt) = 0;
    virtual void AddDesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt) = 0;
    // `placement` is the ad unit or placement; at most one of noAdReason and duration.
    virtual void AddAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                            std::optional<AdError> noAdReason = std::nullopt,
                            std::optional<int64_t> duration = std::nullopt) = 0;
    virtual void AddResourceEvent(ResourceFlowType flowType, std::string_view currency, float amount,
                                  std::string_view itemType, std::string_view itemId) = 0;
    virtual void AddErrorEvent(ErrorSeverity severity, std::string_view message) = 0;
};

// Base that builds the events and hands each to Send.
class AnalyticsSdkBase : public IAnalyticsSdk {
public:
    void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02 = {}, std::string_view progression03 = {},
                             std::optional<int> score = std::nullopt) override;
    void AddDesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt) override;
    void AddAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                    std::optional<AdError> noAdReason = std::nullopt,
                    std::optional<int64_t> duration = std::nullopt) override;
    void AddResourceEvent(ResourceFlowType flowType, std::string_view currency, float amount,
                          std::string_view itemType, std::string_view itemId) override;
    void AddErrorEvent(ErrorSeverity severity, std::string_view message) override;

protected:
    virtual void Send(const AnalyticsEvent& event) = 0;
};

// Desktop SDK: JSON lines in `folder`/events.jsonl. When a line would take the
// file past `maxBytes`, the file becomes events.1.jsonl (replacing the older
// one) and a new file is started, so at most about 2 × maxBytes stay on disk.
// Events before Initialize are dropped with a warning, as the mobile SDKs do.
// A file that cannot be written costs the events, never the game.
class JsonLinesAnalyticsSdk : public AnalyticsSdkBase {
public:
    static constexpr uintmax_t DEFAULT_MAX_BYTES = 1024 * 1024;

    explicit JsonLinesAnalyticsSdk(std::filesystem::path folder, uintmax_t maxBytes = DEFAULT_MAX_BYTES);
    ~JsonLinesAnalyticsSdk() override;
    JsonLinesAnalyticsSdk(const JsonLinesAnalyticsSdk&) = delete;
    JsonLinesAnalyticsSdk& operator=(const JsonLinesAnalyticsSdk&) = delete;

    void Initialize() override;
    bool IsInitialized() const override { return m_Initialized; }

    std::filesystem::path FilePath() const { return m_Folder / "events.jsonl"; }
    std::filesystem::path RotatedFilePath() const { return m_Folder / "events.1.jsonl"; }

protected:
    void Send(const AnalyticsEvent& event) override;

private:
    void Append(const AnalyticsEvent& event);
    bool OpenFile();
    void CloseFile();

    std::filesystem::path m_Folder;
    uintmax_t m_MaxBytes;
    std::FILE* m_File = nullptr;
    uintmax_t m_Size = 0;
    bool m_Initialized = false;
    bool m_Broken = false;  // the file could not be opened: said once, then quiet
    bool m_WarnedNotInitialized = false;
};

// Test fake: keeps every event (also those before Initialize).
class RecordingAnalyticsSdk : public AnalyticsSdkBase {
public:
    void Initialize() override {
        ++initializeCount;
        m_Initialized = true;
    }
    bool IsInitialized() const override { return m_Initialized; }

    int initializeCount = 0;
    std::vector<AnalyticsEvent> events;

protected:
    void Send(const AnalyticsEvent& event) override { events.push_back(event); }

private:
    bool m_Initialized = false;
};

}  // namespace kivvo::analytics
