// The platform layers of the browser build, behind the desktop's interfaces:
// links in a new tab, the share sheet through the Web Share API (with the
// picture) or a download where the browser has none, and "save to photos"
// as a download of the PNG. Answers come back on the main thread at a frame
// boundary, as on the desktop.
#pragma once

#include <memory>

#include "engine/platform/LinkOpener.h"
#include "engine/platform/PhotoGallery.h"
#include "engine/platform/ShareSheet.h"

namespace kivvo {

// window.open in a new tab, for web links only (the gate was passed before).
class BrowserLinkOpener : public ILinkOpener {
public:
    bool OpenURL(const std::string& url) override;
};

// navigator.share with the files, subject and text where the browser can
// share files; else each file is downloaded. Shared / NotShared (the person
// closed the sheet) / Failed; a download answers Shared.
class BrowserShareSheet : public IShareSheet {
public:
    BrowserShareSheet();
    ~BrowserShareSheet() override;
    void Open(const ShareContent& content, ShareResultCallback done) override;

    struct State;

private:
    std::shared_ptr<State> m_State;
};

// Encodes the picture as PNG and hands it to the browser as a download named
// fileName (".png" added when missing); the answer's path is "album/name".
class BrowserPhotoGallery : public IPhotoGallery {
public:
    BrowserPhotoGallery();
    ~BrowserPhotoGallery() override;
    void SaveImageToGallery(const Image& picture, const std::string& album, const std::string& fileName,
                            GallerySaveCallback done) override;
    // An encoded file (an animated PNG) as a download of its bytes.
    void SaveFileToGallery(std::vector<uint8_t> file, const std::string& album, const std::string& fileName,
                           GallerySaveCallback done) override;
    // The file is in the browser's downloads, under its own name.
    std::string SavedNotice(const std::string& savedPath) const override;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// Puts the three in place of the desktop's (the browser build's start-up).
void InstallBrowserPlatform();

}  // namespace kivvo
