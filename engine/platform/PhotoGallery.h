// The device's photo gallery: a picture saved as PNG into a named album under
// a file name, answered later on the main thread with (success, saved path).
// On the desktop the gallery is the user's Pictures folder as the desktop
// names it (user-dirs.dirs, then $XDG_PICTURES_DIR, then ~/Pictures), the
// album a folder inside it; an existing file is never overwritten (" (2)",
// " (3)", ... is added to the name). Encoding and writing run on one worker
// thread that takes the saves in order.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/Image.h"

namespace kivvo {

// `detail` is the saved file's path on success, and a short reason for the
// parent ("the Pictures folder is not known", "No space left on device") on
// failure.
using GallerySaveCallback = std::function<void(bool success, const std::string& detail)>;

class IPhotoGallery {
public:
    virtual ~IPhotoGallery() = default;
    // `album` and `fileName` are plain names (no folders); `done` is called
    // once on the main thread.
    virtual void SaveImageToGallery(const Image& picture, const std::string& album, const std::string& fileName,
                                    GallerySaveCallback done) = 0;
    // A file already encoded (an animated PNG) saved the same way. A gallery
    // that cannot take one answers false.
    virtual void SaveFileToGallery(std::vector<uint8_t> file, const std::string& album, const std::string& fileName,
                                   GallerySaveCallback done);
    // What the parent is told after a save that put the file at `savedPath`,
    // for a gallery whose files are not found in a folder of that name (the
    // browser's downloads); empty: the caller names the folder.
    virtual std::string SavedNotice(const std::string& savedPath) const;
};

class DesktopPhotoGallery : public IPhotoGallery {
public:
    // Empty root: the user's Pictures folder, looked up at each save.
    explicit DesktopPhotoGallery(std::filesystem::path root = {});
    ~DesktopPhotoGallery() override;
    void SaveImageToGallery(const Image& picture, const std::string& album, const std::string& fileName,
                            GallerySaveCallback done) override;
    void SaveFileToGallery(std::vector<uint8_t> file, const std::string& album, const std::string& fileName,
                           GallerySaveCallback done) override;
    // Waits for the saves under way (quit, tests).
    void Finish();

    // The Pictures folder as `xdg-user-dir PICTURES` gives it: XDG_PICTURES_DIR
    // of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), then the
    // variable $XDG_PICTURES_DIR, then $HOME/Pictures. A folder set to $HOME
    // itself (the desktop's "not used") counts as not set. Empty when no
    // home is known.
    static std::filesystem::path PicturesFolder();
    // XDG_PICTURES_DIR of a user-dirs.dirs text ("$HOME/…" or an absolute
    // path, in double quotes, with \-escapes), `home` put in; empty when it
    // is not set or not of that form.
    static std::filesystem::path PicturesFolderFromUserDirs(const std::string& text, const std::filesystem::path& home);
    // A name that is safe as one file name: no folder separators, not "." or
    // "..", no control characters, not empty.
    static bool IsPlainName(const std::string& name);
    // Writes `png` as `folder/fileName`, or with " (n)" added before the
    // extension when taken, never replacing a file. Empty path on failure,
    // with the reason in `error`.
    static std::filesystem::path WriteNew(const std::filesystem::path& folder, const std::string& fileName,
                                          const std::vector<uint8_t>& png, std::string* error = nullptr);

private:
    struct State;
    std::shared_ptr<State> m_State;
    std::filesystem::path m_Root;
};

// Keeps each request (picture size, album, name) and answers `success` with
// the path "<album>/<fileName>" (or `failure` as the reason) at the next frame.
class RecordingPhotoGallery : public IPhotoGallery {
public:
    RecordingPhotoGallery();
    ~RecordingPhotoGallery() override;
    void SaveImageToGallery(const Image& picture, const std::string& album, const std::string& fileName,
                            GallerySaveCallback done) override;
    // Kept with width and height 0 and the bytes in `file`.
    void SaveFileToGallery(std::vector<uint8_t> file, const std::string& album, const std::string& fileName,
                           GallerySaveCallback done) override;
    struct Saved {
        int width, height;
        std::string album, fileName;
        std::vector<uint8_t> file;
    };
    std::vector<Saved> saved;
    bool success = true;
    std::string failure = "the gallery is full";
    // SavedNotice's answer.
    std::string notice;
    std::string SavedNotice(const std::string&) const override { return notice; }

private:
    struct State;
    std::unique_ptr<State> m_State;
};

namespace PhotoGallery {
IPhotoGallery& Get();
// Replaces the process's gallery; null puts back the desktop one.
void Set(std::shared_ptr<IPhotoGallery> gallery);
// Waits for the desktop gallery's saves under way (at quit).
void FinishSaves();
}  // namespace PhotoGallery

}  // namespace kivvo
