// PNG reading and writing for CPU pictures, over libspng. Decoding is meant
// for untrusted files (saved icons, downloads): libspng's image-size and chunk
// limits are set and the header's size is checked before any pixel memory is
// taken. Pictures are RGBA8 straight alpha with rows bottom-up (engine/image/
// Image.h); PNG rows are top-down, so both directions flip the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/image/Image.h"

namespace kivvo::Png {

// Largest width or height accepted, in pixels.
inline constexpr int MAX_DIMENSION = 8192;

// How hard zlib works. Fast is what saves use (a 1322 × 930 icon in tens of
// milliseconds instead of half a second); Default is zlib's own default.
enum class Compression { Fast, Default };

// Decodes a PNG held in memory. `what` names the source in log lines.
// None, with an error line, when the data is not a PNG, is damaged, is
// larger than MAX_DIMENSION on either side, or is too small to hold the
// picture its header claims even at deflate's best ratio (refused before any
// pixel memory is taken). Rows are decoded straight into the picture. Any bit depth or colour type is
// converted to RGBA8.
std::optional<Image> Decode(const uint8_t* data, size_t size, const std::string& what = "PNG data");
std::optional<Image> Decode(const std::vector<uint8_t>& data, const std::string& what = "PNG data");
// Reads and decodes a file; none, with a log line, when it is missing or bad.
std::optional<Image> DecodeFile(const std::filesystem::path& path);

// Width and height from the header, without decoding; none when unreadable.
struct Size {
    int width = 0, height = 0;
};
std::optional<Size> ReadSize(const uint8_t* data, size_t size);

// Encodes as 8-bit RGBA, non-interlaced. The same picture always gives the
// same bytes. None (with a log line) for an empty picture or an encoder error.
std::optional<std::vector<uint8_t>> Encode(const Image& image, Compression level = Compression::Fast);

}  // namespace kivvo::Png
