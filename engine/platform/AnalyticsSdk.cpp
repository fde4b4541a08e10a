// Analytics SDK layer: event records and the desktop JSON-lines file.
#include "engine/platform/AnalyticsSdk.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/app/Time.h"
#include "engine/log/Log.h"

namespace kivvo::analytics {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Turns game reports into JSON events and, on the desktop, appends them to a size-limited file,
// one per line. Each Add method calls the matching Make function, which stamps the time and fills
// the fields, and passes the result to the virtual Send. The file SDK drops events until
// Initialize has run, then sends them through Append, which opens the file on first use and
// rotates it when a line would not fit. The first open or write failure sets m_Broken, after which
// events are discarded without further file errors in the log.
std::string_view ToString(ProgressionStatus v) {
    switch (v) {
        case ProgressionStatus::Undefined: return "Undefined";
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the enumerators, such as one cast from an unknown integer;
    // the other converters here end the same way.
    return "Undefined";
}

std::string_view ToString(AdAction v) {
    switch (v) {
        case AdAction::Undefined: return "Undefined";
        case AdAction::Clicked: return "Clicked";
        case AdAction::Show: return "Show";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::RewardReceived: return "RewardReceived";
        case AdAction::Request: return "Request";
        case AdAction::Loaded: return "Loaded";
    }
    return "Undefined";
}

std::string_view ToString(AdType v) {
    switch (v) {
        case AdType::Undefined: return "Undefined";
        case AdType::Video: return "Video";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Playable: return "Playable";
        case AdType::Interstitial: return "Interstitial";
        case AdType::OfferWall: return "OfferWall";
        case AdType::Banner: return "Banner";
    }
    return "Undefined";
}

std::string_view ToString(AdError v) {
    switch (v) {
        case AdError::Undefined: return "Undefined";
        case AdError::Unknown: return "Unknown";
        case AdError::Offline: return "Offline";
        case AdError::NoFill: return "NoFill";
        case AdError::InternalError: return "InternalError";
        case AdError::InvalidRequest: return "InvalidRequest";
        case AdError::UnableToPrecache: return "UnableToPrecache";
    }
    return "Undefined";
}

std::string_view ToString(ResourceFlowType v) {
    switch (v) {
        case ResourceFlowType::Undefined: return "Undefined";
        case ResourceFlowType::Source: return "Source";
        case ResourceFlowType::Sink: return "Sink";
    }
    return "Undefined";
}

std::string_view ToString(ErrorSeverity v) {
    switch (v) {
        case ErrorSeverity::Undefined: return "Undefined";
        case ErrorSeverity::Debug: return "Debug";
        case ErrorSeverity::Info: return "Info";
        case ErrorSeverity::Warning: return "Warning";
        case ErrorSeverity::Error: return "Error";
        case ErrorSeverity::Critical: return "Critical";
    }
    return "Undefined";
}

namespace {

// Texts go out as they are, cut to MAX_FIELD_LENGTH so one event stays one short line.
std::string Text(std::string_view text, const char* field) {
    // The limit counts bytes, not characters: 512 bytes pass whole and 513 lose one. A cut can
    // split a multi-byte UTF-8 character, and Append's dump then writes a replacement character
    // for the broken remainder.
    if (text.size() <= MAX_FIELD_LENGTH) return std::string(text);
    Log::Warningf("Analytics field {} of {} bytes cut to {}", field, text.size(), MAX_FIELD_LENGTH);
    return std::string(text.substr(0, MAX_FIELD_LENGTH));
}

AnalyticsEvent Event(const char* kind) {
    AnalyticsEvent e;
    e.kind = kind;
    // A default JSON value is null; starting from an object makes an event without fields write {}
    // instead.
    e.fields = json::object();
    // The time is that of the report, taken when the event is built rather than when it is
    // written.
    e.time = Time::realtimeSinceStartup();
    return e;
}

}  // namespace

json AnalyticsEvent::ToJson() const {
    // The ordered JSON type keeps insertion order, so these assignments fix the key order in the
    // file.
    json out = json::object();
    out["kind"] = kind;
    out["time"] = time;
    out["fields"] = fields;
    return out;
}

AnalyticsEvent MakeProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02, std::string_view progression03,
                                    std::optional<int> score) {
    auto e = Event("progression");
    e.fields["status"] = ToString(status);
    e.fields["progression01"] = Text(progression01, "progression01");
    // The first name is written even when empty, while the second and third are left out, each
    // judged on its own.
    if (!progression02.empty()) e.fields["progression02"] = Text(progression02, "progression02");
    if (!progression03.empty()) e.fields["progression03"] = Text(progression03, "progression03");
    // Tests whether a score was given, not its value, so a score of 0 is written.
    if (score) e.fields["score"] = *score;
    return e;
}

AnalyticsEvent MakeDesignEvent(std::string_view eventId, std::optional<float> value) {
    auto e = Event("design");
    e.fields["eventId"] = Text(eventId, "eventId");
    if (value) e.fields["value"] = *value;  // NaN is written as null
    return e;
}

AnalyticsEvent MakeAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                           std::optional<AdError> noAdReason, std::optional<int64_t> duration) {
    auto e = Event("ad");
    e.fields["action"] = ToString(action);
    e.fields["type"] = ToString(type);
    e.fields["sdkName"] = Text(sdkName, "sdkName");
    e.fields["placement"] = Text(placement, "placement");
    // Both optional fields are tested separately; nothing here stops a caller from giving both.
    if (noAdReason) e.fields["noAdReason"] = ToString(*noAdReason);
    if (duration) e.fields["duration"] = *duration;
    return e;
}

