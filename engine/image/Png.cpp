// PNG codec over libspng. Rows are handed to libspng one at a time so the
// bottom-up Image needs no flipped copy in either direction.
#include "engine/image/Png.h"

#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/log/Log.h"

namespace kivvo::Png {
namespace {

// Ancillary chunks (text, profiles) larger than this are refused; a real
// picture's chunks are far smaller. The cache limit bounds all of them.
constexpr size_t CHUNK_SIZE_LIMIT = 16u << 20;
constexpr size_t CHUNK_CACHE_LIMIT = 64u << 20;

// Deflate never packs more than about 1032 bytes into one, so a file smaller
// than its claimed picture's filtered rows over this ratio cannot be whole.
constexpr uint64_t DEFLATE_BEST_RATIO = 1032;

// Bytes of the filtered rows the header claims (the non-interlaced layout,
// the smaller of the two): what the image data must inflate to.
uint64_t FilteredBytes(const spng_ihdr& ihdr) {
    uint64_t channels = 1;
    switch (ihdr.color_type) {
        case SPNG_COLOR_TYPE_TRUECOLOR: channels = 3; break;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: channels = 2; break;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: channels = 4; break;
        default: channels = 1; break;  // grey, indexed
    }
    const uint64_t rowBits = static_cast<uint64_t>(ihdr.width) * channels * ihdr.bit_depth;
    return static_cast<uint64_t>(ihdr.height) * ((rowBits + 7) / 8 + 1);
}

struct CtxDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

Ctx MakeDecoder(const uint8_t* data, size_t size) {
    Ctx ctx(spng_ctx_new(0));
    if (!ctx) return nullptr;
    if (spng_set_image_limits(ctx.get(), MAX_DIMENSION, MAX_DIMENSION) != 0) return nullptr;
    if (spng_set_chunk_limits(ctx.get(), CHUNK_SIZE_LIMIT, CHUNK_CACHE_LIMIT) != 0) return nullptr;
    // Damaged ancillary chunks are skipped; a damaged critical chunk fails.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    if (spng_set_png_buffer(ctx.get(), data, size) != 0) return nullptr;
    return ctx;
}

}  // namespace

std::optional<Size> ReadSize(const uint8_t* data, size_t size) {
    if (!data || size == 0) return std::nullopt;
    Ctx ctx = MakeDecoder(data, size);
    if (!ctx) return std::nullopt;
    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
    return Size{static_cast<int>(ihdr.width), static_cast<int>(ihdr.height)};
}

std::optional<Image> Decode(const uint8_t* data, size_t size, const std::string& what) {
    if (!data || size == 0) {
        Log::Errorf("Cannot decode {}: no data", what);
        return std::nullopt;
    }
    Ctx ctx = MakeDecoder(data, size);
    if (!ctx) {
        Log::Errorf("Cannot decode {}: decoder could not be set up", what);
        return std::nullopt;
    }
    spng_ihdr ihdr{};
    if (int err = spng_get_ihdr(ctx.get(), &ihdr); err != 0) {
        if (err == SPNG_EWIDTH || err == SPNG_EHEIGHT || err == SPNG_EUSER_WIDTH || err == SPNG_EUSER_HEIGHT)
            Log::Errorf("Cannot decode {}: larger than {} x {}", what, MAX_DIMENSION, MAX_DIMENSION);
        else
            Log::Errorf("Cannot decode {}: {}", what, spng_strerror(err));
        return std::nullopt;
    }
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > MAX_DIMENSION || ihdr.height > MAX_DIMENSION) {
        Log::Errorf("Cannot decode {}: {} x {} is outside 1..{}", what, ihdr.width, ihdr.height, MAX_DIMENSION);
        return std::nullopt;
    }
    // Refused before any pixel memory is taken: a small file claiming a huge
    // picture would otherwise cost the whole picture's memory for nothing.
    if (const uint64_t filtered = FilteredBytes(ihdr); static_cast<uint64_t>(size) < filtered / DEFLATE_BEST_RATIO) {
        Log::Errorf("Cannot decode {}: {} bytes are too few for a {} x {} picture (at least {} needed)", what, size,
                    ihdr.width, ihdr.height, filtered / DEFLATE_BEST_RATIO);
        return std::nullopt;
    }
    size_t decodedSize = 0;
    if (int err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &decodedSize); err != 0) {
        Log::Errorf("Cannot decode {}: {}", what, spng_strerror(err));
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(ihdr.width) * 4;
    if (decodedSize != rowBytes * ihdr.height) {
        Log::Errorf("Cannot decode {}: unexpected decoded size {}", what, decodedSize);
        return std::nullopt;
    }
    if (int err = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        err != 0) {
        Log::Errorf("Cannot decode {}: {}", what, spng_strerror(err));
        return std::nullopt;
    }
    Image image(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
    const int h = image.height();
    int err = 0;
    for (;;) {
        spng_row_info info{};
        err = spng_get_row_info(ctx.get(), &info);
        if (err != 0) break;
        // PNG row 0 is the top row; Image row 0 the bottom one.
        Rgba8* dst = image.Row(h - 1 - static_cast<int>(info.row_num));
        err = spng_decode_row(ctx.get(), dst, rowBytes);
        if (err != 0) break;
    }
    if (err != SPNG_EOI) {
        Log::Errorf("Cannot decode {}: {}", what, spng_strerror(err));
        return std::nullopt;
    }
    return image;
}

std::optional<Image> Decode(const std::vector<uint8_t>& data, const std::string& what) {
    return Decode(data.data(), data.size(), what);
}

std::optional<Image> DecodeFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::Errorf("Cannot read PNG {}: {}", path.string(), ec.message());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        Log::Errorf("Cannot read PNG {}", path.string());
        return std::nullopt;
    }
    return Decode(bytes, path.string());
}

std::optional<std::vector<uint8_t>> Encode(const Image& image, Compression level) {
    if (image.IsEmpty()) {
        Log::Error("Cannot encode an empty picture as PNG");
        return std::nullopt;
    }
    Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        Log::Error("Cannot encode PNG: encoder could not be set up");
        return std::nullopt;
    }
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (level == Compression::Fast) {
        // Level 1 with the "sub" filter: tens of milliseconds for a page,
        // files about a third larger than the default's.
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
        spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB);
    }
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(image.width());
    ihdr.height = static_cast<uint32_t>(image.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int err = spng_set_ihdr(ctx.get(), &ihdr);
    if (err == 0) err = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    const size_t rowBytes = static_cast<size_t>(image.width()) * 4;
    for (int y = image.height() - 1; err == 0 && y >= 0; --y)
        err = spng_encode_row(ctx.get(), image.Row(y), rowBytes);
    if (err != SPNG_EOI && err != 0) {
        Log::Errorf("Cannot encode PNG: {}", spng_strerror(err));
        return std::nullopt;
    }
    size_t length = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &length, &err);
    if (!buffer || err != 0) {
        Log::Errorf("Cannot encode PNG: {}", spng_strerror(err));
        std::free(buffer);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    std::free(buffer);
    return bytes;
}

}  // namespace kivvo::Png
