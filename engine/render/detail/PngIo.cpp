// PNG over libspng for the renderer.
#include "engine/render/detail/PngIo.h"

#include <spng.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"

namespace kivvo::detail {
namespace {
constexpr uint32_t MAX_SIDE = 8192;
struct CtxDeleter {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
}  // namespace

bool ReadPngFile(const std::string& path, Image& out) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        Log::Errorf("Picture '{}' cannot be read", path);
        return false;
    }
    std::unique_ptr<spng_ctx, CtxDeleter> ctx(spng_ctx_new(0));
    if (!ctx) return false;
    spng_set_image_limits(ctx.get(), MAX_SIDE, MAX_SIDE);
    spng_set_chunk_limits(ctx.get(), 1u << 22, 1u << 24);
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (int e = spng_get_ihdr(ctx.get(), &ihdr)) {
        Log::Errorf("Picture '{}' is not a PNG we can read: {}", path, spng_strerror(e));
        return false;
    }
    size_t size = 0;
    if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
        Log::Errorf("Picture '{}' cannot be decoded: {}", path, spng_strerror(e));
        return false;
    }
    if (size != size_t(ihdr.width) * ihdr.height * 4) return false;
    std::vector<uint8_t> buf(size);
    if (int e = spng_decode_image(ctx.get(), buf.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
        Log::Errorf("Picture '{}' cannot be decoded: {}", path, spng_strerror(e));
        return false;
    }
    int w = static_cast<int>(ihdr.width), h = static_cast<int>(ihdr.height);
    out.Resize(w, h);
    // PNG rows run top-down; Images bottom-up.
    for (int y = 0; y < h; ++y) std::memcpy(out.Row(h - 1 - y), buf.data() + size_t(y) * w * 4, size_t(w) * 4);
    return true;
}

bool WritePngFile(const std::string& path, const Image& image) {
    if (image.IsEmpty()) {
        Log::Errorf("Picture '{}' not written: the image is empty", path);
        return false;
    }
    std::unique_ptr<spng_ctx, CtxDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return false;
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 3);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(image.width());
    ihdr.height = static_cast<uint32_t>(image.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    int w = image.width(), h = image.height();
    std::vector<uint8_t> rows(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) std::memcpy(rows.data() + size_t(y) * w * 4, image.Row(h - 1 - y), size_t(w) * 4);
    if (int e = spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
        Log::Errorf("Picture '{}' cannot be encoded: {}", path, spng_strerror(e));
        return false;
    }
    size_t len = 0;
    int err = 0;
    void* png = spng_get_png_buffer(ctx.get(), &len, &err);
    if (!png) {
        Log::Errorf("Picture '{}' cannot be encoded: {}", path, spng_strerror(err));
        return false;
    }
    bool ok = WriteFileAtomic(path, png, len);
    free(png);
    return ok;
}

}  // namespace kivvo::detail
