// The pictures a gallery shows, decoded off the main thread and kept small:
// each GalleryIcon is one picture of the wall; its thumbnail (a scaled copy
// at the size a frame shows it) is decoded by the loader's worker threads and
// becomes a texture on the main thread. Only frames near the view ask for
// theirs; the full picture is read only for the full-screen view and for
// saving (LoadFull).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/ThumbnailCache.h"
#include "gallery/GalleryPictures.h"

namespace kivvo {

class Texture;

struct GalleryIcon {
    BoardImageData Data;
    // Main thread only.
    std::shared_ptr<Texture> Thumbnail;
    bool Failed = false;    // the file could not be decoded
    bool Pending = false;   // a decode is queued or running
    // Whether a frame shows it now.
    std::shared_ptr<std::atomic<bool>> Wanted = std::make_shared<std::atomic<bool>>(false);
    // The frame look it was first hung in: it keeps it in whichever frame
    // object shows it later.
    std::optional<FrameImageData> Look;

    bool IsLoaded() const { return Thumbnail != nullptr; }
};

// The galleries' pictures as thumbnails: a byte-bounded cache decoded on
// worker threads (engine/render/ThumbnailCache.h), asked for by the frames
// that show a picture.
class IconLoader {
public:
    // `thumbnailSize`: the box a thumbnail is fitted into, pixels.
    explicit IconLoader(Int2 thumbnailSize = {360, 254}, int threads = 2, size_t budgetBytes = 48u << 20);

    // Takes the thumbnail of `icon` when it is ready, else has it decoded
    // (unless it failed); asking again in a later frame takes it then.
    void Request(const std::shared_ptr<GalleryIcon>& icon);
    // The frame lets `icon` go (the cache may keep its thumbnail a while).
    void Release(GalleryIcon& icon);
    // Number of decodes queued or running.
    int Outstanding() const { return m_Cache.Outstanding(); }
    // Runs the answers that have arrived (the frame hook does it; tests may).
    void Drain() { m_Cache.Drain(); }
    ThumbnailCache& Cache() { return m_Cache; }

    // A thumbnail of `size` fitted box from a decoded picture.
    static Image MakeThumbnail(const Image& full, Int2 box) { return ThumbnailCache::Fit(full, box.x, box.y); }
    // The whole picture of `icon`, read now (none with a log line).
    static std::optional<Image> LoadFull(const BoardImageData& data);

private:
    ThumbnailCache m_Cache;
};

}  // namespace kivvo
