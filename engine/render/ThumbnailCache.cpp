// Thumbnails decoded on workers into a byte-bounded cache.
#include "engine/render/ThumbnailCache.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/image/ImageOps.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/platform/Threads.h"
#include "engine/render/Texture.h"

namespace kivvo {

namespace {

// Averages 2 × 2 blocks.
Image Halve(const Image& src) {
    // An odd last row or column is left out: a width of 5 gives 2, from columns 0 to 3. A side of
    // 1 stays 1, and the clamps below then read the same row or column twice instead of running
    // past the edge.
    Image dst(std::max(1, src.width() / 2), std::max(1, src.height() / 2));
    for (int y = 0; y < dst.height(); ++y) {
        const Rgba8* a = src.Row(std::min(2 * y, src.height() - 1));
        const Rgba8* b = src.Row(std::min(2 * y + 1, src.height() - 1));
        Rgba8* out = dst.Row(y);
        for (int x = 0; x < dst.width(); ++x) {
            const int x0 = std::min(2 * x, src.width() - 1), x1 = std::min(2 * x + 1, src.width() - 1);
            // Adding 2 before dividing by 4 rounds to nearest: channel values 1, 1, 0, 0 give (2 +
            // 2) / 4 = 1, not 0.
            out[x] = {uint8_t((a[x0].r + a[x1].r + b[x0].r + b[x1].r + 2) / 4),
                      uint8_t((a[x0].g + a[x1].g + b[x0].g + b[x1].g + 2) / 4),
                      uint8_t((a[x0].b + a[x1].b + b[x0].b + b[x1].b + 2) / 4),
                      uint8_t((a[x0].a + a[x1].a + b[x0].a + b[x1].a + 2) / 4)};
        }
    }
    return dst;
}

bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

ThumbnailCache::ThumbnailCache(ThumbnailSettings settings) : m_Settings(settings), m_Post(m_Inbox.Poster()) {
    m_Settings.boxWidth = std::max(1, m_Settings.boxWidth);
    m_Settings.boxHeight = std::max(1, m_Settings.boxHeight);
    m_Settings.maxQueued = std::max<size_t>(1, m_Settings.maxQueued);
    const int workers = CanStartThreads() ? std::max(0, m_Settings.threads) : 0;
    // The settings are clamped before this point because workers read them without the lock.
    for (int i = 0; i < workers; ++i) m_Threads.emplace_back([this] { Work(); });
    // Without workers each ask decodes at the next frame hook, on the stepped clock too.
    if (workers == 0) return;
    // On the stepped clock the decodes asked for in a frame answer at the next one.
    m_Inbox.SetWaitForWork([this] {
        std::unique_lock lock(m_Lock);
        // Both halves are needed: a job a worker has taken is no longer in m_Jobs but still counts
        // in m_Running. After ten seconds the wait gives up.
        m_Idle.wait_for(lock, std::chrono::seconds(10), [this] { return m_Jobs.empty() && m_Running == 0; });
    });
}

ThumbnailCache::~ThumbnailCache() {
    {
        std::lock_guard lock(m_Lock);
        // Set under the lock so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up. A decode already running is finished before join returns.
        m_Stop = true;
        m_Jobs.clear();
    }
    m_Wake.notify_all();
    for (auto& t : m_Threads) t.join();
}

std::shared_ptr<Texture> ThumbnailCache::Get(const std::string& path, const std::string& version) {
    const std::string key = Key(path, version);
    if (auto it = m_Entries.find(key); it != m_Entries.end()) {
        // splice moves the list node without invalidating iterators, so the entry's `age` still
        // points at its key.
        m_Ages.splice(m_Ages.begin(), m_Ages, it->second.age);
        return it->second.texture;
    }
    // A key in m_Asked is either queued or failed; neither is queued again from here, so a broken
    // file is not decoded every frame.
    if (path.empty() || m_Asked.count(key)) return nullptr;
    Queue({key, path, {}, false});
    return nullptr;
}

void ThumbnailCache::Decode(const std::string& key, std::string png, Done done, int boxWidth, int boxHeight) {
    m_Waiting[key].push_back(std::move(done));
    Queue({key, {}, std::move(png), true, boxWidth, boxHeight});
}

void ThumbnailCache::Queue(Job job) {
    m_Asked[job.key] = true;
    ++m_Outstanding;
    {
        std::lock_guard lock(m_Lock);
        // Newest first: what a list shows now matters more than what it
        // showed a moment ago; past the cap the oldest plain ask goes.
        m_Jobs.push_front(std::move(job));
        if (m_Jobs.size() > m_Settings.maxQueued) {
            // The search runs from the back, where the oldest jobs are. If the new job is the only
            // plain one it is dropped itself, and if all are Decodes the queue grows past the cap.
            auto oldest = std::find_if(m_Jobs.rbegin(), m_Jobs.rend(), [](const Job& j) { return !j.keep; });
            if (oldest != m_Jobs.rend()) {
                m_Asked.erase(oldest->key);
                // A reverse iterator's base() is one element further on, so std::next comes first
                // to erase the job that was found.
                m_Jobs.erase(std::next(oldest).base());
                --m_Outstanding;
            }
        }
    }
    // One decode per ask at the frame hook; a dropped ask leaves its turn to the next.
    if (m_Threads.empty()) m_Post([this] { DecodeOneHere(); });
    else m_Wake.notify_one();
}

bool ThumbnailCache::DecodeOneHere() {
    Job job;
    {
        std::lock_guard lock(m_Lock);
        if (m_Jobs.empty()) return false;
        job = std::move(m_Jobs.front());
        m_Jobs.pop_front();
    }
    // Called with m_Lock released: a callback run by Deliver may ask for another picture, and
    // Queue takes the same non-recursive lock.
    Deliver(job.key, std::make_shared<Answer>(Run(job)));
    return true;
}

bool ThumbnailCache::IsFailed(const std::string& key) const {
    auto it = m_Asked.find(key);
    return it != m_Asked.end() && !it->second;
}

// Keys still queued stay marked, so their decodes are not queued twice.
void ThumbnailCache::ForgetFailed() { std::erase_if(m_Asked, [](const auto& a) { return !a.second; }); }

void ThumbnailCache::Clear() {
    m_Entries.clear();
    m_Ages.clear();
    m_Bytes = 0;
}

void ThumbnailCache::Keep(const std::string& key, std::shared_ptr<Texture> texture) {
    // A key decoded again replaces its entry; the old size is taken off first so that m_Bytes
    // stays the sum over m_Entries.
    if (auto it = m_Entries.find(key); it != m_Entries.end()) {
        m_Bytes -= it->second.bytes;
        m_Ages.erase(it->second.age);
        m_Entries.erase(it);
    }
    // A full 400 × 282 thumbnail counts 902400 bytes, so 55 of them fit the default budget of 48
    // MB.
    const size_t bytes = size_t(texture->width()) * size_t(texture->height()) * 4 * 2;
    m_Ages.push_front(key);
    m_Entries[key] = {std::move(texture), bytes, m_Ages.begin()};
    m_Bytes += bytes;
    // The newest entry stays even when it alone exceeds the budget; otherwise Get would never find
    // it and would queue it again and again.
    while (m_Bytes > m_Settings.budgetBytes && m_Ages.size() > 1) {
        auto last = m_Entries.find(m_Ages.back());
        m_Bytes -= last->second.bytes;
        m_Entries.erase(last);
        m_Ages.pop_back();
    }
}

ThumbnailCache::Answer ThumbnailCache::Run(const Job& job) const {
    Answer answer;
    std::string fileBytes;
    const std::string* png = &job.png;
    if (!job.path.empty()) {
        if (!ReadAll(job.path, fileBytes)) {
            answer.error = "cannot be read";
            return answer;
        }
        png = &fileBytes;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(png->data());
    const std::optional<Png::Size> size = Png::ReadSize(data, png->size());
    if (!size) {
        answer.error = "is not a PNG picture";
        return answer;
    }
    // Either side past its limit is enough to refuse; a side equal to the limit passes.
    if (size->width > m_Settings.maxWidth || size->height > m_Settings.maxHeight) {
        answer.error = "is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                       ", past the budget of " + std::to_string(m_Settings.maxWidth) + " x " +
                       std::to_string(m_Settings.maxHeight) + ": not decoded";
        return answer;
    }
    std::optional<Image> full = Png::Decode(data, png->size(), job.key);
    if (!full || full->IsEmpty()) {
        answer.error = "cannot be decoded";
        return answer;
    }
    const bool own = job.boxWidth > 0 && job.boxHeight > 0;
    answer.image = Fit(*full, own ? job.boxWidth : m_Settings.boxWidth, own ? job.boxHeight : m_Settings.boxHeight);
    return answer;
}

void ThumbnailCache::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
            if (m_Stop) return;
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            // Counted under the same lock as the pop, so no waiter sees an empty queue and nothing
            // running while this job is in hand.
            ++m_Running;
        }
        auto answer = std::make_shared<Answer>(Run(job));
        // Posted before m_Running goes down, so whoever sees the workers idle finds the answer in
        // the inbox when draining. The maps and callbacks are left to the main thread.
        m_Post([this, key = std::move(job.key), answer] { Deliver(key, answer); });
        {
            std::lock_guard lock(m_Lock);
            --m_Running;
        }
        m_Idle.notify_all();
    }
}

