// Photo gallery: the desktop Pictures folder and a recording fake.
#include "engine/platform/PhotoGallery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/platform/MainThreadInbox.h"

namespace kivvo {
namespace fs = std::filesystem;

// ---- desktop ---------------------------------------------------------------

struct DesktopPhotoGallery::State {
    MainThreadInbox inbox;
    std::mutex lock;
    std::vector<std::thread> workers;
};

DesktopPhotoGallery::DesktopPhotoGallery(fs::path root) : m_State(std::make_shared<State>()), m_Root(std::move(root)) {}

DesktopPhotoGallery::~DesktopPhotoGallery() { Finish(); }

void DesktopPhotoGallery::Finish() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(m_State->lock);
        workers.swap(m_State->workers);
    }
    for (auto& t : workers)
        if (t.joinable()) t.join();
}

fs::path DesktopPhotoGallery::PicturesFolder() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return fs::path(xdg);
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / "Pictures";
    return {};
}

bool DesktopPhotoGallery::IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

fs::path DesktopPhotoGallery::WriteNew(const fs::path& folder, const std::string& fileName,
                                       const std::vector<uint8_t>& png) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Errorf("Picture not saved: the album folder {} cannot be made: {}", folder.string(), ec.message());
        return {};
    }
    fs::path name(fileName);
    std::string stem = name.stem().string(), ext = name.extension().string();
    for (int n = 1; n < 10000; ++n) {
        fs::path target = folder / (n == 1 ? fileName : stem + " (" + std::to_string(n) + ")" + ext);
        // O_EXCL: the name is ours only if nobody has it, so nothing is replaced.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            Log::Errorf("Picture not saved to {}: {}", target.string(), std::strerror(errno));
            return {};
        }
        size_t done = 0;
        bool ok = true;
        while (done < png.size()) {
            ssize_t w = ::write(fd, png.data() + done, png.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += static_cast<size_t>(w);
        }
        int err = errno;
        if (ok && ::fsync(fd) != 0) ok = false;
        if (::close(fd) != 0) ok = false;
        if (!ok) {
            Log::Errorf("Picture not saved to {}: {}", target.string(), std::strerror(err));
            ::unlink(target.c_str());  // a part-written picture is worse than none
            return {};
        }
        return target;
    }
    Log::Errorf("Picture not saved: too many pictures named {} in {}", fileName, folder.string());
    return {};
}

void DesktopPhotoGallery::SaveImageToGallery(const Image& picture, const std::string& album,
                                             const std::string& fileName, GallerySaveCallback done) {
    auto post = m_State->inbox.Poster();
    fs::path root = m_Root.empty() ? PicturesFolder() : m_Root;
    if (!IsPlainName(album) || !IsPlainName(fileName) || root.empty() || picture.width() <= 0) {
        Log::Errorf("Picture not saved: album '{}', name '{}' or the Pictures folder is not usable", album, fileName);
        post([done] {
            if (done) done(false, "");
        });
        return;
    }
    auto copy = std::make_shared<Image>(picture);
    std::thread worker([copy, folder = root / album, fileName, post, done] {
        std::string saved;
        if (auto png = Png::Encode(*copy, Png::Compression::Default)) {
            saved = WriteNew(folder, fileName, *png).string();
        } else {
            Log::Errorf("Picture not saved: it could not be encoded as {}", fileName);
        }
        post([done, saved] {
            if (done) done(!saved.empty(), saved);
        });
    });
    std::lock_guard<std::mutex> guard(m_State->lock);
    m_State->workers.push_back(std::move(worker));
}

void DesktopPhotoGallery::SaveFileToGallery(std::vector<uint8_t> file, const std::string& album,
                                            const std::string& fileName, GallerySaveCallback done) {
    auto post = m_State->inbox.Poster();
    fs::path root = m_Root.empty() ? PicturesFolder() : m_Root;
    if (!IsPlainName(album) || !IsPlainName(fileName) || root.empty() || file.empty()) {
        Log::Errorf("File not saved: album '{}', name '{}' or the Pictures folder is not usable", album, fileName);
        post([done] {
            if (done) done(false, "");
        });
        return;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(file));
    std::thread worker([bytes, folder = root / album, fileName, post, done] {
        const std::string saved = WriteNew(folder, fileName, *bytes).string();
        post([done, saved] {
            if (done) done(!saved.empty(), saved);
        });
    });
    std::lock_guard<std::mutex> guard(m_State->lock);
    m_State->workers.push_back(std::move(worker));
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
    bool ok = success;
    std::string path = album + "/" + fileName;
    m_State->inbox.Post([done, ok, path] {
        if (done) done(ok, ok ? path : "");
    });
}

void IPhotoGallery::SaveFileToGallery(std::vector<uint8_t>, const std::string&, const std::string& fileName,
                                      GallerySaveCallback done) {
    Log::Errorf("File not saved: this gallery takes pictures only ({})", fileName);
    if (done) done(false, "");
}

void RecordingPhotoGallery::SaveFileToGallery(std::vector<uint8_t> file, const std::string& album,
                                              const std::string& fileName, GallerySaveCallback done) {
    saved.push_back({0, 0, album, fileName, std::move(file)});
    bool ok = success;
    std::string path = album + "/" + fileName;
    m_State->inbox.Post([done, ok, path] {
        if (done) done(ok, ok ? path : "");
    });
}

// ---- process gallery -------------------------------------------------------

namespace {
std::shared_ptr<IPhotoGallery>& Current() {
    static std::shared_ptr<IPhotoGallery> gallery;
    return gallery;
}
}  // namespace

IPhotoGallery& PhotoGallery::Get() {
    if (auto& g = Current()) return *g;
    // Kept to the end of the process, like the share sheet's desktop object.
    static IPhotoGallery* desktop = new DesktopPhotoGallery();
    return *desktop;
}

void PhotoGallery::Set(std::shared_ptr<IPhotoGallery> gallery) { Current() = std::move(gallery); }

}  // namespace kivvo
