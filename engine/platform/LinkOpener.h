// The system's link opener: web addresses only (http and https), handed to
// the desktop's browser through SDL_OpenURL; a recording fake for tests.
// Callers in the game open links only after the parental gate was passed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivvo {

// True for an absolute http:// or https:// address with a host and no
// spaces or control characters.
bool IsWebLink(std::string_view url);

class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    // Opens `url` if it is a web link; false (with a log line) otherwise or
    // when the system refuses.
    virtual bool OpenURL(const std::string& url) = 0;
};

class SdlLinkOpener : public ILinkOpener {
public:
    bool OpenURL(const std::string& url) override;
};

// Headless runs: writes "Link opened: URL" to the log instead of starting a
// browser, so scripted runs can check which link a button opened.
class LogLinkOpener : public ILinkOpener {
public:
    bool OpenURL(const std::string& url) override;
};

// Keeps every link it was asked to open that passed the check.
class RecordingLinkOpener : public ILinkOpener {
public:
    bool OpenURL(const std::string& url) override;
    std::vector<std::string> opened;
    int refused = 0;
};

namespace LinkOpener {
// The process's opener (SdlLinkOpener until replaced).
ILinkOpener& Get();
// Replaces it; null puts back the SDL opener.
void Set(std::shared_ptr<ILinkOpener> opener);
inline bool Open(const std::string& url) { return Get().OpenURL(url); }
}  // namespace LinkOpener

}  // namespace kivvo
