// The pictures a gallery shows, decoded off the main thread and kept small:
// each GalleryIcon is one hung picture; its thumbnail (a scaled copy at the
// size a frame shows it) is decoded by the loader's worker threads and becomes
// a texture on the main thread. Thumbnails of frames far from view can be
// released and asked for again; the full picture is read only for the
// full-screen view and for saving (LoadFull).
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
#include "engine/platform/MainThreadInbox.h"
#include "gallery/GalleryPictures.h"

namespace kivvo {

class Texture;

struct GalleryIcon {
    BoardImageData Data;
    // Main thread only.
    std::shared_ptr<Texture> Thumbnail;
    bool Failed = false;    // the file could not be decoded
    bool Pending = false;   // a decode is queued or running
    // Read by the workers: a request nobody wants any more is skipped.
    std::shared_ptr<std::atomic<bool>> Wanted = std::make_shared<std::atomic<bool>>(false);

    bool IsLoaded() const { return Thumbnail != nullptr; }
};

class IconLoader {
public:
    // `thumbnailSize`: the box a thumbnail is fitted into, pixels.
    explicit IconLoader(Int2 thumbnailSize = {360, 254}, int threads = 2);
    ~IconLoader();
    IconLoader(const IconLoader&) = delete;
    IconLoader& operator=(const IconLoader&) = delete;

    // Queues a decode of `icon` unless it is loaded, failed or queued. The
    // thumbnail arrives on the main thread at the start of a later frame.
    void Request(const std::shared_ptr<GalleryIcon>& icon);
    // Drops the thumbnail (and a queued decode); Request brings it back.
    void Release(GalleryIcon& icon);
    // Number of decodes queued or running.
    int Outstanding() const { return m_Outstanding.load(); }
    // Runs the answers that have arrived (the frame hook does it; tests may).
    void Drain() { m_Inbox.Drain(); }

    // A thumbnail of `size` fitted box from a decoded picture.
    static Image MakeThumbnail(const Image& full, Int2 box);
    // The whole picture of `icon`, read now (none with a log line).
    static std::optional<Image> LoadFull(const BoardImageData& data);

private:
    struct Job {
        std::weak_ptr<GalleryIcon> icon;
        std::filesystem::path path;
        std::shared_ptr<std::atomic<bool>> wanted;
    };
    void Work();

    Int2 m_Box;
    MainThreadInbox m_Inbox;
    std::function<void(std::function<void()>)> m_Post;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    bool m_Stop = false;
    std::atomic<int> m_Outstanding{0};
    std::vector<std::thread> m_Threads;
};

}  // namespace kivvo
