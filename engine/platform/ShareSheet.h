// The system share sheet. The game fills one reusable request (files, subject,
// text, result callback) and opens the sheet; the answer comes back on the
// main thread at a frame boundary. On the desktop the sheet is the user's mail
// program through `xdg-email`, started with an argument vector (never through
// a shell); a recording fake serves the tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kivvo {

// What the sheet reports. Desktop mail programs only tell whether they started.
enum class ShareResultKind { Unknown, Shared, NotShared, Failed };
const char* ShareResultKindName(ShareResultKind kind);

struct ShareContent {
    std::vector<std::string> files;
    std::string subject;
    std::string text;
};

using ShareResultCallback = std::function<void(ShareResultKind result, const std::string& target)>;

class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    // Opens the sheet for `content` (not empty); `done` (may be empty) is
    // called later on the main thread, exactly once.
    virtual void Open(const ShareContent& content, ShareResultCallback done) = 0;
};

// xdg-email --subject S --body B --attach F; the result is Shared when the
// program ran and exited 0, Failed when it is missing or failed.
class XdgEmailShareSheet : public IShareSheet {
public:
    XdgEmailShareSheet();
    ~XdgEmailShareSheet() override;
    void Open(const ShareContent& content, ShareResultCallback done) override;

    // The argument vector for `content` (program name first).
    static std::vector<std::string> CommandFor(const ShareContent& content, const std::string& program = "xdg-email");
    std::string m_Program = "xdg-email";

private:
    struct State;
    std::shared_ptr<State> m_State;
};

// Keeps every request; answers `result` with target "test" at the next frame.
class RecordingShareSheet : public IShareSheet {
public:
    RecordingShareSheet();
    ~RecordingShareSheet() override;
    void Open(const ShareContent& content, ShareResultCallback done) override;
    std::vector<ShareContent> opened;
    ShareResultKind result = ShareResultKind::Shared;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

namespace ShareSheet {
IShareSheet& Get();
// Replaces the process's sheet; null puts back the desktop one.
void Set(std::shared_ptr<IShareSheet> sheet);
}  // namespace ShareSheet

// One share request, reused for every share (the game keeps one).
class ShareRequest {
public:
    void ClearFiles() { m_Content.files.clear(); }
    void AddFile(const std::string& path) { m_Content.files.push_back(path); }
    void SetSubject(const std::string& subject) { m_Content.subject = subject; }
    void SetText(const std::string& text) { m_Content.text = text; }
    void SetCallback(ShareResultCallback callback) { m_Callback = std::move(callback); }
    // Opens the sheet with what the request holds; with no text, subject or
    // file it logs "Share Error: attempting to share nothing!" and does nothing.
    // False when nothing was opened.
    bool Share();
    const ShareContent& Content() const { return m_Content; }

private:
    ShareContent m_Content;
    ShareResultCallback m_Callback;
};

}  // namespace kivvo
