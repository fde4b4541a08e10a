// The bloom shader's passes as CPU loops.
//
// Filters, per axis (i is a pixel of the coarser grid, j of the finer one):
//   box down:  coarse i = mean of fine 2i − 1 .. 2i + 2 (a 4 × 4 box in 2D:
//              four bilinear taps one fine texel off the centre);
//   box up:    fine j from coarse q = j / 2: (3, 4, 1) / 8 over q − 1, q, q + 1
//              for even j, (1, 4, 3) / 8 for odd j (four bilinear taps half a
//              coarse texel off the centre).
// Reads past an edge take the edge pixel (a clamped texture). The up taps are
// halving steps in 16 bits (see simd::Taps341); the last one, onto the
// picture, is exact in 32nds of a byte.
#include "painting/bloom/BloomPasses.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/simd/PixelKernels.h"

namespace kivvo {

// Pictures are read and written as flat bytes in the order of Rgba8.
static_assert(sizeof(Rgba8) == 4 && std::endian::native == std::endian::little);

namespace {

constexpr int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// Row scratch space, one set per thread (a pass's bands run on several).
template <typename T>
T* Scratch(int which, size_t n) {
    thread_local std::vector<T> buffers[8];
    std::vector<T>& b = buffers[which];
    if (b.size() < n) b.resize(n);
    return b.data();
}

// Pixels as the bytes the row loops take, in the order of Rgba8.
const uint8_t* Bytes(const Rgba8* p) { return reinterpret_cast<const uint8_t*>(p); }
uint8_t* Bytes(Rgba8* p) { return reinterpret_cast<uint8_t*>(p); }

// body(y0, y1) over rows [begin, end) of a pass `columns` wide, in bands
// over the workers when the pass is big enough; bands start on even rows.
template <typename F>
void ForRows(simd::RowWorkers* workers, int begin, int end, int columns, F&& body) {
    if (!workers) return body(begin, end);
    workers->ForBands(begin, end, workers->BandsFor(end - begin, columns), 2, body);
}

[[maybe_unused]] bool Holds(const BloomTexture& t, int x0, int x1, int y0, int y1) {
    return x0 >= t.rect.x && x1 <= t.rect.x + t.rect.w && y0 >= t.rect.y && y1 <= t.rect.y + t.rect.h;
}

// buf[i] holds column start + i for i in [0, count); the columns in [lo, hi)
// are filled: those outside take the nearest edge column (a clamped texture).
template <typename T>
void PadEnds(T* buf, int start, int count, int lo, int hi, int lanes = 1) {
    for (int i = 0; i < count && start + i < lo; ++i) std::copy_n(buf + (lo - start) * lanes, lanes, buf + i * lanes);
    for (int i = std::max(hi - start, 0); i < count; ++i) std::copy_n(buf + (hi - 1 - start) * lanes, lanes, buf + i * lanes);
}

// Light in 16ths of a byte: the curve of "_Filter" (which is in 0..1 of a
// byte), kept finite and in a range where its products stay finite.
simd::LightCurve CurveOf(const Vector4& f) {
    auto finite = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; };
    constexpr float kUnit = 255 * 16, kFar = 1e6f;
    return {finite(f.x * kUnit, -kFar, kFar), finite(f.y * kUnit, -kFar, kFar), finite(f.z * kUnit, 0, kFar),
            finite(f.w / kUnit, 0, kFar)};
}

// Rows of a coarse level up-sampled to the finer grid, finer columns [x0, x1),
// added to the finer level. Each coarse row is up-sampled across once and kept
// while the finer rows that read it (three row pairs) are made.
class UpSampler {
public:
    UpSampler(const BloomTexture& src, int x0, int x1)
        : m_Src(src), m_X0(x0), m_X1(x1), m_P0(FloorDiv2(x0)), m_P1(FloorDiv2(x1 - 1) + 1) {
        m_Width = 2 * (m_P1 - m_P0);
        m_Cache = Scratch<uint16_t>(0, size_t(SLOTS) * 3 * size_t(m_Width));
        m_Padded = Scratch<uint16_t>(1, size_t(m_P1 - m_P0 + 2));
    }

