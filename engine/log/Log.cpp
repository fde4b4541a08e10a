// spdlog behind the engine's three levels.
#include "engine/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace kivvo {

// Turns engine messages into escaped one-line records and sends each through one spdlog logger to
// stderr, to in-memory captures and to an optional file. The state behind it is built on first use
// and shared by the whole process. Its mutex covers opening and closing the file and registering
// captures, while writing a line relies on the sinks' own locks. A capture's buffer is owned
// jointly by the capture object and the sink that fills it. A sink error goes to the logger's
// error handler, which detaches the file and leaves the other outputs running.
struct LogCapture::Impl {
    std::mutex mutex;
    std::vector<LogLine> lines;
};

namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    void Add(std::shared_ptr<LogCapture::Impl> c) {
        // This is the lock base_sink holds while it calls sink_it_, so the list cannot change
        // while a line is being handed out.
        std::lock_guard lock(mutex_);
        captures.push_back(std::move(c));
    }
    void Remove(const LogCapture::Impl* c) {
        std::lock_guard lock(mutex_);
        captures.erase(std::remove_if(captures.begin(), captures.end(),
                                      [c](const auto& p) { return p.get() == c; }),
                       captures.end());
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Critical counts as Error, and anything below warn counts as Info.
        LogLevel level = msg.level >= spdlog::level::err ? LogLevel::Error
                         : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                            : LogLevel::Info;
        std::string text(msg.payload.data(), msg.payload.size());
        for (auto& c : captures) {
            // Readers such as Lines and Clear take only this lock, not the sink's. The order here
            // is sink lock first, then capture lock.
            std::lock_guard lock(c->mutex);
            c->lines.push_back({level, text});
        }
    }
    void flush_() override {}

private:
    std::vector<std::shared_ptr<LogCapture::Impl>> captures;
};

struct LogState {
    // Write and FileFailed do not take this mutex, so OpenFile can log a warning and CloseFile can
    // report a failure while holding it.
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    // The logger's own sink list never changes (other threads log through it);
    // the file sink comes and goes inside this locked one.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> files = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    std::string filePath;
    // Set once the file could not be written (a full or read-only disk): the
    // file is dropped and the log goes on to stderr only.
    std::atomic<bool> fileFailed{false};
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger = std::make_shared<spdlog::logger>("kivvo", spdlog::sinks_init_list{console, capture, files});
        logger->set_level(spdlog::level::info);
        // Info lines may sit in the file's buffer for a while; a warning or error pushes them out
        // with it.
        logger->flush_on(spdlog::level::warn);
        // A sink that fails (in practice only the file) reaches this, never the caller.
        logger->set_error_handler([this](const std::string& reason) { FileFailed(reason); });
    }

    // One line on stderr for the first failure; the file sink is detached so
    // later lines do not fail again. Runs outside every sink's lock.
    void FileFailed(const std::string& reason) {
        // The exchange lets exactly one of several failing threads go on to report; OpenFile
        // re-arms it.
        if (fileFailed.exchange(true)) return;
        // Takes the dist sink's own lock, which is why this must not run from inside a sink.
        // `file` still holds the sink until CloseFile or the next OpenFile.
        files->set_sinks({});
        // Bypasses the logger, so this line appears even when SetConsoleEnabled has silenced the
        // console sink.
        std::fprintf(stderr, "kivvo: the log file %s cannot be written (%s); the log goes on to standard error only\n",
                     filePath.c_str(), reason.c_str());
    }
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging works during static teardown
    return *state;
}

}  // namespace

namespace Log {

std::string EscapeControls(std::string_view text) {
    // The bounds test comes first, so a lone C2 at the end of the text is copied as it is.
    auto isC1 = [&](size_t i) {
        // U+0080..U+009F in UTF-8: C2 80..C2 9F (U+009B is a one-byte CSI to some terminals).
        return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
        else if (isC1(i)) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else out += static_cast<char>(c);
    }
    return out;
}

void Write(LogLevel level, const std::string& message) {
    auto& s = State();
    try {
        // Ordinary lines skip the escaping copy. C2 is only a hint: it also starts printable
        // characters such as U+00A9, which EscapeControls then returns unchanged.
        const bool plain = std::none_of(message.begin(), message.end(), [](char ch) {
            const unsigned char c = static_cast<unsigned char>(ch);
            return c < 0x20 || c == 0x7f || c == 0xC2;
        });
        const std::string escaped = plain ? std::string() : EscapeControls(message);
        const std::string& line = plain ? message : escaped;
        switch (level) {
            // The one-argument overloads take the text as it stands, so braces in a message are
            // not read as format fields.
            case LogLevel::Info: s.logger->info(line); break;
            case LogLevel::Warning: s.logger->warn(line); break;
            case LogLevel::Error: s.logger->error(line); break;
        }
    } catch (...) {
        // A log line must never take the game down.
    }
}

bool OpenFile(const std::string& path, size_t maxBytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    // On error file_size returns the largest value, so a missing file would look oversized;
    // testing `ec` after the comparison prevents the rename. If the rename fails, the oversized
    // file is simply appended to.
    if (std::filesystem::file_size(path, ec) > maxBytes && !ec) std::filesystem::rename(path, path + ".1", ec);
    try {
        // Opening comes before the old sink is touched: if it throws, the previous file stays in
        // use.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        if (s.file) s.files->remove_sink(s.file);
        s.file = file;
        s.filePath = path;
        // Cleared before the sink is added, so a failure on the new file's first line is still
        // reported.
        s.fileFailed = false;
        s.files->add_sink(file);
        return true;
    } catch (const std::exception& e) {
        s.logger->warn(std::string("Cannot open the log file ") + path + ": " + e.what());
        return false;
    }
}

void CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
    // Detached first, so no new line arrives during the flush.
    s.files->remove_sink(s.file);
    if (!s.fileFailed) {
        try {
            // Called directly on the sink, so an exception lands here and not in the logger's
            // error handler.
            s.file->flush();
        } catch (const std::exception& e) {
            s.FileFailed(e.what());
        }
    }
    s.file.reset();
}

void SetConsoleEnabled(bool enabled) {
    State().console->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

}  // namespace Log

LogCapture::LogCapture() : m_Impl(std::make_shared<Impl>()) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capture->Add(m_Impl);
}

LogCapture::~LogCapture() {
    // Remove waits for a line being handed out; once it returns, the sink adds nothing more to
    // this buffer.
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capture->Remove(m_Impl.get());
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->lines;
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const { return Count(level, text) > 0; }

bool LogCapture::Contains(const std::string& text) const {
    std::lock_guard lock(m_Impl->mutex);
    return std::any_of(m_Impl->lines.begin(), m_Impl->lines.end(),
                       [&](const LogLine& l) { return l.message.find(text) != std::string::npos; });
}

// Counts lines, not occurrences, by case-sensitive substring. It locks by itself, so Contains must
// not hold the mutex when calling it.
size_t LogCapture::Count(LogLevel level, const std::string& text) const {
    std::lock_guard lock(m_Impl->mutex);
    return std::count_if(m_Impl->lines.begin(), m_Impl->lines.end(), [&](const LogLine& l) {
        return l.level == level && l.message.find(text) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->lines.clear();
}

}  // namespace kivvo
