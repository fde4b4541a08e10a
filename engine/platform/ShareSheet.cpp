// Share sheet: the desktop mail program and a recording fake.
#include "engine/platform/ShareSheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/log/Log.h"
#include "engine/platform/MainThreadInbox.h"

extern char** environ;

namespace kivvo {

const char* ShareResultKindName(ShareResultKind kind) {
    switch (kind) {
        case ShareResultKind::Shared: return "Shared";
        case ShareResultKind::NotShared: return "NotShared";
        case ShareResultKind::Failed: return "Failed";
        case ShareResultKind::Unknown: break;
    }
    return "Unknown";
}

// ---- desktop ---------------------------------------------------------------

struct XdgEmailShareSheet::State {
    MainThreadInbox inbox;
    std::vector<std::thread> waiters;
};

XdgEmailShareSheet::XdgEmailShareSheet() : m_State(std::make_shared<State>()) {}

XdgEmailShareSheet::~XdgEmailShareSheet() {
    // The mail program is a separate process; only our waits for it end here.
    for (auto& t : m_State->waiters)
        if (t.joinable()) t.join();
}

std::vector<std::string> XdgEmailShareSheet::CommandFor(const ShareContent& content, const std::string& program) {
    std::vector<std::string> args{program};
    if (!content.subject.empty()) args.insert(args.end(), {"--subject", content.subject});
    if (!content.text.empty()) args.insert(args.end(), {"--body", content.text});
    for (const auto& f : content.files) args.insert(args.end(), {"--attach", f});
    // xdg-email needs a recipient or nothing after the options; none is given,
    // so the mail program opens a new message with an empty "To".
    return args;
}

void XdgEmailShareSheet::Open(const ShareContent& content, ShareResultCallback done) {
    std::vector<std::string> args = CommandFor(content, m_Program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    auto post = m_State->inbox.Poster();
    if (rc != 0) {
        Log::Warningf("Share sheet not opened: could not start {}: {}", m_Program, std::strerror(rc));
        post([done] {
            if (done) done(ShareResultKind::Failed, "");
        });
        return;
    }
    std::string program = m_Program;
    m_State->waiters.emplace_back([pid, post, done, program] {
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        bool ok = r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok) Log::Warningf("Share sheet: {} ended with status {}", program, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        post([done, ok, program] {
            if (done) done(ok ? ShareResultKind::Shared : ShareResultKind::Failed, ok ? program : "");
        });
    });
}

// ---- fake ------------------------------------------------------------------

struct RecordingShareSheet::State {
    MainThreadInbox inbox;
};

RecordingShareSheet::RecordingShareSheet() : m_State(std::make_unique<State>()) {}
RecordingShareSheet::~RecordingShareSheet() = default;

void RecordingShareSheet::Open(const ShareContent& content, ShareResultCallback done) {
    opened.push_back(content);
    ShareResultKind r = result;
    m_State->inbox.Post([done, r] {
        if (done) done(r, "test");
    });
}

// ---- process sheet and the request -----------------------------------------

namespace {
std::shared_ptr<IShareSheet>& Current() {
    static std::shared_ptr<IShareSheet> sheet;
    return sheet;
}
}  // namespace

IShareSheet& ShareSheet::Get() {
    if (auto& s = Current()) return *s;
    // Made on first use and kept to the end of the process: its frame hook and
    // its waits for the mail program must not be torn down by static exit.
    static IShareSheet* desktop = new XdgEmailShareSheet();
    return *desktop;
}

void ShareSheet::Set(std::shared_ptr<IShareSheet> sheet) { Current() = std::move(sheet); }

bool ShareRequest::Share() {
    if (m_Content.text.empty() && m_Content.subject.empty() && m_Content.files.empty()) {
        Log::Error("Share Error: attempting to share nothing!");
        return false;
    }
    ShareSheet::Get().Open(m_Content, m_Callback);
    return true;
}

}  // namespace kivvo
