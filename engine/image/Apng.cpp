// Animated PNG writing.
#include "engine/image/Apng.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <zlib.h>

#include "engine/log/Log.h"

namespace kivvo::Apng {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void Chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<uint32_t>(::crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The rectangle (PNG rows, top-down) zlib-compressed with the "sub" filter.
std::optional<std::vector<uint8_t>> Compress(const Image& img, const PixelRect& r) {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(r.h) * (size_t(r.w) * 4 + 1));
    for (int row = 0; row < r.h; ++row) {
        // Image rows run bottom-up; PNG rows top-down.
        const Rgba8* px = img.Row(img.height() - 1 - (r.y + row)) + r.x;
        raw.push_back(1);  // sub
        for (int x = 0; x < r.w; ++x) {
            const Rgba8 p = px[x], left = x ? px[x - 1] : Rgba8{};
            raw.push_back(uint8_t(p.r - left.r));
            raw.push_back(uint8_t(p.g - left.g));
            raw.push_back(uint8_t(p.b - left.b));
            raw.push_back(uint8_t(p.a - left.a));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
}

// The smallest rectangle (top-down coordinates) where `a` and `b` differ;
// one pixel when they are the same (a frame must hold at least one).
PixelRect Changed(const Image& a, const Image& b) {
    int x0 = a.width(), x1 = -1, y0 = a.height(), y1 = -1;
    for (int y = 0; y < a.height(); ++y) {
        const Rgba8* ra = a.Row(y);
        const Rgba8* rb = b.Row(y);
        if (std::memcmp(ra, rb, size_t(a.width()) * 4) == 0) continue;
        const int top = a.height() - 1 - y;
        y0 = std::min(y0, top);
        y1 = std::max(y1, top);
        for (int x = 0; x < a.width(); ++x)
            if (!(ra[x] == rb[x])) {
                x0 = std::min(x0, x);
                break;
            }
        for (int x = a.width() - 1; x >= 0; --x)
            if (!(ra[x] == rb[x])) {
                x1 = std::max(x1, x);
                break;
            }
    }
    if (x1 < 0) return {0, 0, 1, 1};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

std::optional<std::vector<uint8_t>> Encode(const std::vector<Frame>& frames, const Image* cover) {
    if (frames.empty() || frames.front().picture.IsEmpty()) {
        Log::Error("Cannot write an animation without frames");
        return std::nullopt;
    }
    const int W = frames.front().picture.width(), H = frames.front().picture.height();
    for (const Frame& f : frames)
        if (f.picture.width() != W || f.picture.height() != H) {
            Log::Error("Cannot write an animation whose frames differ in size");
            return std::nullopt;
        }
    if (cover && (cover->width() != W || cover->height() != H)) {
        Log::Error("Cannot write an animation whose cover is not of its frames' size");
        return std::nullopt;
    }
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> d;
    Put32(d, uint32_t(W));
    Put32(d, uint32_t(H));
    d.insert(d.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", d);
    d.clear();
    Put32(d, static_cast<uint32_t>(frames.size()));
    Put32(d, 1);  // plays once, ending on the finished picture
    Chunk(out, "acTL", d);
    if (cover) {
        // The default image before any frame control: no part of the animation.
        std::optional<std::vector<uint8_t>> z = Compress(*cover, {0, 0, W, H});
        if (!z) {
            Log::Error("Cannot write an animation: compression failed");
            return std::nullopt;
        }
        Chunk(out, "IDAT", *z);
    }
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const PixelRect r = i == 0 ? PixelRect{0, 0, W, H} : Changed(frames[i].picture, frames[i - 1].picture);
        d.clear();
        Put32(d, sequence++);
        Put32(d, uint32_t(r.w));
        Put32(d, uint32_t(r.h));
        Put32(d, uint32_t(r.x));
        Put32(d, uint32_t(r.y));
        Put16(d, frames[i].delayMs);
        Put16(d, 1000);
        d.push_back(0);  // dispose: none (the next frame draws over this one)
        d.push_back(0);  // blend: source (the rectangle replaces what was there)
        Chunk(out, "fcTL", d);
        std::optional<std::vector<uint8_t>> z = Compress(frames[i].picture, r);
        if (!z) {
            Log::Error("Cannot write an animation: compression failed");
            return std::nullopt;
        }
        if (i == 0 && !cover) {
            Chunk(out, "IDAT", *z);
        } else {
            d.clear();
            Put32(d, sequence++);
            d.insert(d.end(), z->begin(), z->end());
            Chunk(out, "fdAT", d);
        }
    }
    Chunk(out, "IEND", {});
    return out;
}

std::optional<Info> ReadInfo(const std::vector<uint8_t>& f) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (f.size() < 8 || std::memcmp(f.data(), sig, 8) != 0) return std::nullopt;
    Info info;
    bool animated = false;
    for (size_t at = 8; at + 12 <= f.size();) {
        const uint32_t len = Get32(&f[at]);
        if (len > f.size() - at - 12) return std::nullopt;
        const uint8_t* type = &f[at + 4];
        const uint8_t* data = type + 4;
        if (::crc32(0L, type, len + 4) != Get32(data + len)) return std::nullopt;
        const std::string_view t(reinterpret_cast<const char*>(type), 4);
        if (t == "IHDR" && len >= 8) {
            info.width = int(Get32(data));
            info.height = int(Get32(data + 4));
        } else if (t == "acTL" && len >= 8) {
            animated = true;
            info.frames = Get32(data);
            info.plays = Get32(data + 4);
        } else if (t == "fcTL" && len >= 26) {
            info.frameInfo.push_back({Get32(data + 12), Get32(data + 16), Get32(data + 4), Get32(data + 8),
                                      uint16_t(data[20] << 8 | data[21]), uint16_t(data[22] << 8 | data[23])});
        } else if (t == "IEND") {
            break;
        }
        at += 12 + len;
    }
    if (!animated) return std::nullopt;
    return info;
}

}  // namespace kivvo::Apng