AnalyticsEvent MakeResourceEvent(ResourceFlowType flowType, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId) {
    auto e = Event("resource");
    e.fields["flowType"] = ToString(flowType);
    e.fields["currency"] = Text(currency, "currency");
    // The amount goes out as given, sign included; flowType tells whether it is a source or a
    // sink.
    e.fields["amount"] = amount;
    e.fields["itemType"] = Text(itemType, "itemType");
    e.fields["itemId"] = Text(itemId, "itemId");
    return e;
}

AnalyticsEvent MakeErrorEvent(ErrorSeverity severity, std::string_view message) {
    auto e = Event("error");
    e.fields["severity"] = ToString(severity);
    e.fields["message"] = Text(message, "message");
    return e;
}

// ---------------------------------------------------------------- AnalyticsSdkBase

void AnalyticsSdkBase::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                           std::string_view progression02, std::string_view progression03,
                                           std::optional<int> score) {
    Send(MakeProgressionEvent(status, progression01, progression02, progression03, score));
}

void AnalyticsSdkBase::AddDesignEvent(std::string_view eventId, std::optional<float> value) {
    Send(MakeDesignEvent(eventId, value));
}

void AnalyticsSdkBase::AddAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement,
                                  std::optional<AdError> noAdReason, std::optional<int64_t> duration) {
    Send(MakeAdEvent(action, type, sdkName, placement, noAdReason, duration));
}

void AnalyticsSdkBase::AddResourceEvent(ResourceFlowType flowType, std::string_view currency, float amount,
                                        std::string_view itemType, std::string_view itemId) {
    Send(MakeResourceEvent(flowType, currency, amount, itemType, itemId));
}

void AnalyticsSdkBase::AddErrorEvent(ErrorSeverity severity, std::string_view message) {
    Send(MakeErrorEvent(severity, message));
}

// ---------------------------------------------------------------- JsonLinesAnalyticsSdk

JsonLinesAnalyticsSdk::JsonLinesAnalyticsSdk(fs::path folder, uintmax_t maxBytes)
    : m_Folder(std::move(folder)), m_MaxBytes(maxBytes > 0 ? maxBytes : DEFAULT_MAX_BYTES) {}

JsonLinesAnalyticsSdk::~JsonLinesAnalyticsSdk() { CloseFile(); }

void JsonLinesAnalyticsSdk::Initialize() {
    if (m_Initialized) return;
    // Set before the file is touched, so IsInitialized is true even if the file then cannot be
    // opened. A second call returns above and writes no second "initialize" line.
    m_Initialized = true;
    Log::Infof("Analytics events go to {}", FilePath().string());
    auto e = Event("initialize");
    e.fields["build"] = KIVVO_VERSION;
    Append(e);
}

