// Pictures of the canvas and their files: render targets (CPU pictures with a
// name), the raw picture format, PNG encoding, and saving through the game's
// ordered background writer.
//
// The raw picture format (every per-user canvas picture): no header, exactly
// W × H × 4 bytes; each pixel alpha, red, green, blue (8 bits each); pixels
// left to right, rows from the bottom row up. It can only be read with the
// page size known.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "engine/image/Image.h"

namespace kivvo {

enum class TextureSaveFormat : int32_t {
    Png = 0,
    Jpg = 1,  // written as PNG as well; no page uses it
    Raw = 2,
};

namespace Config {
inline constexpr TextureSaveFormat SaveIconFormat = TextureSaveFormat::Png;
inline constexpr TextureSaveFormat SaveUserChangesFormat = TextureSaveFormat::Raw;
}  // namespace Config

// Packaged pictures (outline, region, start) are shared and never changed.
using PageTexture = std::shared_ptr<const Image>;

// A "render target": a named CPU picture the canvas draws into or copies.
struct RenderTarget {
    std::string name;
    Image image;
    int width() const { return image.width(); }
    int height() const { return image.height(); }
};

// The size and format settings render targets are made from. The format is
// always RGBA8 here, so the size is all there is.
struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const RenderTextureDescriptor&) const = default;
};

// A picture handed to a save. Its inputs are immutable and shared, and the
// picture itself is made by Make() on the writer's thread, so the frame that
// saves pays only for one copy of the canvas.
class SavePicture {
public:
    SavePicture() = default;
    // The picture as it is.
    explicit SavePicture(std::shared_ptr<const Image> picture);
    // `base` stretched to `size`, with `overlay` (may be null) stretched to
    // `size` and drawn over it: the icon of a page, back layer plus outline.
    static SavePicture Composite(std::shared_ptr<const Image> base, PageTexture overlay, Int2 size);

    bool IsEmpty() const;
    Int2 Size() const;
    // Safe on any thread: only reads the shared inputs.
    Image Make() const;
    // The picture itself when it needs no making (saves a copy), else null.
    const Image* Plain() const;

private:
    std::shared_ptr<const Image> m_Base;
    PageTexture m_Overlay;
    Int2 m_Size{};
    bool m_Composite = false;
};

namespace TextureUtil {

// Largest page side the canvas accepts (the PNG decoder's limit as well).
inline constexpr int MAX_TEXTURE_SIZE = 8192;

Int2 GetSize(const Image& texture);

// A target of (⌈width⌉, ⌈height⌉) pixels (clamped to 0..8192), transparent.
RenderTarget CreateRenderTexture(float width, float height, const std::string& name);
// Keeps `rt` (and its pixels) when it already has (⌈width⌉, ⌈height⌉) pixels;
// otherwise replaces it by a new transparent target of that size named
// `name`. Answers true when it was replaced.
bool UpdateRenderTextureSize(RenderTarget& rt, float width, float height, const std::string& name);

// Raw format, see above.
std::vector<uint8_t> EncodeRaw(const Image& texture);
// None, with an error line naming `what`, unless `bytes` holds exactly
// size.x × size.y × 4 bytes of a size within 1..8192 on each side.
std::optional<Image> DecodeRaw(const std::vector<uint8_t>& bytes, Int2 size, const std::string& what);

// Reads a raw file straight into a picture. The file's size is checked
// first: a file that is not exactly size.x × size.y × 4 bytes is not read
// (none, with an error line).
std::optional<Image> ReadRaw(const std::filesystem::path& path, Int2 size);

// PNG for Png and Jpg (fast zlib level, simple filter), raw for Raw.
std::optional<std::vector<uint8_t>> Encode(const Image& texture, TextureSaveFormat saveFormat);

// Logs "save path: " + path, then hands the picture to the game's ordered
// writer (engine/storage/FileWriter.h): it is made and encoded on the writer's
// thread and written atomically, creating the file's folder when missing
// ("creating directory: " + folder). Returns at once. `done` (may be null)
// runs on the main thread once the file is on disk (ok) or the write failed
// (an empty picture or path fails in the writer's order too).
void SaveRenderTexture(const SavePicture& picture, const std::filesystem::path& path,
                       TextureSaveFormat saveFormat, std::function<void(bool ok)> done = nullptr);

}  // namespace TextureUtil

namespace VectorUtil {
// (max, ⌈max / r⌉) with r = x / y: (1322, 930) and 400 give (400, 282).
// A size with a side ≤ 0 gives (0, 0).
Int2 ResizeToMaxDimension(Int2 sourceVector, int maxDimension);
}  // namespace VectorUtil

}  // namespace kivvo
