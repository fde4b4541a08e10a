// Textures: lazily created SDL textures over CPU pixels.
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/RenderCalls.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/image/Png.h"
#include "engine/storage/Config.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {
// Turns CPU images into SDL textures that are made on first use and made again when the renderer's
// generation changes. Creation only records the kind, size and, for static textures, the pixels;
// `sdl()` and the uploads go through `EnsureCreated`, which makes the SDL texture. Streaming
// textures take their changes through `Update`, which passes the dirty rectangle to `UploadRegion`
// or stores it until a renderer is open. Packaged pictures pass through one locked shelf that
// shares them by path and keeps recent ones alive within a byte budget.
constexpr int MAX_SIDE = 8192;
uint64_t g_Uploaded = 0;

// Out-of-range sides are pulled in rather than refused: 0 becomes 1 and 10000 becomes 8192.
int ClampSide(int v) { return std::clamp(v, 1, MAX_SIDE); }

// Copies `region` of `image` (rows bottom-up) into texture rows (top-down).
void CopyFlipped(const Image& image, const PixelRect& region, uint8_t* dst, int pitch) {
    // With region.y = 2 and region.h = 3, j = 0 reads image row 4 and j = 2 reads row 2. Rows are
    // copied one at a time because `pitch` may be wider than the region.
    for (int j = 0; j < region.h; ++j) {
        const Rgba8* src = image.Row(region.y + region.h - 1 - j) + region.x;
        std::memcpy(dst + size_t(j) * pitch, src, size_t(region.w) * 4);
    }
}
}  // namespace

Texture::~Texture() {
    // The handle is forgotten even when its renderer is gone. The SDL texture is destroyed only
    // while the renderer that made it is open, since SDL frees a renderer's textures along with
    // it.
    if (m_Texture) RenderCalls::ForgetTexture(m_Texture);
    if (m_Texture && Renderer::IsOpen() && m_RendererGeneration == Renderer::Generation())
        SDL_DestroyTexture(m_Texture);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    std::optional<Image> image = Png::DecodeFile(path);
    if (!image) return nullptr;
    auto t = FromImage(*image);
    if (t) t->m_Name = path;
    return t;
}

namespace {
// Packaged pictures never change, so every user of one shares one texture (a
// list of a thousand tiles holds its card art once). The most recently asked
// pictures are also kept after their last user lets go, up to a byte budget,
// so going back into a scene does not decode its art again.
struct AssetShelf {
    // Guards the three fields below.
    std::mutex lock;
    // Weak entries do not keep a texture alive. An entry outlives its texture, and the next
    // request for that path loads the picture again.
    std::unordered_map<std::string, std::weak_ptr<Texture>> shared;
    std::list<std::shared_ptr<Texture>> kept;  // most recently asked first
    // Sum of `Bytes` over `kept`; it must change with every insertion and removal there.
    size_t keptBytes = 0;
};
AssetShelf& Shelf() {
    static AssetShelf* shelf = new AssetShelf();  // outlives every static texture holder
    return *shelf;
}
// Four bytes per pixel, so 1024 x 512 counts as 2,097,152. Widening before the product keeps it
// out of int arithmetic.
size_t Bytes(const Texture& t) { return size_t(t.width()) * size_t(t.height()) * 4; }
}  // namespace

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& relative) {
    if (!Paths::IsSafeRelative(relative)) {
        Log::Errorf("Texture '{}' refused: not a plain path inside the assets folder", relative);
        return nullptr;
    }
    AssetShelf& shelf = Shelf();
    // Held through the decode as well, so two threads asking for one new picture load it once.
    std::lock_guard guard(shelf.lock);
    const std::string path = Paths::Asset(relative).string();
    std::weak_ptr<Texture>& slot = shelf.shared[path];
    std::shared_ptr<Texture> t = slot.lock();
    if (!t) {
        t = Load(path);
        // A failed load stores an empty entry, so a later request tries the file again.
        slot = t;
        if (!t) return nullptr;
    }
    const size_t budget = size_t(KeptAssetBudget());
    if (auto it = std::find(shelf.kept.begin(), shelf.kept.end(), t); it != shelf.kept.end()) {
        // Moves the existing node to the front; the byte count stays as it is.
        shelf.kept.splice(shelf.kept.begin(), shelf.kept, it);
    } else if (Bytes(*t) <= budget) {
        // A picture larger than the whole budget is not shelved, as it would push out all the
        // others and then itself.
        shelf.kept.push_front(t);
        shelf.keptBytes += Bytes(*t);
    }
    // Drops the least recently asked first. The budget is read on each request, so a lowered one
    // takes effect here; a dropped texture lives on while someone else holds it.
    while (shelf.keptBytes > budget && !shelf.kept.empty()) {
        shelf.keptBytes -= Bytes(*shelf.kept.back());
        shelf.kept.pop_back();
    }
    return t;
}

