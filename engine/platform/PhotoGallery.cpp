// Photo gallery: the desktop Pictures folder and a recording fake.
#include "engine/platform/PhotoGallery.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/platform/MainThreadInbox.h"
#include "engine/storage/FileOperations.h"

namespace kivvo {
namespace fs = std::filesystem;

// ---- desktop ---------------------------------------------------------------

struct DesktopPhotoGallery::State {
    // Callbacks go through this inbox, so they run on the main thread although the saving is done
    // on the worker.
    MainThreadInbox inbox;
    std::mutex lock;
    // The worker sleeps on wake until there is a job or a stop; Finish and the stepped-clock wait
    // sleep on idle until the queue is empty and busy is false. The one lock guards jobs, busy and
    // stop for both.
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false, stop = false;
    // One worker, started with the first save: saves are rare and small, and
    // one thread keeps them in the order they were asked.
    std::thread worker;

    void Run() {
        std::unique_lock<std::mutex> guard(lock);
        while (true) {
            wake.wait(guard, [&] { return stop || !jobs.empty(); });
            // Stop alone does not end the loop: with stop set and two jobs queued, both still run
            // before the thread returns.
            if (jobs.empty()) return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            // The job runs unlocked so that new saves can be queued during a slow write. It posts
            // its answer before busy goes back to false, so whoever wakes on idle finds the answer
            // already in the inbox.
            guard.unlock();
            job();
            guard.lock();
            busy = false;
            if (jobs.empty()) idle.notify_all();
        }
    }
};

// The inbox inside State keeps the wait function, so that function captures a raw pointer; a
// shared_ptr would form a cycle and State would never be freed.
DesktopPhotoGallery::DesktopPhotoGallery(fs::path root) : m_State(std::make_shared<State>()), m_Root(std::move(root)) {
    // On the stepped clock a save asked for in a frame answers at the next one.
    m_State->inbox.SetWaitForWork([state = m_State.get()] {
        std::unique_lock<std::mutex> guard(state->lock);
        // The inbox hook calls this just before it drains. After ten seconds the frame goes on
        // regardless, and the answer comes at a later one.
        state->idle.wait_for(guard, std::chrono::seconds(10), [state] { return state->jobs.empty() && !state->busy; });
    });
}

// Queued files are still written, but answers not yet drained are cleared with the inbox, so their
// callbacks never run. The join must come before State is released, because the worker has only a
// raw pointer to it.
DesktopPhotoGallery::~DesktopPhotoGallery() {
    {
        std::lock_guard<std::mutex> guard(m_State->lock);
        // Set under the lock, so the worker cannot test its condition, miss the change and then
        // sleep through the notification.
        m_State->stop = true;
    }
    m_State->wake.notify_all();
    // The queue is emptied before the worker ends: no save asked for is dropped.
    if (m_State->worker.joinable()) m_State->worker.join();
}

// Blocks with no time limit until the files are done. The callbacks are not run here; they stay in
// the inbox until its next Drain.
void DesktopPhotoGallery::Finish() {
    std::unique_lock<std::mutex> guard(m_State->lock);
    m_State->idle.wait(guard, [&] { return m_State->jobs.empty() && !m_State->busy; });
}

namespace {

// One value of a user-dirs.dirs line: the text inside the double quotes with
// its backslash escapes undone; nullopt when not quoted.
std::optional<std::string> Unquote(std::string_view v) {
    if (v.size() < 2 || v.front() != '"') return std::nullopt;
    std::string out;
    // Starts after the opening quote. For example "My \"Art\"" gives My "Art"; text after the
    // closing quote is ignored, and a value with no closing quote falls out of the loop to
    // nullopt.
    for (size_t i = 1; i < v.size(); ++i) {
        char c = v[i];
        if (c == '"') return out;
        if (c == '\\' && i + 1 < v.size()) c = v[++i];
        out += c;
    }
    return std::nullopt;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Compares the text of the paths without touching the disk. Normalising keeps a trailing slash, so
// with home /home/a the second test is what matches /home/a/.
bool IsHome(const fs::path& folder, const fs::path& home) {
    return folder.lexically_normal() == home.lexically_normal() ||
           folder.lexically_normal() == (home / "").lexically_normal();
}

}  // namespace

// A later line that is unquoted or holds a relative path such as "Pictures" is passed over and
// leaves an earlier usable value in place.
fs::path DesktopPhotoGallery::PicturesFolderFromUserDirs(const std::string& text, const fs::path& home) {
    fs::path found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos || Trim(line.substr(0, eq)) != "XDG_PICTURES_DIR") continue;
        std::optional<std::string> value = Unquote(Trim(line.substr(eq + 1)));
        if (!value) continue;
        // The file allows only "$HOME/…" and absolute paths; the last line wins, as in a shell.
        if (*value == "$HOME") found = home;
        else if (value->rfind("$HOME/", 0) == 0 && !home.empty()) found = home / value->substr(6);
        else if (!value->empty() && value->front() == '/') found = fs::path(*value);
    }
    // A value of "$HOME/" becomes the home folder with a trailing slash and also ends here, so
    // PicturesFolder moves on to its next source.
    if (!found.empty() && IsHome(found, home)) return {};
    return found;
}