    // fine[c][i] += light of plane c at finer pixel (x0 + i, y).
    void AddTo(int y, uint16_t* const fine[3]) {
        const int q = FloorDiv2(y), last = m_Src.height - 1;
        const uint16_t* a = Across(std::clamp(q - 1, 0, last));
        const uint16_t* b = Across(std::clamp(q, 0, last));
        const uint16_t* d = Across(std::clamp(q + 1, 0, last));
        const size_t offset = size_t(m_X0 - 2 * m_P0);
        for (int c = 0; c < 3; ++c) {
            const size_t at = size_t(c) * m_Width + offset;
            simd::UpAddLight(fine[c], a + at, b + at, d + at, m_X1 - m_X0, y & 1);
        }
    }

private:
    static constexpr int SLOTS = 4;  // rows q − 1, q, q + 1 differ modulo 4

    // Coarse row q (inside the grid) up-sampled across: three planes of m_Width.
    const uint16_t* Across(int q) {
        const int slot = q & (SLOTS - 1);
        uint16_t* out = m_Cache + size_t(slot) * 3 * m_Width;
        if (m_Rows[slot] == q) return out;
        m_Rows[slot] = q;
        const int start = m_P0 - 1, count = m_P1 - m_P0 + 2;
        const int lo = std::max(start, 0), hi = std::min(start + count, m_Src.width);
        assert(Holds(m_Src, lo, hi, q, q + 1));
        for (int c = 0; c < 3; ++c) {
            std::copy_n(m_Src.Row(c, q) + (lo - m_Src.rect.x), hi - lo, m_Padded + (lo - start));
            PadEnds(m_Padded, start, count, lo, hi);
            simd::UpAcrossLight(m_Padded, out + size_t(c) * m_Width, m_P1 - m_P0);
        }
        return out;
    }

    const BloomTexture& m_Src;
    int m_X0, m_X1, m_P0, m_P1, m_Width;
    uint16_t* m_Cache;
    uint16_t* m_Padded;
    int m_Rows[SLOTS] = {-1, -1, -1, -1};
};

// Light ready to add to a picture: a coarse level up-sampled to finer columns
// [x0, x1), times the intensity, capped at a byte, in 32nds of a byte, as
// 16-bit (r, b) and (g, a) lane pairs (a: the brightest channel). Each coarse
// row is turned into lanes and up-sampled across once (kept for the finer rows
// that read it); the rows are then combined down and added to the picture's bytes.
class GlowRows {
public:
    GlowRows(const BloomTexture& src, int x0, int x1, float intensity)
        : m_Src(src), m_X0(x0), m_N(x1 - x0), m_P0(FloorDiv2(x0)), m_P1(FloorDiv2(x1 - 1) + 1),
          m_Scale(uint32_t(std::lround(intensity * 2 * 4096))) {  // 16ths to 32nds, in 4096ths
        const size_t coarse = size_t(m_P1 - m_P0);
        m_Cache = Scratch<uint16_t>(2, 4 * size_t(SLOTS) * 2 * coarse);
        m_Coarse = Scratch<uint16_t>(3, 4 * (coarse + 2));
        m_Ga = 4 * ptrdiff_t(coarse);  // a cached row: (r, b) pairs of its 2 × coarse pixels, then (g, a)
    }

    // Rows [y0, y1) of the picture: row y of out = row y of base + light,
    // saturated, over x1 − x0 pixels; rows are `stride` pixels apart (0: one
    // base row for all).
    void Add(int y0, int y1, const Rgba8* base, ptrdiff_t baseStride, Rgba8* out, ptrdiff_t stride) {
        for (int y = y0; y < y1;) {
            const int q = FloorDiv2(y), last = m_Src.height - 1;
            const uint16_t* a = Across(std::clamp(q - 1, 0, last));
            const uint16_t* b = Across(std::clamp(q, 0, last));
            const uint16_t* d = Across(std::clamp(q + 1, 0, last));
            const Rgba8* in = base + (y - y0) * baseStride;
            Rgba8* o = out + (y - y0) * stride;
            if (!(y & 1) && y + 1 < y1) {
                // An even row and the odd one below read the same glow rows.
                simd::AddGlowPair(Bytes(in), Bytes(in + baseStride), a, b, d, m_N, m_Ga, Bytes(o), Bytes(o + stride));
                y += 2;
            } else {
                simd::AddGlow(Bytes(in), a, b, d, m_N, m_Ga, y & 1, Bytes(o));
                ++y;
            }
        }
    }

private:
    static constexpr int SLOTS = 4;  // rows q − 1, q, q + 1 differ modulo 4