void JsonLinesAnalyticsSdk::Send(const AnalyticsEvent& event) {
    if (!m_Initialized) {
        if (!m_WarnedNotInitialized) Log::Warning("Analytics event dropped: the analytics SDK is not initialised");
        // One warning stands for all events dropped before Initialize, so an early burst does not
        // flood the log.
        m_WarnedNotInitialized = true;
        return;
    }
    Append(event);
}

bool JsonLinesAnalyticsSdk::OpenFile() {
    if (m_File) return true;
    // After a failure the folder and file are not tried again for the life of this object, which
    // also keeps the error from repeating with each event.
    if (m_Broken) return false;
    std::error_code ec;
    fs::create_directories(m_Folder, ec);
    // An existing folder is no error for create_directories; the second test catches a plain file
    // in its place when no error code was set.
    if (ec || !fs::is_directory(m_Folder, ec)) {
        // The first failure is the one worth reading; the open would only add "no such file".
        Log::Errorf("Analytics folder {} cannot be created ({}); events are not kept", m_Folder.string(),
                    ec ? ec.message() : "a file of that name is in the way");
        m_Broken = true;
        return false;
    }
    // Append mode keeps the events of earlier runs. Binary mode writes the newline as one byte on
    // every platform, so m_Size matches the file.
    m_File = std::fopen(FilePath().c_str(), "ab");
    if (!m_File) {
        Log::Errorf("Analytics file {} cannot be opened ({}); events are not kept", FilePath().string(),
                    std::strerror(errno));
        m_Broken = true;
        return false;
    }
    // Counting starts from what is already on disk, so the size limit holds across runs. If the
    // size cannot be read, counting starts at 0 and rotation comes later.
    auto size = fs::file_size(FilePath(), ec);
    m_Size = ec ? 0 : size;
    return true;
}

void JsonLinesAnalyticsSdk::CloseFile() {
    if (m_File) std::fclose(m_File);
    // Clearing the pointer makes a second close harmless and lets OpenFile tell that nothing is
    // open.
    m_File = nullptr;
}

void JsonLinesAnalyticsSdk::Append(const AnalyticsEvent& event) {
    // Invalid UTF-8 in a text is replaced rather than thrown about.
    std::string line = event.ToJson().dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (!OpenFile()) return;
    // With a limit of 1000 and 950 bytes written, a 50-byte line still fits, while a 60-byte one
    // rotates first. An empty file takes a line of any length, since rotating it would replace the
    // older file with nothing.
    if (m_Size > 0 && m_Size + line.size() > m_MaxBytes) {
        // Closed before the rename because Windows normally refuses to rename an open file.
        CloseFile();
        std::error_code ec;
        fs::rename(FilePath(), RotatedFilePath(), ec);
        if (ec) Log::Warningf("Analytics file {} not rotated ({}); it is started again", FilePath().string(),
                              ec.message());
        // Either way the new file starts empty, so the folder stays bounded.
        m_File = std::fopen(FilePath().c_str(), "wb");
        m_Size = 0;
        if (!m_File) {
            Log::Errorf("Analytics file {} cannot be opened ({}); events are not kept", FilePath().string(),
                        std::strerror(errno));
            m_Broken = true;
            return;
        }
    }
    // fwrite may only fill the buffer, so a full disk can show up first in the flush. Flushing
    // each line also hands it to the system at once, and a later crash of the game does not lose
    // it.
    if (std::fwrite(line.data(), 1, line.size(), m_File) != line.size() || std::fflush(m_File) != 0) {
        Log::Errorf("Analytics file {} cannot be written ({}); events are not kept", FilePath().string(),
                    std::strerror(errno));
        // Both steps are needed: OpenFile returns true for an open file before it looks at
        // m_Broken.
        CloseFile();
        m_Broken = true;
        return;
    }
    // Counted only after a complete write, newline included, ready for the next rotation test.
    m_Size += line.size();
}

}  // namespace kivvo::analytics
