/*
 * Carries out links, shares and picture saves by calling JavaScript functions, and reports results
 * through callbacks. A share is asynchronous: Open files the callback under a request number in a
 * process-wide table, and kivvo_web_share_done later takes it out by that number and posts it to
 * the sheet's inbox. Picture saves know their outcome before returning, yet they post it to an
 * inbox too, so callers get both kinds of answer the same way. InstallBrowserPlatform has to run
 * before the engine's getters hand out these versions.
 */
#include "engine/platform/web/BrowserPlatform.h"

#include <emscripten.h>

#include <map>

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/platform/MainThreadInbox.h"

extern "C" {
// app/web/library_kivvo.js
int kivvo_js_open_link(const char* url);
// Shares the files (a JSON list of paths in the file system) with subject and
// text; answers through kivvo_web_share_done(request, kind).
void kivvo_js_share(int request, const char* filesJson, const char* subject, const char* text);
// Offers `size` bytes as a download named `name`; 1 when the browser took it.
int kivvo_js_download(const void* data, int size, const char* name, const char* mime);
}

namespace kivvo {

namespace {

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    // Unsigned matters: as a signed char, a UTF-8 byte of 0x80 or more would be negative and fall
    // into the control character branch.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

struct ShareWaits {
    // The state is held weakly, so an unanswered share does not keep a destroyed sheet's inbox
    // alive.
    std::map<int, std::pair<std::weak_ptr<BrowserShareSheet::State>, ShareResultCallback>> waiting;
    int next = 1;
};

ShareWaits& Waits() {
    static ShareWaits w;
    return w;
}

}  // namespace

bool BrowserLinkOpener::OpenURL(const std::string& url) {
    if (!IsWebLink(url)) {
        Log::Warningf("Link not opened: '{}' is not a web address", url);
        return false;
    }
    if (!kivvo_js_open_link(url.c_str())) {
        Log::Warningf("Link not opened: the browser refused a new tab for {}", url);
        return false;
    }
    Log::Infof("Link opened: {}", url);
    return true;
}

struct BrowserShareSheet::State {
    MainThreadInbox inbox;
};

BrowserShareSheet::BrowserShareSheet() : m_State(std::make_shared<State>()) {}
BrowserShareSheet::~BrowserShareSheet() = default;

void BrowserShareSheet::Open(const ShareContent& content, ShareResultCallback done) {
    std::string files = "[";
    for (size_t i = 0; i < content.files.size(); ++i) files += (i ? "," : "") + JsonString(content.files[i]);
    files += "]";
    const int id = Waits().next++;
    // Stored before the JavaScript call, so an answer that arrives during that call already finds
    // its entry.
    Waits().waiting[id] = {m_State, std::move(done)};
    kivvo_js_share(id, files.c_str(), content.subject.c_str(), content.text.c_str());
}

// Sole ownership is enough here: both save methods post before they return, so nothing outside the
// gallery holds on to the inbox.
struct BrowserPhotoGallery::State {
    MainThreadInbox inbox;
};

BrowserPhotoGallery::BrowserPhotoGallery() : m_State(std::make_unique<State>()) {}
BrowserPhotoGallery::~BrowserPhotoGallery() = default;

namespace {

// Offers the PNG bytes as a download; the answer's path ("album/name"), or "" when refused.
std::string DownloadPng(const std::vector<uint8_t>& png, const std::string& album, std::string name) {
    // The length test comes first because size() - 4 would wrap around for shorter names. The
    // match is case-sensitive: "a.PNG" becomes "a.PNG.png".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
    if (kivvo_js_download(png.data(), int(png.size()), name.c_str(), "image/png") != 0) return album + "/" + name;
    Log::Errorf("Picture not saved: the browser refused the download of {}", name);
    return {};
}

bool UsableNames(const std::string& album, const std::string& fileName) {
    if (DesktopPhotoGallery::IsPlainName(album) && DesktopPhotoGallery::IsPlainName(fileName)) return true;
    Log::Errorf("Picture not saved: album '{}' or name '{}' is not usable", album, fileName);
    return false;
}

}  // namespace

void BrowserPhotoGallery::SaveImageToGallery(const Image& picture, const std::string& album,
                                             const std::string& fileName, GallerySaveCallback done) {
    // Stays empty on every failure, and the posted answer reads success from that, so a rejected
    // name or failed encoding still reaches the callback.
    std::string path;
    if (UsableNames(album, fileName) && picture.width() > 0) {
        if (auto png = Png::Encode(picture, Png::Compression::Default)) path = DownloadPng(*png, album, fileName);
        else Log::Errorf("Picture not saved: it could not be encoded as {}", fileName);
    }
    m_State->inbox.Post([done, path] {
        if (done) done(!path.empty(), path);
    });
}

void BrowserPhotoGallery::SaveFileToGallery(std::vector<uint8_t> file, const std::string& album,
                                            const std::string& fileName, GallerySaveCallback done) {
    std::string path;
    if (UsableNames(album, fileName) && !file.empty()) path = DownloadPng(file, album, fileName);
    m_State->inbox.Post([done, path] {
        if (done) done(!path.empty(), path);
    });
}

// Drops the album, which is only a prefix in the answer's path: "Trip/cat.png" is shown as
// "cat.png".
std::string BrowserPhotoGallery::SavedNotice(const std::string& savedPath) const {
    const size_t slash = savedPath.rfind('/');
    return "Saved to your downloads:\n" + (slash == std::string::npos ? savedPath : savedPath.substr(slash + 1));
}

void InstallBrowserPlatform() {
    LinkOpener::Set(std::make_shared<BrowserLinkOpener>());
    ShareSheet::Set(std::make_shared<BrowserShareSheet>());
    PhotoGallery::Set(std::make_shared<BrowserPhotoGallery>());
}

}  // namespace kivvo

// The browser's answer to kivvo_js_share: 1 shared, 2 not shared (closed), 3 failed.
extern "C" EMSCRIPTEN_KEEPALIVE void kivvo_web_share_done(int request, int kind) {
    using namespace kivvo;
    auto& waits = Waits().waiting;
    auto it = waits.find(request);
    // An unknown number, or a second answer to the same request, is ignored.
    if (it == waits.end()) return;
    std::weak_ptr<BrowserShareSheet::State> weak = it->second.first;
    // Moved out first, since erasing the entry destroys the stored callback.
    ShareResultCallback done = std::move(it->second.second);
    waits.erase(it);
    // Any kind other than 1 or 2 counts as Failed.
    const ShareResultKind result = kind == 1   ? ShareResultKind::Shared
                                   : kind == 2 ? ShareResultKind::NotShared
                                               : ShareResultKind::Failed;
    Log::Infof("Share answered: {}", ShareResultKindName(result));
    // If the sheet is gone the lock yields null and the callback is dropped; otherwise the lock
    // keeps the inbox alive during the post.
    if (auto state = weak.lock())
        state->inbox.Post([done, result] {
            if (done) done(result, "browser");
        });
}