    const uint16_t* Across(int q) {
        const int slot = q & (SLOTS - 1), coarse = m_P1 - m_P0;
        uint16_t* row = m_Cache + size_t(slot) * 8 * size_t(coarse);
        const int first = m_X0 - 2 * m_P0;  // finer pixel x0 in the row
        if (m_Rows[slot] == q) return row + 2 * first;
        m_Rows[slot] = q;
        const int start = m_P0 - 1, count = coarse + 2;
        const int lo = std::max(start, 0), hi = std::min(start + count, m_Src.width);
        assert(Holds(m_Src, lo, hi, q, q + 1));
        const int from = lo - m_Src.rect.x;
        uint16_t* rb = m_Coarse;
        uint16_t* ga = m_Coarse + 2 * size_t(count);
        simd::GlowPixels(m_Src.Row(0, q) + from, m_Src.Row(1, q) + from, m_Src.Row(2, q) + from, hi - lo, m_Scale,
                         rb + 2 * size_t(lo - start), ga + 2 * size_t(lo - start));
        PadEnds(rb, start, count, lo, hi, 2);
        PadEnds(ga, start, count, lo, hi, 2);
        simd::UpAcrossGlow(rb, row, coarse);
        simd::UpAcrossGlow(ga, row + m_Ga, coarse);
        return row + 2 * first;
    }

    const BloomTexture& m_Src;
    int m_X0, m_N, m_P0, m_P1;
    uint32_t m_Scale;
    ptrdiff_t m_Ga;
    uint16_t* m_Cache;
    uint16_t* m_Coarse;
    int m_Rows[SLOTS] = {-1, -1, -1, -1};
};

}  // namespace

// --- material --------------------------------------------------------------

bool BloomMaterial::HasProperty(std::string_view name) const {
    return name == "_Filter" || name == "_Intensity" || name == "_SourceTex";
}
void BloomMaterial::SetVector(std::string_view name, Vector4 v) {
    if (name == "_Filter") m_Filter = v;
}
Vector4 BloomMaterial::GetVector(std::string_view name) const { return name == "_Filter" ? m_Filter : Vector4{}; }
void BloomMaterial::SetFloat(std::string_view name, float v) {
    if (name == "_Intensity") m_Intensity = v;
}
float BloomMaterial::GetFloat(std::string_view name) const { return name == "_Intensity" ? m_Intensity : 0.0f; }
void BloomMaterial::SetTexture(std::string_view name, const Image* texture) {
    if (name == "_SourceTex") m_SourceTex = texture;
}
const Image* BloomMaterial::GetTexture(std::string_view name) const {
    return name == "_SourceTex" ? m_SourceTex : nullptr;
}

// --- passes ----------------------------------------------------------------

const BloomShader& BloomShader::Standard() {
    static const BloomShader shader;
    return shader;
}

