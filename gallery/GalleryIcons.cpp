// The galleries' thumbnails, through the byte-bounded thumbnail cache.
#include "gallery/GalleryIcons.h"

#include "engine/image/Png.h"
#include "engine/render/Texture.h"

namespace kivvo {

namespace {
// Packs the loader's box, thread count and byte limit into cache settings, and answers the frames'
// requests from that cache. A pending icon becomes loaded or failed only through another Request
// call, so a frame has to keep asking until one of the two is reached.
ThumbnailSettings Settings(Int2 box, int threads, size_t budgetBytes) {
    ThumbnailSettings s;
    s.boxWidth = box.x;
    s.boxHeight = box.y;
    s.threads = threads;
    s.budgetBytes = budgetBytes;
    return s;
}
}  // namespace

IconLoader::IconLoader(Int2 thumbnailSize, int threads, size_t budgetBytes)
    : m_Cache(Settings(thumbnailSize, threads, budgetBytes)) {}

void IconLoader::Request(const std::shared_ptr<GalleryIcon>& icon) {
    if (!icon) return;
    // Set before the early returns, so an icon already loaded or failed still counts as wanted.
    icon->Wanted->store(true);
    if (icon->IsLoaded() || icon->Failed) return;
    const std::string path = icon->Data.SourcePath.string();
    if (std::shared_ptr<Texture> t = m_Cache.Get(path)) {
        icon->Thumbnail = std::move(t);
        icon->Pending = false;
        return;
    }
    icon->Failed = m_Cache.IsFailed(path);
    icon->Pending = !icon->Failed;
}

void IconLoader::Release(GalleryIcon& icon) {
    icon.Wanted->store(false);
    icon.Thumbnail.reset();
    icon.Pending = false;
}

std::optional<Image> IconLoader::LoadFull(const BoardImageData& data) { return Png::DecodeFile(data.SourcePath); }

}  // namespace kivvo