void ThumbnailCache::Deliver(const std::string& key, const std::shared_ptr<Answer>& answer) {
    --m_Outstanding;
    std::shared_ptr<Texture> texture;
    if (answer->image) texture = Texture::FromImage(*answer->image);
    if (texture) {
        m_Asked.erase(key);
        Keep(key, texture);
    } else {
        m_Asked[key] = false;
        Log::Warningf("Picture {} {}", key, answer->error.empty() ? "cannot be shown" : answer->error);
    }
    if (auto waiting = m_Waiting.find(key); waiting != m_Waiting.end()) {
        // The callbacks are moved out and their entry erased before any runs, since one may call
        // Decode for the same key and change m_Waiting.
        std::vector<Done> done = std::move(waiting->second);
        m_Waiting.erase(waiting);
        for (auto& d : done)
            if (d) d(texture);
    }
}

bool ThumbnailCache::WaitIdle(std::chrono::milliseconds timeout) {
    if (m_Threads.empty()) {
        while (DecodeOneHere()) {}
        Drain();
        return true;
    }
    std::unique_lock lock(m_Lock);
    const bool idle = m_Idle.wait_for(lock, timeout, [this] { return m_Jobs.empty() && m_Running == 0; });
    // Drain runs callbacks that may queue more work, which needs this lock. Answers that did
    // arrive are delivered even after a time-out.
    lock.unlock();
    Drain();
    return idle;
}