void BloomShader::Prefilter(const BloomMaterial& m, const Image& source, BloomTexture& dst,
                            simd::RowWorkers* workers) const {
    const int W = source.width(), H = source.height();
    const PixelRect r = dst.rect;
    if (r.IsEmpty() || W <= 0 || H <= 0) return;
    const simd::LightCurve curve = CurveOf(m.GetVector("_Filter"));
    // Level pixel x boxes source columns 2x − 1 .. 2x + 2: column pairs ("quads"
    // with the two rows) q = x − r.x and q + 1, pair q starting at column
    // start + 2q. A pair reaching past the picture's edge reads the edge pixel.
    const int start = 2 * r.x - 1, count = r.w + 1;
    const int q0 = start < 0 ? 1 : 0, q1 = start + 2 * count > W ? count - 1 : count;
    // Row pair p (source rows 2p − 1 and 2p); level row y boxes row pairs y
    // and y + 1, so each is summed once.
    ForRows(workers, r.y, r.y + r.h, 2 * r.w, [&](int y0, int y1) {
    uint16_t* quads[2][3];
    for (int k = 0; k < 6; ++k) quads[k / 3][k % 3] = Scratch<uint16_t>(2 + k, count);
    auto sumQuads = [&](int p, uint16_t* const out[3]) {
        const Rgba8* a = source.Row(std::clamp(2 * p - 1, 0, H - 1));
        const Rgba8* b = source.Row(std::min(2 * p, H - 1));
        const int at = start + 2 * q0;
        simd::SumPremultipliedQuads(a + at, b + at, q1 - q0, out[0] + q0, out[1] + q0, out[2] + q0);
        for (int q : {0, count - 1}) {
            if (q >= q0 && q < q1) continue;
            const int c0 = std::clamp(start + 2 * q, 0, W - 1), c1 = std::clamp(start + 2 * q + 1, 0, W - 1);
            const Rgba8 ea[2] = {a[c0], a[c1]}, eb[2] = {b[c0], b[c1]};
            simd::plain::SumPremultipliedQuads(ea, eb, 1, out[0] + q, out[1] + q, out[2] + q);
        }
    };
    sumQuads(y0, quads[0]);
    for (int y = y0; y < y1; ++y) {
        uint16_t* const* above = quads[(y - y0) & 1];
        uint16_t* const* below = quads[(y - y0 + 1) & 1];
        sumQuads(y + 1, below);
        // Sixteen bytes summed: the box's mean in 16ths, exactly.
        for (int c = 0; c < 3; ++c) simd::BoxPairsLight(above[c], below[c], dst.Row(c, y), r.w, 0);
        simd::SoftThresholdLight(dst.Row(0, y), dst.Row(1, y), dst.Row(2, y), r.w, curve);
    }
    });
}

void BloomShader::Down(const BloomTexture& src, BloomTexture& dst, simd::RowWorkers* workers) const {
    const int ws = src.width, hs = src.height;
    const PixelRect r = dst.rect;
    if (r.IsEmpty()) return;
    // As the prefilter: column pairs q = x − r.x and q + 1 of row pairs y and
    // y + 1 (finer rows 2p − 1 and 2p), pair q starting at finer column start + 2q.
    const int start = 2 * r.x - 1, count = r.w + 1;
    const int q0 = start < 0 ? 1 : 0, q1 = start + 2 * count > ws ? count - 1 : count;
    ForRows(workers, r.y, r.y + r.h, 2 * r.w, [&](int y0, int y1) {
    uint16_t* pairs[2][3];
    for (int k = 0; k < 6; ++k) pairs[k / 3][k % 3] = Scratch<uint16_t>(2 + k, count);
    auto sumPairs = [&](int p, uint16_t* const out[3]) {
        const int y0 = std::clamp(2 * p - 1, 0, hs - 1), y1 = std::min(2 * p, hs - 1);
        assert(Holds(src, std::max(start, 0), std::min(start + 2 * count, ws), y0, y1 + 1));
        for (int c = 0; c < 3; ++c) {
            const uint16_t* a = src.Row(c, y0);  // at grid column src.rect.x
            const uint16_t* b = src.Row(c, y1);
            const int at = start + 2 * q0 - src.rect.x;
            simd::PairColumnsLight(a + at, b + at, out[c] + q0, q1 - q0);
            for (int q : {0, count - 1}) {
                if (q >= q0 && q < q1) continue;
                const int c0 = std::clamp(start + 2 * q, 0, ws - 1) - src.rect.x;
                const int c1 = std::clamp(start + 2 * q + 1, 0, ws - 1) - src.rect.x;
                out[c][q] = static_cast<uint16_t>(a[c0] + a[c1] + b[c0] + b[c1]);
            }
        }
    };
    sumPairs(y0, pairs[0]);
    for (int y = y0; y < y1; ++y) {
        uint16_t* const* above = pairs[(y - y0) & 1];
        uint16_t* const* below = pairs[(y - y0 + 1) & 1];
        sumPairs(y + 1, below);
        for (int c = 0; c < 3; ++c) simd::BoxPairsLight(above[c], below[c], dst.Row(c, y), r.w, 4);
    }
    });
}

