// Background decoding of the galleries' thumbnails.
#include "gallery/GalleryIcons.h"

#include <algorithm>

#include "engine/image/ImageOps.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"

namespace kivvo {

namespace {

// Averages 2 × 2 blocks, so a large reduction does not alias.
Image Halve(const Image& src) {
    // Each channel is the rounded mean of a 2 × 2 block: 10, 11, 11 and 11 sum to 43, and (43 + 2)
    // / 4 gives 11. An odd last row or column is dropped, unless the side is a single pixel, which
    // the clamps then read twice.
    Image dst(std::max(1, src.width() / 2), std::max(1, src.height() / 2));
    for (int y = 0; y < dst.height(); ++y) {
        const Rgba8* a = src.Row(std::min(2 * y, src.height() - 1));
        const Rgba8* b = src.Row(std::min(2 * y + 1, src.height() - 1));
        Rgba8* out = dst.Row(y);
        for (int x = 0; x < dst.width(); ++x) {
            const int x0 = std::min(2 * x, src.width() - 1), x1 = std::min(2 * x + 1, src.width() - 1);
            out[x] = {uint8_t((a[x0].r + a[x1].r + b[x0].r + b[x1].r + 2) / 4),
                      uint8_t((a[x0].g + a[x1].g + b[x0].g + b[x1].g + 2) / 4),
                      uint8_t((a[x0].b + a[x1].b + b[x0].b + b[x1].b + 2) / 4),
                      uint8_t((a[x0].a + a[x1].a + b[x0].a + b[x1].a + 2) / 4)};
        }
    }
    return dst;
}

}  // namespace

// The poster comes from m_Inbox, so m_Inbox must stay declared before m_Post. The workers start in
// the body, once every member they use is built.
IconLoader::IconLoader(Int2 thumbnailSize, int threads) : m_Box(thumbnailSize), m_Post(m_Inbox.Poster()) {
    for (int i = 0; i < std::max(1, threads); ++i) m_Threads.emplace_back([this] { Work(); });
}

IconLoader::~IconLoader() {
    {
        // Stopping under the lock means a worker about to sleep cannot miss it. A decode already
        // running is finished before its join returns.
        std::lock_guard lock(m_Lock);
        m_Stop = true;
        m_Jobs.clear();
    }
    m_Wake.notify_all();
    for (auto& t : m_Threads) t.join();
}

void IconLoader::Request(const std::shared_ptr<GalleryIcon>& icon) {
    if (!icon) return;
    // Set before the early returns, so a decode released while still queued becomes wanted again
    // without a second job.
    icon->Wanted->store(true);
    if (icon->IsLoaded() || icon->Failed || icon->Pending) return;
    icon->Pending = true;
    ++m_Outstanding;
    {
        std::lock_guard lock(m_Lock);
        // The job carries its own path and flag, so a worker does not read the icon's main-thread
        // fields.
        m_Jobs.push_back({icon, icon->Data.SourcePath, icon->Wanted});
    }
    m_Wake.notify_one();
}

void IconLoader::Release(GalleryIcon& icon) {
    icon.Wanted->store(false);
    icon.Thumbnail.reset();
}

void IconLoader::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_Lock);
            m_Wake.wait(lock, [this] { return m_Stop || !m_Jobs.empty(); });
            if (m_Stop) return;
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        std::optional<Image> thumb;
        bool skipped = !job.wanted->load();
        if (!skipped)
            if (std::optional<Image> full = Png::DecodeFile(job.path)) thumb = MakeThumbnail(*full, m_Box);
        const bool failed = !skipped && !thumb;
        // A std::function must be copyable; sharing the result lets the callback be copied without
        // copying pixels.
        auto shared = std::make_shared<std::optional<Image>>(std::move(thumb));
        std::weak_ptr<GalleryIcon> weak = job.icon;
        m_Post([this, weak, shared, failed] {
            // Runs on the main thread, and counts down even if the decode was skipped or the icon
            // is gone.
            --m_Outstanding;
            auto icon = weak.lock();
            if (!icon) return;
            icon->Pending = false;
            if (failed) {
                icon->Failed = true;
                Log::Warningf("Gallery: the picture {} cannot be shown", icon->Data.SourcePath.string());
                return;
            }
            // Released while it was on its way: dropped; asked again it decodes again.
            if (shared->has_value() && icon->Wanted->load()) icon->Thumbnail = Texture::FromImage(**shared);
        });
    }
}

Image IconLoader::MakeThumbnail(const Image& full, Int2 box) {
    if (full.width() <= 0 || full.height() <= 0) return {};
    // Never enlarges. With a 360 × 254 box, a 1920 × 1080 picture gets min(1, 0.1875, 0.235) =
    // 0.1875, so 360 × 203; it is halved to 960 × 540 and 480 × 270, and the last step is scaled
    // by BlitScaled.
    const float fit = std::min({1.0f, float(box.x) / float(full.width()), float(box.y) / float(full.height())});
    const int w = std::max(1, int(full.width() * fit + 0.5f)), h = std::max(1, int(full.height() * fit + 0.5f));
    if (w == full.width() && h == full.height()) {
        Image copy(w, h);
        copy.CopyFrom(full);
        return copy;
    }
    const Image* src = &full;
    Image reduced;
    while (src->width() >= 2 * w && src->height() >= 2 * h) {
        reduced = Halve(*src);
        src = &reduced;
    }
    Image out(w, h);
    ImageOps::BlitScaled(*src, out);
    return out;
}

std::optional<Image> IconLoader::LoadFull(const BoardImageData& data) { return Png::DecodeFile(data.SourcePath); }

}  // namespace kivvo