fs::path DesktopPhotoGallery::PicturesFolder() {
    const char* homeEnv = std::getenv("HOME");
    const fs::path home = homeEnv && *homeEnv ? fs::path(homeEnv) : fs::path();
    fs::path config;
    // A relative XDG_CONFIG_HOME is passed over in favour of .config in the home folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') config = xdg;
    else if (!home.empty()) config = home / ".config";
    if (!config.empty()) {
        std::string text;
        // A small file; one that is larger is not the desktop's.
        std::error_code ec;
        const fs::path file = config / "user-dirs.dirs";
        // The size is asked first because that call fills ec; a missing file sets ec, and the
        // lookup falls through to the variable below.
        if (fs::file_size(file, ec) < 65536 && !ec && ReadFile(file, text))
            if (fs::path set = PicturesFolderFromUserDirs(text, home); !set.empty()) return set;
    }
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return fs::path(xdg);
    if (!home.empty()) return home / "Pictures";
    return {};
}

// The length is counted in bytes, not characters. WriteNew may add up to seven more, as in "
// (9999)", so a 200-byte name can grow to 207.
bool DesktopPhotoGallery::IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    // Unsigned matters: where char is signed, the bytes of accented UTF-8 letters would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

// Does not check fileName itself; both save methods pass it through IsPlainName first. The
// returned path is the one really used, which can differ from the name asked for.
fs::path DesktopPhotoGallery::WriteNew(const fs::path& folder, const std::string& fileName,
                                       const std::vector<uint8_t>& png, std::string* error) {
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return fs::path();
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Errorf("Picture not saved: the album folder {} cannot be made: {}", folder.string(), ec.message());
        return fail("the folder " + folder.string() + " cannot be made (" + ec.message() + ")");
    }
    fs::path name(fileName);
    std::string stem = name.stem().string(), ext = name.extension().string();
    for (int n = 1; n < 10000; ++n) {
        // With cat.png taken the next try is "cat (2).png". Only the last extension is split off,
        // so a.tar.gz becomes "a.tar (2).gz".
        fs::path target = folder / (n == 1 ? fileName : stem + " (" + std::to_string(n) + ")" + ext);
        // O_EXCL: the name is ours only if nobody has it, so nothing is replaced.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            const int err = errno;
            Log::Errorf("Picture not saved to {}: {}", target.string(), std::strerror(err));
            return fail(std::strerror(err));
        }
        size_t done = 0;
        bool ok = true;
        while (done < png.size()) {
            // A write may take only part of the data, so done moves on by what was accepted and
            // the rest is offered again; an interrupted call is simply repeated.
            ssize_t w = ::write(fd, png.data() + done, png.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += static_cast<size_t>(w);
        }
        int err = ok ? 0 : errno;
        // Some write errors show up only when the data is forced to disk, so success is not
        // reported before this.
        if (ok && ::fsync(fd) != 0) ok = false, err = errno;
        // The close comes first in the condition so that the descriptor is released after a
        // failure too; its own error counts only if nothing failed earlier.
        if (::close(fd) != 0 && ok) ok = false, err = errno;
        if (!ok) {
            const char* reason = err ? std::strerror(err) : "the disk took only part of it";
            Log::Errorf("Picture not saved to {}: {}", target.string(), reason);
            ::unlink(target.c_str());  // a part-written picture is worse than none
            return fail(reason);
        }
        return target;
    }
    Log::Errorf("Picture not saved: too many pictures named {} in {}", fileName, folder.string());
    return fail("too many pictures of that name");
}

// Checks the request and copies the picture on the calling thread, then leaves encoding and
// writing to the worker. Refusals are posted as well, so done never runs inside this call.
void DesktopPhotoGallery::SaveImageToGallery(const Image& picture, const std::string& album,
                                             const std::string& fileName, GallerySaveCallback done) {
    auto post = m_State->inbox.Poster();
    auto refuse = [&](std::string reason) {
        post([done, reason] {
            if (done) done(false, reason);
        });
    };
    const fs::path root = m_Root.empty() ? PicturesFolder() : m_Root;
    if (root.empty()) {
        Log::Error("Picture not saved: the Pictures folder is not known (no home folder)");
        return refuse("the Pictures folder is not known");
    }
    if (!IsPlainName(album) || !IsPlainName(fileName) || picture.width() <= 0 || picture.height() <= 0) {
        Log::Errorf("Picture not saved: album '{}' or name '{}' is not usable, or the picture is empty", album, fileName);
        return refuse("the picture or its name is not usable");
    }
    // The worker reads the pixels later, when the caller may have changed or freed its picture.
    // The shared_ptr keeps copies of the job from copying the pixels again.
    auto copy = std::make_shared<Image>(picture);
    // The job carries everything it needs by value, including the folder, so a later change of the
    // Pictures setting does not move a save already queued.
    std::function<void()> job = [copy, folder = root / album, fileName, post, done] {
        std::string saved, error;
        if (auto png = Png::Encode(*copy, Png::Compression::Default)) {
            saved = WriteNew(folder, fileName, *png, &error).string();
        } else {
            Log::Errorf("Picture not saved: it could not be encoded as {}", fileName);
            error = "the picture could not be encoded";
        }
        post([done, saved, error] {
            // An empty path is WriteNew's sign of failure, and stays empty when encoding failed,
            // so it alone decides between path and reason.
            if (done) done(!saved.empty(), saved.empty() ? error : saved);
        });
    };
    std::lock_guard<std::mutex> guard(m_State->lock);
    m_State->jobs.push_back(std::move(job));
    // Checked and started under the lock, so two saves cannot both start a worker.
    if (!m_State->worker.joinable()) m_State->worker = std::thread([state = m_State.get()] { state->Run(); });
    m_State->wake.notify_one();
}

