// Render targets, the raw picture format, encoding and background saving.
#include "painting/page/TextureUtil.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/image/ImageOps.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/storage/FileWriter.h"

namespace kivvo {

// Turns canvas pictures into files and back. A save bundles shared, immutable inputs in a
// SavePicture; SaveRenderTexture queues a producer with the ordered writer, and only when that
// runs is the picture made and passed to Encode, which picks raw or PNG. Loading goes the other
// way: ReadRaw takes a file and DecodeRaw a byte buffer, and both check the byte count against the
// page size before they create the picture and reorder its bytes in place. Raw data carries no
// size, so the caller must supply the one it was saved with.
SavePicture::SavePicture(std::shared_ptr<const Image> picture) : m_Base(std::move(picture)) {
    if (m_Base) m_Size = {m_Base->width(), m_Base->height()};
}

SavePicture SavePicture::Composite(std::shared_ptr<const Image> base, PageTexture overlay, Int2 size) {
    SavePicture p;
    p.m_Base = std::move(base);
    p.m_Overlay = std::move(overlay);
    // A negative side becomes 0, which IsEmpty() then reports, so such a size ends as a failed
    // save; 9000 becomes 8192.
    p.m_Size = {std::clamp(size.x, 0, TextureUtil::MAX_TEXTURE_SIZE), std::clamp(size.y, 0, TextureUtil::MAX_TEXTURE_SIZE)};
    p.m_Composite = true;
    return p;
}

bool SavePicture::IsEmpty() const { return !m_Base || m_Base->IsEmpty() || m_Size.x <= 0 || m_Size.y <= 0; }

Int2 SavePicture::Size() const { return m_Size; }

// The pointer refers to the shared base, so it is valid only while this object or another owner
// holds that picture. A composite answers null even when base and size match, since Make() may
// have an overlay to draw.
const Image* SavePicture::Plain() const { return !m_Composite && !IsEmpty() ? m_Base.get() : nullptr; }

Image SavePicture::Make() const {
    if (IsEmpty()) return {};
    if (!m_Composite) return *m_Base;
    Image out(m_Size.x, m_Size.y);
    ImageOps::BlitScaled(*m_Base, out);
    if (m_Overlay) ImageOps::DrawOver(*m_Overlay, out);
    return out;
}

namespace TextureUtil {
namespace {
int CeilSide(float v) {
    if (!(v > 0)) return 0;  // also NaN
    // The limit is applied while the value is still a float, because casting infinity or a float
    // beyond int's range is undefined. 100.2 gives 101, 9000 gives 8192.
    return static_cast<int>(std::min(std::ceil(v), static_cast<float>(MAX_TEXTURE_SIZE)));
}
}  // namespace

Int2 GetSize(const Image& texture) { return {texture.width(), texture.height()}; }

RenderTarget CreateRenderTexture(float width, float height, const std::string& name) {
    RenderTarget rt;
    rt.name = name;
    rt.image.Resize(CeilSide(width), CeilSide(height));
    return rt;
}

bool UpdateRenderTextureSize(RenderTarget& rt, float width, float height, const std::string& name) {
    const int w = CeilSide(width), h = CeilSide(height);
    // Sides are compared after rounding up, so a request for 99.5 keeps a target 100 wide. A kept
    // target also keeps its old name.
    if (rt.image.width() == w && rt.image.height() == h) return false;
    rt = CreateRenderTexture(width, height, name);
    return true;
}

// A pixel's four bytes read as one little-endian word are R | G << 8 | B << 16
// | A << 24 in memory order RGBA; the file's order ARGB is that word rotated
// by one byte. Whole-word rotations vectorise well.
static_assert(sizeof(Rgba8) == 4);

std::vector<uint8_t> EncodeRaw(const Image& texture) {
    // Image rows are bottom-up already, which is the file's row order.
    const size_t count = static_cast<size_t>(texture.width()) * texture.height();
    std::vector<uint8_t> bytes(count * 4);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(texture.Data());
    uint8_t* dst = bytes.data();
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, src + i * 4, 4);
        // RGBA bytes 11 22 33 FF read as 0xFF332211; rotated left by 8 bits that is 0x332211FF,
        // stored as FF 11 22 33. A big-endian word holds the bytes the other way round, so there
        // the rotation goes right.
        if constexpr (std::endian::native == std::endian::little) v = std::rotl(v, 8);
        else v = std::rotr(v, 8);
        std::memcpy(dst + i * 4, &v, 4);
    }
    return bytes;
}