Image ThumbnailCache::Fit(const Image& picture, int boxW, int boxH) {
    if (picture.IsEmpty()) return {};
    // For 1600 × 1200 in a 400 × 282 box the factors are 1, 0.25 and 0.235; the smallest wins and
    // gives 376 × 282. The floor of 1 below keeps very thin pictures from losing a side.
    const float fit = std::min({1.0f, float(boxW) / float(picture.width()), float(boxH) / float(picture.height())});
    const int w = std::max(1, int(float(picture.width()) * fit + 0.5f));
    const int h = std::max(1, int(float(picture.height()) * fit + 0.5f));
    Image out(w, h);
    if (w == picture.width() && h == picture.height()) {
        out.CopyFrom(picture);
        return out;
    }
    const Image* src = &picture;
    Image reduced;
    // Halving stops before either side would fall below the target: 1600 × 1200 goes to 800 × 600,
    // then 400 × 300, and BlitScaled does the rest down to 376 × 282.
    while (src->width() >= 2 * w && src->height() >= 2 * h) {
        // `src` may already point at `reduced`; Halve returns a finished new image before the
        // assignment replaces the old one.
        reduced = Halve(*src);
        src = &reduced;
    }
    ImageOps::BlitScaled(*src, out);
    return out;
}

}  // namespace kivvo
