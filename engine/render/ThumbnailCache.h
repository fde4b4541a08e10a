// Small copies of pictures for lists: PNGs (files, or bytes that came from the
// network) are decoded on worker threads, fitted into a display box and kept
// as textures in a cache bounded in bytes (least recently asked for goes
// first). A picture whose header claims more pixels than the budget is
// refused before any pixel memory is taken. The main thread never decodes:
// it asks, and a later frame has the answer.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/image/Image.h"
#include "engine/platform/MainThreadInbox.h"

namespace kivvo {

class Texture;

struct ThumbnailSettings {
    // The box a thumbnail is fitted into (aspect kept, never enlarged), pixels.
    int boxWidth = 400;
    int boxHeight = 282;
    // Bytes of thumbnail pixels kept (each counted twice: the CPU copy and the
    // renderer's). Thumbnails still shown outlive their eviction.
    size_t budgetBytes = 48u << 20;
    // Decoding workers; 0 (or where no thread can start): each ask decodes on
    // the main thread at the next frame hook, one per ask.
    int threads = 2;
    // Pictures whose header claims more than this are refused undecoded.
    int maxWidth = 4096;
    int maxHeight = 4096;
    // Decodes waiting at most; the oldest waiting ask is dropped past it (a
    // list scrolled quickly asks for many pictures it no longer shows; a
    // dropped one is queued again when asked again).
    size_t maxQueued = 64;
};

class ThumbnailCache {
public:
    using Done = std::function<void(std::shared_ptr<Texture>)>;

    explicit ThumbnailCache(ThumbnailSettings settings = {});
    // Stops the workers; answers still on their way are dropped.
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // The thumbnail of the PNG file `path` when it is ready; otherwise null and
    // a decode is queued (unless one is, or the file failed). Main thread.
    // `version` tells one state of a file from the next (a file written again
    // under the same name): it is part of the key.
    std::shared_ptr<Texture> Get(const std::string& path, const std::string& version = {});
    static std::string Key(const std::string& path, const std::string& version) {
        return version.empty() ? path : path + "#" + version;
    }
    // Decodes `png` (a download) as `key`; `done` runs on the main thread at the
    // start of a later frame with the thumbnail, or null when it was refused or
    // undecodable (logged). Never dropped from the queue. A box of `boxWidth`
    // × `boxHeight` (when both are set) replaces the settings' for this one.
    void Decode(const std::string& key, std::string png, Done done, int boxWidth = 0, int boxHeight = 0);

    bool IsFailed(const std::string& key) const;
    // Lets failed pictures be tried again (a file that was still being written).
    void ForgetFailed();
    // Drops every kept thumbnail (the textures live on while in use).
    void Clear();

    size_t Bytes() const { return m_Bytes; }
    size_t Count() const { return m_Entries.size(); }
    // Decodes queued or running, and answers not yet taken.
    int Outstanding() const { return m_Outstanding.load(); }
    const ThumbnailSettings& settings() const { return m_Settings; }

    // Runs the answers that have arrived (the frame hook does; tests may).
    void Drain() { m_Inbox.Drain(); }
    // Waits until no decode is queued or running, then drains (tests and
    // benchmarks wait on the workers with this, never with sleeps). False on time-out.
    bool WaitIdle(std::chrono::milliseconds timeout);

    // `picture` fitted into `w` × `h` (aspect kept, never enlarged); box
    // averaging first for large reductions, so the result does not alias.
    static Image Fit(const Image& picture, int w, int h);

private:
    struct Job {
        std::string key;
        std::string path;  // a file, or empty when `png` holds the bytes
        std::string png;
        bool keep = false;  // a Decode: not dropped when the queue is long
        int boxWidth = 0, boxHeight = 0;
    };
    struct Answer {
        std::optional<Image> image;
        std::string error;
    };
    struct Entry {
        std::shared_ptr<Texture> texture;
        size_t bytes = 0;
        std::list<std::string>::iterator age;
    };
    void Work();
    // No workers: decodes the newest queued ask and answers it; false when none was queued.
    bool DecodeOneHere();
    void Deliver(const std::string& key, const std::shared_ptr<Answer>& answer);
    Answer Run(const Job& job) const;
    void Keep(const std::string& key, std::shared_ptr<Texture> texture);
    void Queue(Job job);

    ThumbnailSettings m_Settings;
    MainThreadInbox m_Inbox;
    std::function<void(std::function<void()>)> m_Post;

    // Main thread.
    std::unordered_map<std::string, Entry> m_Entries;
    std::list<std::string> m_Ages;  // front: asked for most recently
    std::unordered_map<std::string, bool> m_Asked;  // key → queued (true) or failed (false)
    std::unordered_map<std::string, std::vector<Done>> m_Waiting;
    size_t m_Bytes = 0;

    // Shared with the workers.
    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<Job> m_Jobs;
    int m_Running = 0;
    bool m_Stop = false;
    std::atomic<int> m_Outstanding{0};
    std::vector<std::thread> m_Threads;
};

}  // namespace kivvo