namespace {
bool CheckRawSize(size_t byteCount, Int2 size, const std::string& what) {
    // The range comes first: with both sides within 1..8192 the product below is at most
    // 268,435,456 and cannot overflow, and no negative side reaches the cast to size_t.
    if (size.x <= 0 || size.y <= 0 || size.x > MAX_TEXTURE_SIZE || size.y > MAX_TEXTURE_SIZE) {
        Log::Errorf("Cannot load raw picture {}: page size {} x {} is outside 1..{}", what, size.x, size.y,
                    MAX_TEXTURE_SIZE);
        return false;
    }
    const size_t expected = static_cast<size_t>(size.x) * size.y * 4;
    if (byteCount != expected) {
        Log::Errorf("Cannot load raw picture {}: {} bytes, a {} x {} page needs exactly {}", what, byteCount, size.x,
                    size.y, expected);
        return false;
    }
    return true;
}

// ARGB file bytes already in the picture's memory → RGBA, in place.
void ArgbToRgbaInPlace(Image& image) {
    uint8_t* p = reinterpret_cast<uint8_t*>(image.Data());
    const size_t count = static_cast<size_t>(image.width()) * image.height();
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, p + i * 4, 4);
        // The inverse of EncodeRaw's rotation. Each pixel depends on its own four bytes alone, so
        // no second buffer is needed.
        if constexpr (std::endian::native == std::endian::little) v = std::rotr(v, 8);
        else v = std::rotl(v, 8);
        std::memcpy(p + i * 4, &v, 4);
    }
}
}  // namespace

std::optional<Image> ReadRaw(const std::filesystem::path& path, Int2 size) {
    const std::string what = path.string();
    std::error_code ec;
    const auto byteCount = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::Errorf("Cannot load raw picture {}: {}", what, ec.message());
        return std::nullopt;
    }
    if (!CheckRawSize(static_cast<size_t>(byteCount), size, what)) return std::nullopt;
    Image image(size.x, size.y);
    std::ifstream in(path, std::ios::binary);
    // The file can shrink or become unreadable after the size check, so a short read also gives
    // none.
    if (!in || !in.read(reinterpret_cast<char*>(image.Data()), static_cast<std::streamsize>(image.ByteSize())) ||
        in.gcount() != static_cast<std::streamsize>(image.ByteSize())) {
        Log::Errorf("Cannot load raw picture {}: read failed", what);
        return std::nullopt;
    }
    ArgbToRgbaInPlace(image);
    return image;
}

std::optional<Image> DecodeRaw(const std::vector<uint8_t>& bytes, Int2 size, const std::string& what) {
    if (!CheckRawSize(bytes.size(), size, what)) return std::nullopt;
    Image image(size.x, size.y);
    std::memcpy(image.Data(), bytes.data(), bytes.size());
    ArgbToRgbaInPlace(image);
    return image;
}

std::optional<std::vector<uint8_t>> Encode(const Image& texture, TextureSaveFormat saveFormat) {
    if (saveFormat == TextureSaveFormat::Raw) {
        // Without this an empty picture would encode to zero bytes and count as a success, leaving
        // a file that ReadRaw refuses for any size.
        if (texture.IsEmpty()) {
            Log::Error("Cannot encode an empty picture");
            return std::nullopt;
        }
        return EncodeRaw(texture);
    }
    return Png::Encode(texture, Png::Compression::Fast);
}

void SaveRenderTexture(const SavePicture& picture, const std::filesystem::path& path, TextureSaveFormat saveFormat,
                       std::function<void(bool ok)> done) {
    if (picture.IsEmpty() || path.empty()) {
        Log::Errorf("Cannot save {}: nothing to save", path.string());
        // Failed through the writer, in order, so a chain of files sees it.
        FileWriter::Shared().Write(path, FileWriter::Producer{}, std::move(done));
        return;
    }
    Log::Info("save path: " + path.string());
    const std::filesystem::path folder = path.parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::exists(folder, ec))
        Log::Info("creating directory: " + folder.string());
    // The lambda holds its own copy of `picture`, which keeps the shared inputs alive until the
    // producer is gone, however soon the caller returns. Plain() is tried first to spare the copy
    // that Make() would return.
    FileWriter::Shared().Write(
        path,
        FileWriter::Producer([picture, saveFormat]() {
            if (const Image* plain = picture.Plain()) return Encode(*plain, saveFormat);
            return Encode(picture.Make(), saveFormat);
        }),
        std::move(done));
}

}  // namespace TextureUtil

namespace VectorUtil {
Int2 ResizeToMaxDimension(Int2 v, int maxDimension) {
    if (v.x <= 0 || v.y <= 0 || maxDimension <= 0) return {0, 0};
    // The division must be in doubles: 1322 / 930 in integers is 1, which would turn a maximum of
    // 400 into a height of 400, not 282.
    const double r = static_cast<double>(v.x) / static_cast<double>(v.y);
    return {maxDimension, static_cast<int32_t>(std::ceil(maxDimension / r))};
}
}  // namespace VectorUtil

}  // namespace kivvo
