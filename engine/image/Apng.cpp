// Animated PNG writing.
#include "engine/image/Apng.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <zlib.h>

#include "engine/log/Log.h"

namespace kivvo::Apng {

namespace {

// Most significant byte first, as PNG stores its integers: 0x01020304 is appended as 01 02 03 04.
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
    // The checksum covers the type and the data but not the length, so the start is noted only
    // after the length is written.
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<uint32_t>(::crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Rows [row0, row1) of the rectangle as PNG rows (top-down) with the "sub"
// filter, appended to `raw`.
void FilterRows(const Image& img, const PixelRect& r, int row0, int row1, std::vector<uint8_t>& raw) {
    for (int row = row0; row < row1; ++row) {
        // Image rows run bottom-up; PNG rows top-down.
        const Rgba8* px = img.Row(img.height() - 1 - (r.y + row)) + r.x;
        raw.push_back(1);  // sub
        for (int x = 0; x < r.w; ++x) {
            // The pixel left of the rectangle's first column counts as zero even when r.x > 0,
            // because a decoder unfilters each rectangle on its own. Differences wrap modulo 256:
            // 5 after 250 is stored as 11, and 250 + 11 gives 5 again.
            const Rgba8 p = px[x], left = x ? px[x - 1] : Rgba8{};
            raw.push_back(uint8_t(p.r - left.r));
            raw.push_back(uint8_t(p.g - left.g));
            raw.push_back(uint8_t(p.b - left.b));
            raw.push_back(uint8_t(p.a - left.a));
        }
    }
}

// The smallest rectangle (top-down coordinates) where `a` and `b` differ;
// one pixel when they are the same (a frame must hold at least one).
PixelRect Changed(const Image& a, const Image& b) {
    // The bounds start inverted, so the first differing row sets them and x1 stays -1 when no row
    // differs.
    int x0 = a.width(), x1 = -1, y0 = a.height(), y1 = -1;
    for (int y = 0; y < a.height(); ++y) {
        const Rgba8* ra = a.Row(y);
        const Rgba8* rb = b.Row(y);
        // Equal rows are skipped whole, so both column scans below are certain to find a differing
        // pixel.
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

// One rectangle of one picture on its way through zlib: a frame (its fcTL
// chunk ready, its data going into an fdAT chunk, or the IDAT for a first
// frame without a cover) or the cover (an IDAT).
struct Encoder::Piece {
    std::shared_ptr<const Image> picture;
    PixelRect rect;
    std::vector<uint8_t> control;  // the fcTL chunk; empty for the cover
    bool cover = false, idat = false;
    uint32_t sequence = 0;  // of the fdAT chunk
    int row = 0;            // the next row to compress
    bool started = false;
    z_stream zs{};
    std::vector<uint8_t> out;
    std::vector<uint8_t> raw;
    ~Piece() {
        // deflateEnd may only follow a successful deflateInit. This also frees the zlib state of a
        // piece dropped halfway, when Fail clears the queue.
        if (started) deflateEnd(&zs);
    }
};

Encoder::Encoder(int width, int height, bool withCover) : m_W(width), m_H(height), m_WithCover(withCover) {
    if (width <= 0 || height <= 0) Fail("its size is empty");
}

// Defined here, where Piece is a complete type, because the queue owns its pieces through
// unique_ptr.
Encoder::~Encoder() = default;

// Failure is permanent: only the first reason is logged, queued pieces are dropped, and Add,
// Finish and Step return false from then on. Clearing the queue destroys the piece Step is working
// on, so Step must return right after calling this.
void Encoder::Fail(const char* why) {
    if (!m_Failed) Log::Errorf("Cannot write an animation: {}", why);
    m_Failed = true;
    m_Work.clear();
    m_RowsLeft = 0;
}

bool Encoder::Add(Frame frame) {
    if (m_Failed) return false;
    if (m_Finished) {
        Fail("a frame came after its end");
        return false;
    }
    if (frame.picture.width() != m_W || frame.picture.height() != m_H) {
        Fail("its frames differ in size");
        return false;
    }
    auto picture = std::make_shared<const Image>(std::move(frame.picture));
    auto piece = std::make_unique<Piece>();
    piece->picture = picture;
    // The first frame must fill the whole canvas. Later ones need only what differs from the frame
    // before, which is still on the canvas since no frame is disposed of.
    piece->rect = m_Last ? Changed(*picture, *m_Last) : PixelRect{0, 0, m_W, m_H};
    const PixelRect& r = piece->rect;
    std::vector<uint8_t> d;
    // Control and data chunks share one numbering, fixed here in queue order. With a cover, two
    // frames take 0, 1 and 2, 3; without one, the first frame's IDAT takes no number, so they take
    // 0 and 1, 2.
    Put32(d, m_Sequence++);
    Put32(d, uint32_t(r.w));
    Put32(d, uint32_t(r.h));
    Put32(d, uint32_t(r.x));
    Put32(d, uint32_t(r.y));
    // The delay is a fraction of a second: 40 over 1000 is 40 ms.
    Put16(d, frame.delayMs);
    Put16(d, 1000);
    d.push_back(0);  // dispose: none (the next frame draws over this one)
    d.push_back(0);  // blend: source (the rectangle replaces what was there)
    Chunk(piece->control, "fcTL", d);
    piece->idat = m_Added == 0 && !m_WithCover;
    if (!piece->idat) piece->sequence = m_Sequence++;
    m_RowsLeft += r.h;
    m_Work.push_back(std::move(piece));
    m_Last = std::move(picture);
    ++m_Added;
    return true;
}

bool Encoder::Finish(const Image* cover) {
    if (m_Failed) return false;
    if (m_Finished || m_Added == 0) {
        Fail(m_Finished ? "it was ended twice" : "it has no frames");
        return false;
    }
    if (bool(cover) != m_WithCover || (cover && (cover->width() != m_W || cover->height() != m_H))) {
        Fail(cover ? "its cover is not of its frames' size" : "its cover is missing");
        return false;
    }
    m_Finished = true;
    if (cover) {
        auto piece = std::make_unique<Piece>();
        // The cover is copied, so the caller's image need not outlive this call while Step is
        // still compressing.
        piece->picture = std::make_shared<const Image>(*cover);
        piece->rect = {0, 0, m_W, m_H};
        piece->cover = piece->idat = true;
        m_RowsLeft += m_H;
        m_Work.push_back(std::move(piece));
    }
    return true;
}

// Compresses at most `rows` rows from the front of the queue, so a caller can spread the work.
// With pieces of 4 and 8 rows, Step(10) finishes the first, does 6 rows of the second and returns
// true. False means nothing is queued, which is so after a failure too, and also before Finish
// once the added frames are done.
bool Encoder::Step(int rows) {
    rows = std::max(rows, 1);
    while (rows > 0 && !m_Work.empty() && !m_Failed) {
        Piece& p = *m_Work.front();
        const PixelRect& r = p.rect;
        if (!p.started) {
            // What compress2 does at this level, fed a few rows at a time.
            if (deflateInit(&p.zs, 6) != Z_OK) return Fail("compression failed"), false;
            p.started = true;
            // One filter byte precedes the 4 bytes per pixel of each row: 3 × 2 pixels make 2 ×
            // (12 + 1) = 26 bytes.
            const uLong rawSize = uLong(r.h) * (uLong(r.w) * 4 + 1);
            // Sized for the worst case up front: zlib keeps a pointer into this buffer between
            // calls, so it must not be reallocated until the stream ends.
            p.out.resize(deflateBound(&p.zs, rawSize));
            p.zs.next_out = p.out.data();
            p.zs.avail_out = static_cast<uInt>(p.out.size());
        }
        const int row1 = std::min(r.h, p.row + rows);
        p.raw.clear();
        FilterRows(*p.picture, r, p.row, row1, p.raw);
        rows -= row1 - p.row;
        m_RowsLeft -= row1 - p.row;
        p.row = row1;
        const bool last = p.row == r.h;
        p.zs.next_in = p.raw.data();
        p.zs.avail_in = static_cast<uInt>(p.raw.size());
        const int z = deflate(&p.zs, last ? Z_FINISH : Z_NO_FLUSH);
        // With that much room, the last call must end the stream and every earlier one must
        // consume all its input. Anything else is an error, as `raw` is refilled on the next pass.
        if (last ? z != Z_STREAM_END : (z != Z_OK || p.zs.avail_in != 0)) return Fail("compression failed"), false;
        if (!last) continue;
        p.out.resize(p.zs.total_out);
        if (p.cover) {
            // Kept apart from the frames because the cover is queued last but has to stand before
            // the first frame control in the file.
            Chunk(m_Cover, "IDAT", p.out);
        } else {
            m_Frames.insert(m_Frames.end(), p.control.begin(), p.control.end());
            if (p.idat) {
                Chunk(m_Frames, "IDAT", p.out);
            } else {
                std::vector<uint8_t> d;
                d.reserve(p.out.size() + 4);
                Put32(d, p.sequence);
                d.insert(d.end(), p.out.begin(), p.out.end());
                Chunk(m_Frames, "fdAT", d);
            }
        }
        m_Work.pop_front();
    }
    return !m_Failed && !m_Work.empty();
}

std::optional<std::vector<uint8_t>> Encoder::Take() {
    if (!Done()) return std::nullopt;
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> d;
    Put32(d, uint32_t(m_W));
    Put32(d, uint32_t(m_H));
    d.insert(d.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", d);
    d.clear();
    Put32(d, static_cast<uint32_t>(m_Added));
    Put32(d, 1);  // plays once, ending on the finished picture
    Chunk(out, "acTL", d);
    // The default image before any frame control: no part of the animation.
    out.insert(out.end(), m_Cover.begin(), m_Cover.end());
    out.insert(out.end(), m_Frames.begin(), m_Frames.end());
    Chunk(out, "IEND", {});
    m_Frames.clear();
    m_Cover.clear();
    m_Taken = true;
    return out;
}

std::optional<std::vector<uint8_t>> Encode(const std::vector<Frame>& frames, const Image* cover) {
    if (frames.empty() || frames.front().picture.IsEmpty()) {
        Log::Error("Cannot write an animation without frames");
        return std::nullopt;
    }
    Encoder encoder(frames.front().picture.width(), frames.front().picture.height(), cover != nullptr);
    for (const Frame& f : frames)
        if (!encoder.Add(f)) return std::nullopt;
    if (!encoder.Finish(cover)) return std::nullopt;
    // The budget exceeds any usual row count, so the loop normally ends after one pass; a failure
    // also ends it.
    while (encoder.Step(1 << 30)) {
    }
    return encoder.Take();
}

std::optional<Info> ReadInfo(const std::vector<uint8_t>& f) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (f.size() < 8 || std::memcmp(f.data(), sig, 8) != 0) return std::nullopt;
    Info info;
    bool animated = false;
    // A chunk takes 12 bytes besides its data: length, type and checksum.
    for (size_t at = 8; at + 12 <= f.size();) {
        const uint32_t len = Get32(&f[at]);
        // The loop condition keeps this subtraction from going below zero, while adding a huge
        // length to `at` could overflow where size_t has 32 bits.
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
            // The chunk stores width and height before x and y, after its 4-byte sequence number;
            // the entry takes x and y first.
            info.frameInfo.push_back({Get32(data + 12), Get32(data + 16), Get32(data + 4), Get32(data + 8),
                                      uint16_t(data[20] << 8 | data[21]), uint16_t(data[22] << 8 | data[23])});
        } else if (t == "IEND") {
            break;
        }
        at += 12 + len;
    }
    // A still PNG has no acTL chunk and gives no result, even when it is well formed.
    if (!animated) return std::nullopt;
    return info;
}

}  // namespace kivvo::Apng