int64_t Texture::KeptAssetBudget() {
    return Config::GetInt("render.keptAssetBytes", int64_t(64) << 20, 0, int64_t(1) << 32);
}

size_t Texture::KeptAssetBytes() {
    AssetShelf& shelf = Shelf();
    std::lock_guard guard(shelf.lock);
    return shelf.keptBytes;
}

void Texture::DropKeptAssets() {
    // Declared outside the locked block so that the textures are released after the lock is.
    std::list<std::shared_ptr<Texture>> gone;
    {
        AssetShelf& shelf = Shelf();
        std::lock_guard guard(shelf.lock);
        gone.swap(shelf.kept);
        shelf.keptBytes = 0;
    }
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image) {
    // Refused rather than clamped like the sizes below, because the pixels have to match the
    // texture's size.
    if (image.IsEmpty() || image.width() > MAX_SIDE || image.height() > MAX_SIDE) {
        Log::Errorf("Texture not made: image size {} x {} is outside 1..{}", image.width(), image.height(), MAX_SIDE);
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->m_Kind = TextureKind::Static;
    t->m_Width = image.width();
    t->m_Height = image.height();
    // These pixels stay with the texture, so `EnsureCreated` can fill it again for a later
    // renderer.
    t->m_Pixels.Resize(t->m_Width, t->m_Height);
    t->m_Pixels.CopyFrom(image);
    return t;
}

std::shared_ptr<Texture> Texture::CreateStreaming(int width, int height) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_Kind = TextureKind::Streaming;
    t->m_Width = ClampSide(width);
    t->m_Height = ClampSide(height);
    return t;
}

std::shared_ptr<Texture> Texture::CreateTarget(int width, int height) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_Kind = TextureKind::Target;
    t->m_Width = ClampSide(width);
    t->m_Height = ClampSide(height);
    return t;
}

bool Texture::EnsureCreated() {
    if (!Renderer::IsOpen()) return false;
    if (m_Texture && m_RendererGeneration == Renderer::Generation()) return true;
    // A texture of an earlier renderer died with it.
    m_Texture = nullptr;
    int access = m_Kind == TextureKind::Static      ? SDL_TEXTUREACCESS_STATIC
                 : m_Kind == TextureKind::Streaming ? SDL_TEXTUREACCESS_STREAMING
                                                    : SDL_TEXTUREACCESS_TARGET;
    m_Texture = SDL_CreateTexture(Renderer::sdl(), SDL_PIXELFORMAT_RGBA32, access, m_Width, m_Height);
    if (!m_Texture) {
        Log::Errorf("Texture {} x {} cannot be made: {}", m_Width, m_Height, SDL_GetError());
        return false;
    }
    // Must be set before the pending upload below: `UploadRegion` calls back into this method and
    // has to find the texture already current.
    m_RendererGeneration = Renderer::Generation();
    RenderCalls::ForgetTexture(m_Texture);  // an address of a dead texture may come again
    RenderCalls::NoteTextureWrite(m_Texture);
    SDL_SetTextureBlendMode(m_Texture, SDL_BLENDMODE_BLEND);
    if (m_Kind == TextureKind::Static) {
        std::vector<uint8_t> rows(size_t(m_Width) * m_Height * 4);
        CopyFlipped(m_Pixels, {0, 0, m_Width, m_Height}, rows.data(), m_Width * 4);
        SDL_UpdateTexture(m_Texture, nullptr, rows.data(), m_Width * 4);
        g_Uploaded += uint64_t(m_Width) * m_Height;
    } else if (m_Kind == TextureKind::Streaming) {
        // Until the first upload the texture is transparent.
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_Texture, nullptr, &px, &pitch) == 0) {
            for (int y = 0; y < m_Height; ++y) std::memset(static_cast<uint8_t*>(px) + size_t(y) * pitch, 0, size_t(m_Width) * 4);
            SDL_UnlockTexture(m_Texture);
        }
        // Changes that `Update` stored while no texture could be made go up now, and their CPU
        // copy is then released.
        if (!m_Pending.IsEmpty() && !m_Pixels.IsEmpty()) {
            UploadRegion(m_Pixels, m_Pending);
            m_Pending = {};
            m_Pixels = Image();
        }
    }
    return true;
}