// Takes the same queue as pictures, so the two kinds are saved in the order asked. The bytes are
// written as given, with no check that they form a picture.
void DesktopPhotoGallery::SaveFileToGallery(std::vector<uint8_t> file, const std::string& album,
                                            const std::string& fileName, GallerySaveCallback done) {
    auto post = m_State->inbox.Poster();
    const fs::path root = m_Root.empty() ? PicturesFolder() : m_Root;
    if (!IsPlainName(album) || !IsPlainName(fileName) || root.empty() || file.empty()) {
        Log::Errorf("File not saved: album '{}', name '{}' or the Pictures folder is not usable", album, fileName);
        post([done] {
            if (done) done(false, "the file or its name is not usable");
        });
        return;
    }
    // std::function needs a copyable callable, and the shared_ptr lets its copies share one
    // buffer.
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(file));
    std::function<void()> job = [bytes, folder = root / album, fileName, post, done] {
        std::string error;
        const std::string saved = WriteNew(folder, fileName, *bytes, &error).string();
        post([done, saved, error] {
            if (done) done(!saved.empty(), saved.empty() ? error : saved);
        });
    };
    std::lock_guard<std::mutex> guard(m_State->lock);
    m_State->jobs.push_back(std::move(job));
    if (!m_State->worker.joinable()) m_State->worker = std::thread([state = m_State.get()] { state->Run(); });
    m_State->wake.notify_one();
}

// ---- fake ------------------------------------------------------------------

struct RecordingPhotoGallery::State {
    MainThreadInbox inbox;
};

RecordingPhotoGallery::RecordingPhotoGallery() : m_State(std::make_unique<State>()) {}
RecordingPhotoGallery::~RecordingPhotoGallery() = default;

void RecordingPhotoGallery::SaveImageToGallery(const Image& picture, const std::string& album,
                                               const std::string& fileName, GallerySaveCallback done) {
    saved.push_back({picture.width(), picture.height(), album, fileName});
    // The outcome is fixed at the time of the call; changing success or failure afterwards does
    // not alter an answer still waiting.
    bool ok = success;
    std::string detail = ok ? album + "/" + fileName : failure;
    m_State->inbox.Post([done, ok, detail] {
        if (done) done(ok, detail);
    });
}

// This default answers inside the call, not through an inbox, and with an empty reason.
void IPhotoGallery::SaveFileToGallery(std::vector<uint8_t>, const std::string&, const std::string& fileName,
                                      GallerySaveCallback done) {
    Log::Errorf("File not saved: this gallery takes pictures only ({})", fileName);
    if (done) done(false, "");
}

std::string IPhotoGallery::SavedNotice(const std::string&) const { return {}; }

void RecordingPhotoGallery::SaveFileToGallery(std::vector<uint8_t> file, const std::string& album,
                                              const std::string& fileName, GallerySaveCallback done) {
    saved.push_back({0, 0, album, fileName, std::move(file)});
    bool ok = success;
    std::string detail = ok ? album + "/" + fileName : failure;
    m_State->inbox.Post([done, ok, detail] {
        if (done) done(ok, detail);
    });
}

// ---- process gallery -------------------------------------------------------

namespace {
std::shared_ptr<IPhotoGallery>& Current() {
    static std::shared_ptr<IPhotoGallery> gallery;
    return gallery;
}
// Stays null until Get first needs the desktop gallery, which lets FinishSaves see that there is
// nothing to wait for.
DesktopPhotoGallery*& Desktop() {
    static DesktopPhotoGallery* desktop = nullptr;
    return desktop;
}
}  // namespace

// A gallery put in by Set wins. The reference is not an owner, so it should not be kept across a
// later Set, which may free the gallery behind it.
IPhotoGallery& PhotoGallery::Get() {
    if (auto& g = Current()) return *g;
    // Kept to the end of the process, like the share sheet's desktop object.
    if (!Desktop()) Desktop() = new DesktopPhotoGallery();
    return *Desktop();
}

// The desktop gallery is never deleted, so its destructor does not wait for saves at exit; this
// call does. It reaches that gallery even while another one is set.
void PhotoGallery::FinishSaves() {
    if (DesktopPhotoGallery* desktop = Desktop()) desktop->Finish();
}

void PhotoGallery::Set(std::shared_ptr<IPhotoGallery> gallery) { Current() = std::move(gallery); }

}  // namespace kivvo