void BloomShader::Up(const BloomTexture& src, BloomTexture& dst, const PixelRect& rect,
                     simd::RowWorkers* workers) const {
    const PixelRect r = rect.Intersect(dst.rect);
    if (r.IsEmpty()) return;
    ForRows(workers, r.y, r.y + r.h, r.w, [&](int y0, int y1) {
        UpSampler up(src, r.x, r.x + r.w);
        for (int y = y0; y < y1; ++y) {
            uint16_t* fine[3];
            for (int c = 0; c < 3; ++c) fine[c] = dst.Row(c, y) + (r.x - dst.rect.x);
            up.AddTo(y, fine);
        }
    });
}

namespace {

// "_Intensity", clamped to what a picture of bytes can show.
float IntensityOf(const BloomMaterial& m) {
    const float i = m.GetFloat("_Intensity");
    return std::isfinite(i) ? std::clamp(i, 0.0f, 64.0f) : 0.0f;
}

}  // namespace

void BloomShader::Apply(const BloomMaterial& m, const BloomTexture& src, Image& dst, const PixelRect& rect,
                        simd::RowWorkers* workers) const {
    const Image* source = m.GetTexture("_SourceTex");
    if (!source || source->width() != dst.width() || source->height() != dst.height()) return;
    const PixelRect r = rect.Intersect({0, 0, dst.width(), dst.height()});
    if (r.IsEmpty()) return;
    const float intensity = IntensityOf(m);
    // Light over a see-through pixel makes it as much more opaque as the light is bright.
    ForRows(workers, r.y, r.y + r.h, r.w, [&](int y0, int y1) {
        GlowRows glow(src, r.x, r.x + r.w, intensity);
        glow.Add(y0, y1, source->Row(y0) + r.x, source->width(), dst.Row(y0) + r.x, dst.width());
    });
    dst.MarkDirty(r);
}

void BloomShader::Debug(const BloomMaterial& m, const BloomTexture& src, Image& dst, const PixelRect& rect,
                        simd::RowWorkers* workers) const {
    const PixelRect r = rect.Intersect({0, 0, dst.width(), dst.height()});
    if (r.IsEmpty()) return;
    const float intensity = IntensityOf(m);
    // The light alone: added to opaque black.
    const std::vector<Rgba8> black(size_t(r.w), Rgba8{0, 0, 0, 255});
    ForRows(workers, r.y, r.y + r.h, r.w, [&](int y0, int y1) {
        GlowRows glow(src, r.x, r.x + r.w, intensity);
        glow.Add(y0, y1, black.data(), 0, dst.Row(y0) + r.x, dst.width());
    });
    dst.MarkDirty(r);
}

// --- reach -------------------------------------------------------------------

namespace BloomReach {

void DownForward(int& a0, int& a1, int n) {
    if (a0 >= a1) return;
    a0 = std::max(FloorDiv2(a0 - 1), 0);
    a1 = std::min(FloorDiv2(a1) + 1, n / 2);
}
void DownBack(int& a0, int& a1, int n) {
    if (a0 >= a1) return;
    a0 = std::max(2 * a0 - 1, 0);
    a1 = std::min(2 * a1 + 1, n);
}
void UpForward(int& a0, int& a1, int n) {
    if (a0 >= a1) return;
    a0 = std::max(2 * (a0 - 1), 0);
    a1 = std::min(2 * a1 + 2, n);
}
void UpBack(int& a0, int& a1, int n) {
    if (a0 >= a1) return;
    a0 = std::max(FloorDiv2(a0) - 1, 0);
    a1 = std::min(FloorDiv2(a1 - 1) + 2, n);
}

}  // namespace BloomReach

}  // namespace kivvo
