// The engine's log: info, warning and error lines to stderr and to a file in
// the data folder, with a capturing sink so tests can assert what was said.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace kivvo {

enum class LogLevel { Info, Warning, Error };

namespace Log {

// Writes one line at the level given. Never throws. Control characters in
// `message` (line breaks, terminal escapes, C1 codes) are written as escapes
// (\n, \x1b, \u009b), so text from outside (a download, a file, a setting)
// can neither start a line of its own nor drive the terminal.
void Write(LogLevel level, const std::string& message);

// `text` with its control characters escaped as Write does.
std::string EscapeControls(std::string_view text);

inline void Info(const std::string& message) { Write(LogLevel::Info, message); }
inline void Warning(const std::string& message) { Write(LogLevel::Warning, message); }
inline void Error(const std::string& message) { Write(LogLevel::Error, message); }

template <typename... Args>
void Infof(fmt::format_string<Args...> f, Args&&... args) { Info(fmt::format(f, std::forward<Args>(args)...)); }
template <typename... Args>
void Warningf(fmt::format_string<Args...> f, Args&&... args) { Warning(fmt::format(f, std::forward<Args>(args)...)); }
template <typename... Args>
void Errorf(fmt::format_string<Args...> f, Args&&... args) { Error(fmt::format(f, std::forward<Args>(args)...)); }

// Adds a file sink at `path` (the folder must exist), appending. A file that
// has grown past `maxBytes` is first moved to `path` + ".1" (replacing the
// older one), so the log folder stays bounded. Returns false when the file
// cannot be opened; the log then keeps writing to stderr only.
bool OpenFile(const std::string& path, size_t maxBytes = 1u << 20);
// Flushes and drops the file sink.
void CloseFile();
// Silences stderr (tests keep their output readable); the capture still sees everything.
void SetConsoleEnabled(bool enabled);

}  // namespace Log

struct LogLine {
    LogLevel level;
    std::string message;
};

// Records every line written while it lives. One capture at a time is the norm;
// nested captures each see all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: other threads may be logging meanwhile.
    std::vector<LogLine> Lines() const;
    // True when some line at `level` contains `text`.
    bool Contains(LogLevel level, const std::string& text) const;
    bool Contains(const std::string& text) const;
    size_t Count(LogLevel level, const std::string& text) const;
    void Clear();

    struct Impl;

private:
    std::shared_ptr<Impl> m_Impl;
};

}  // namespace kivvo