// Ask again for each use instead of holding the pointer, which goes stale when the renderer is
// reopened.
SDL_Texture* Texture::sdl() { return EnsureCreated() ? m_Texture : nullptr; }

bool Texture::Update(Image& image) {
    if (m_Kind != TextureKind::Streaming) return false;
    if (image.width() != m_Width || image.height() != m_Height) {
        Log::Warningf("Texture update skipped: image {} x {} for a {} x {} texture", image.width(), image.height(),
                      m_Width, m_Height);
        return false;
    }
    // Taken only after the checks above, so a refused image keeps its dirty rectangle.
    PixelRect dirty = image.TakeDirty();
    if (dirty.IsEmpty()) return true;
    if (!EnsureCreated()) {
        // Keep what is owed so that the first draw shows the current picture.
        m_Pending = m_Pending.Union(dirty);
        // Allocated at the first owed change; later ones are copied into the same buffer.
        if (m_Pixels.width() != m_Width) m_Pixels.Resize(m_Width, m_Height);
        for (int y = dirty.y; y < dirty.y + dirty.h; ++y)
            std::memcpy(m_Pixels.Row(y) + dirty.x, image.Row(y) + dirty.x, size_t(dirty.w) * 4);
        return true;
    }
    return UploadRegion(image, dirty);
}

bool Texture::UploadRegion(const Image& image, const PixelRect& region) {
    if (m_Kind == TextureKind::Target) return false;
    // Clipped to both the texture and the image, so the copy stays inside each. Nothing left to
    // copy counts as success.
    PixelRect r = region.Intersect({0, 0, std::min(m_Width, image.width()), std::min(m_Height, image.height())});
    if (r.IsEmpty()) return true;
    if (!EnsureCreated()) return false;
    // Flips to SDL's top-left origin: with height 100, y = 10 and h = 20, the rectangle starts at
    // row 70.
    SDL_Rect dst{r.x, m_Height - r.y - r.h, r.w, r.h};
    if (m_Kind == TextureKind::Streaming) {
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_Texture, &dst, &px, &pitch) != 0) {
            Log::Errorf("Texture upload failed: {}", SDL_GetError());
            return false;
        }
        // A locked area is write-only and its old contents are not guaranteed, so every pixel of
        // it is written.
        CopyFlipped(image, r, static_cast<uint8_t*>(px), pitch);
        SDL_UnlockTexture(m_Texture);
    } else {
        std::vector<uint8_t> rows(size_t(r.w) * r.h * 4);
        CopyFlipped(image, r, rows.data(), r.w * 4);
        SDL_UpdateTexture(m_Texture, &dst, rows.data(), r.w * 4);
    }
    g_Uploaded += uint64_t(r.w) * r.h;
    RenderCalls::NoteTextureWrite(m_Texture);
    return true;
}

uint64_t Texture::UploadedPixelCount() { return g_Uploaded; }

Sprite Sprite::Whole(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
    Sprite s;
    if (!texture) return s;
    // The size is read before `texture` is moved from on the next line.
    s.rect = {0, 0, float(texture->width()), float(texture->height())};
    s.texture = std::move(texture);
    s.pixelsPerUnit = pixelsPerUnit;
    s.pivot = pivot;
    return s;
}

}  // namespace kivvo
