// The bloom shader's passes as CPU loops.
//
// Filters, per axis (i is a pixel of the coarser grid, j of the finer one):
//   box down:  coarse i = mean of fine 2i − 1 .. 2i + 2 (a 4 × 4 box in 2D:
//              four bilinear taps one fine texel off the centre);
//   box up:    fine j from coarse q = j / 2: (3, 4, 1) / 8 over q − 1, q, q + 1
//              for even j, (1, 4, 3) / 8 for odd j (four bilinear taps half a
//              coarse texel off the centre).
// Reads past an edge take the edge pixel (a clamped texture).
#include "painting/bloom/BloomPasses.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

namespace kivvo {

// Pictures are read and written as flat bytes in the order of Rgba8.
static_assert(sizeof(Rgba8) == 4 && std::endian::native == std::endian::little);

namespace {

constexpr int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// Row scratch space: the passes run on the main thread only and reuse it.
float* Scratch(int which, size_t n) {
    static std::vector<float> buffers[8];
    std::vector<float>& b = buffers[which];
    if (b.size() < n) b.resize(n);
    return b.data();
}

template <typename T>
T* ScratchOf(size_t n) {
    static std::vector<T> buffer;
    if (buffer.size() < n) buffer.resize(n);
    return buffer.data();
}

[[maybe_unused]] bool Holds(const BloomTexture& t, int x0, int x1, int y0, int y1) {
    return x0 >= t.rect.x && x1 <= t.rect.x + t.rect.w && y0 >= t.rect.y && y1 <= t.rect.y + t.rect.h;
}

// buf[i] holds column start + i for i in [0, count); the columns in [lo, hi)
// are filled: those outside take the nearest edge column (a clamped texture).
void PadEnds(float* buf, int start, int count, int lo, int hi) {
    for (int i = 0; i < count && start + i < lo; ++i) buf[i] = buf[lo - start];
    for (int i = std::max(hi - start, 0); i < count; ++i) buf[i] = buf[hi - 1 - start];
}

// The 4-box across a padded row: out[j] = (c[2j] + ... + c[2j + 3]) × scale.
void BoxRow(const float* __restrict c, float* __restrict out, int n, float scale) {
    for (int j = 0; j < n; ++j) out[j] = (c[2 * j] + c[2 * j + 1] + c[2 * j + 2] + c[2 * j + 3]) * scale;
}

// The up-sampling taps across a padded coarse row v (v[0] is coarse column
// p0 − 1): fine columns 2p0 .. 2(p0 + n) − 1 into f.
void UpAcross(const float* __restrict v, float* __restrict f, int n) {
    for (int m = 0; m < n; ++m) {
        f[2 * m] = (3 * v[m] + 4 * v[m + 1] + v[m + 2]) * 0.125f;
        f[2 * m + 1] = (v[m] + 4 * v[m + 1] + 3 * v[m + 2]) * 0.125f;
    }
}

// Sums of four rows of pixels per column, as three planes; answers the AND of
// their alphas (255: all opaque).
unsigned ColumnSums(const Rgba8* const rows[4], int n, float* __restrict r, float* __restrict g, float* __restrict b) {
    const Rgba8* __restrict s0 = rows[0];
    const Rgba8* __restrict s1 = rows[1];
    const Rgba8* __restrict s2 = rows[2];
    const Rgba8* __restrict s3 = rows[3];
    unsigned opaque = 255;
    for (int i = 0; i < n; ++i) {
        r[i] = float(s0[i].r + s1[i].r + s2[i].r + s3[i].r);
        g[i] = float(s0[i].g + s1[i].g + s2[i].g + s3[i].g);
        b[i] = float(s0[i].b + s1[i].b + s2[i].b + s3[i].b);
        opaque &= unsigned(s0[i].a & s1[i].a & s2[i].a & s3[i].a);
    }
    return opaque;
}

// The soft threshold in byte units: a quadratic knee around the threshold,
// linear above; the colour keeps its hue.
struct Curve {
    float threshold, kneeStart, kneeWidth, kneeScale;
};
void SoftThreshold(const float* __restrict r, const float* __restrict g, const float* __restrict b, float* __restrict outR,
                   float* __restrict outG, float* __restrict outB, int n, Curve k) {
    for (int j = 0; j < n; ++j) {
        const float brightness = std::max(r[j], std::max(g[j], b[j]));
        float soft = std::min(std::max(brightness - k.kneeStart, 0.0f), k.kneeWidth);
        soft = soft * soft * k.kneeScale;
        const float contribution = std::max(soft, brightness - k.threshold) / std::max(brightness, 0.00001f);
        outR[j] = r[j] * contribution;
        outG[j] = g[j] * contribution;
        outB[j] = b[j] * contribution;
    }
}

// The rows of a coarse level up-sampled to the finer grid, finer columns
// [x0, x1). Each coarse row is up-sampled across once and kept while the
// finer rows that read it (three row pairs) are made.
class UpSampler {
public:
    UpSampler(const BloomTexture& src, int x0, int x1)
        : m_Src(src), m_X0(x0), m_X1(x1), m_P0(FloorDiv2(x0)), m_P1(FloorDiv2(x1 - 1) + 1) {
        m_Width = 2 * (m_P1 - m_P0);
        m_Cache = Scratch(0, size_t(SLOTS) * 3 * size_t(m_Width));
        m_Padded = Scratch(1, size_t(m_P1 - m_P0 + 2));
    }

    // out[c][i]: light of plane c at finer pixel (x0 + i, y).
    void Row(int y, float* const out[3]) {
        const int q = FloorDiv2(y), last = m_Src.height - 1;
        const float* a = Across(std::clamp(q - 1, 0, last));
        const float* b = Across(std::clamp(q, 0, last));
        const float* d = Across(std::clamp(q + 1, 0, last));
        const float w0 = ((y & 1) ? 1.0f : 3.0f) * 0.125f, w2 = ((y & 1) ? 3.0f : 1.0f) * 0.125f;
        const int offset = m_X0 - 2 * m_P0, n = m_X1 - m_X0;
        for (int c = 0; c < 3; ++c) {
            const float* __restrict ra = a + size_t(c) * m_Width + offset;
            const float* __restrict rb = b + size_t(c) * m_Width + offset;
            const float* __restrict rd = d + size_t(c) * m_Width + offset;
            float* __restrict o = out[c];
            for (int i = 0; i < n; ++i) o[i] = w0 * ra[i] + 0.5f * rb[i] + w2 * rd[i];
        }
    }

private:
    static constexpr int SLOTS = 4;  // rows q − 1, q, q + 1 differ modulo 4

    // Coarse row q (inside the grid) up-sampled across: three planes of m_Width.
    const float* Across(int q) {
        const int slot = q & (SLOTS - 1);
        float* out = m_Cache + size_t(slot) * 3 * m_Width;
        if (m_Rows[slot] == q) return out;
        m_Rows[slot] = q;
        const int start = m_P0 - 1, count = m_P1 - m_P0 + 2;
        const int lo = std::max(start, 0), hi = std::min(start + count, m_Src.width);
        assert(Holds(m_Src, lo, hi, q, q + 1));
        for (int c = 0; c < 3; ++c) {
            std::copy_n(m_Src.Row(c, q) + (lo - m_Src.rect.x), hi - lo, m_Padded + (lo - start));
            PadEnds(m_Padded, start, count, lo, hi);
            UpAcross(m_Padded, out + size_t(c) * m_Width, m_P1 - m_P0);
        }
        return out;
    }

    const BloomTexture& m_Src;
    int m_X0, m_X1, m_P0, m_P1, m_Width;
    float* m_Cache;
    float* m_Padded;
    int m_Rows[SLOTS] = {-1, -1, -1, -1};
};

// Light ready to add to a picture: a coarse level up-sampled to finer columns
// [x0, x1), times the intensity, capped at a byte, as 16-bit RGBA lanes in
// 32nds of a byte (alpha: the brightest channel). Each coarse row is turned
// into lanes and up-sampled across once (kept for the finer rows that read
// it); the rows are then combined down in 16 bits.
class GlowRows {
public:
    GlowRows(const BloomTexture& src, int x0, int x1, float intensity)
        : m_Src(src), m_X0(x0), m_N(x1 - x0), m_P0(FloorDiv2(x0)), m_P1(FloorDiv2(x1 - 1) + 1),
          m_Scale(intensity * 32) {
        const size_t coarse = size_t(m_P1 - m_P0);
        uint16_t* lanes = ScratchOf<uint16_t>(4 * (size_t(SLOTS) * 2 * coarse + (coarse + 2) + 2 * coarse));
        m_Cache = lanes;
        m_Coarse = m_Cache + 4 * size_t(SLOTS) * 2 * coarse;
        m_Even = m_Coarse + 4 * (coarse + 2);
        m_Odd = m_Even + 4 * coarse;
    }

    // Row y: out[k] = base[k] + light, saturated, over 4 (x1 − x0) bytes in
    // the order of Rgba8; without a base, the light alone on opaque black.
    void Add(int y, const uint8_t* __restrict base, uint8_t* __restrict out) {
        const int q = FloorDiv2(y), last = m_Src.height - 1;
        const uint16_t* __restrict a = Across(std::clamp(q - 1, 0, last));
        const uint16_t* __restrict b = Across(std::clamp(q, 0, last));
        const uint16_t* __restrict d = Across(std::clamp(q + 1, 0, last));
        const uint16_t w0 = (y & 1) ? 1 : 3, w2 = (y & 1) ? 3 : 1;
        const int n = 4 * m_N;
        if (base) {
            for (int k = 0; k < n; ++k) {
                // Weights 8 in all: at most 8 × 8160 = 65280, in 256ths of a byte.
                const uint16_t v = uint16_t(w0 * a[k] + 4 * b[k] + w2 * d[k] + 128);
                out[k] = uint8_t(std::min<uint16_t>(uint16_t(base[k] + (v >> 8)), 255));
            }
        } else {
            for (int k = 0; k < n; ++k) out[k] = uint8_t(std::min((uint16_t(w0 * a[k] + 4 * b[k] + w2 * d[k]) + 128) >> 8, 255));
            for (int i = 0; i < m_N; ++i) out[4 * i + 3] = 255;
        }
    }

private:
    static constexpr int SLOTS = 4;  // rows q − 1, q, q + 1 differ modulo 4

    const uint16_t* Across(int q) {
        const int slot = q & (SLOTS - 1), coarse = m_P1 - m_P0;
        uint16_t* row = m_Cache + size_t(slot) * 8 * size_t(coarse);
        const int first = m_X0 - 2 * m_P0;  // finer pixel x0 in the row
        if (m_Rows[slot] == q) return row + 4 * first;
        m_Rows[slot] = q;
        const int start = m_P0 - 1, count = coarse + 2;
        const int lo = std::max(start, 0), hi = std::min(start + count, m_Src.width);
        assert(Holds(m_Src, lo, hi, q, q + 1));
        const float* __restrict fr = m_Src.Row(0, q) + (lo - m_Src.rect.x);
        const float* __restrict fg = m_Src.Row(1, q) + (lo - m_Src.rect.x);
        const float* __restrict fb = m_Src.Row(2, q) + (lo - m_Src.rect.x);
        uint16_t* __restrict v = m_Coarse + 4 * size_t(lo - start);
        const float scale = m_Scale, cap = 255 * 32;
        for (int i = 0; i < hi - lo; ++i) {
            const int32_t r = int32_t(std::min(fr[i] * scale, cap) + 0.5f);
            const int32_t g = int32_t(std::min(fg[i] * scale, cap) + 0.5f);
            const int32_t b = int32_t(std::min(fb[i] * scale, cap) + 0.5f);
            const int32_t a = std::max(r, std::max(g, b));
            // Two 32-bit stores a pixel, red first (little-endian).
            const uint32_t rg = uint32_t(r | g << 16), ba = uint32_t(b | a << 16);
            std::memcpy(v + 4 * i, &rg, 4);
            std::memcpy(v + 4 * i + 2, &ba, 4);
        }
        for (int i = 0; i < lo - start; ++i) std::copy_n(m_Coarse + 4 * (lo - start), 4, m_Coarse + 4 * i);
        for (int i = hi - start; i < count; ++i) std::copy_n(m_Coarse + 4 * (hi - 1 - start), 4, m_Coarse + 4 * i);
        // Across: the even and the odd finer pixel of each coarse one (8 × 8160 fits 16 bits).
        const uint16_t* __restrict c = m_Coarse;
        uint16_t* __restrict even = m_Even;
        uint16_t* __restrict odd = m_Odd;
        for (int k = 0; k < 4 * coarse; ++k) {
            // Sums wrap at 16 bits by type; the lanes are at most 8160, so they never do.
            const uint16_t c0 = c[k], c1 = c[k + 4], c2 = c[k + 8];
            even[k] = uint16_t(uint16_t(uint16_t(3 * c0) + uint16_t(4 * c1) + uint16_t(c2 + 4)) >> 3);
            odd[k] = uint16_t(uint16_t(uint16_t(c0 + 4) + uint16_t(4 * c1) + uint16_t(3 * c2)) >> 3);
        }
        for (int m = 0; m < coarse; ++m) {
            std::memcpy(row + 8 * m, even + 4 * m, 8);
            std::memcpy(row + 8 * m + 4, odd + 4 * m, 8);
        }
        return row + 4 * first;
    }

    const BloomTexture& m_Src;
    int m_X0, m_N, m_P0, m_P1;
    float m_Scale;
    uint16_t* m_Cache;
    uint16_t* m_Coarse;
    uint16_t* m_Even;
    uint16_t* m_Odd;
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

void BloomShader::Prefilter(const BloomMaterial& m, const Image& source, BloomTexture& dst) const {
    const int W = source.width(), H = source.height();
    const PixelRect r = dst.rect;
    if (r.IsEmpty() || W <= 0 || H <= 0) return;
    const Vector4 f = m.GetVector("_Filter");
    const Curve curve{f.x * 255, f.y * 255, std::max(f.z, 0.0f) * 255, f.w / 255};
    // Source columns 2 r.x − 1 .. 2 (r.x + r.w), padded at the picture's edges.
    const int start = 2 * r.x - 1, count = 2 * r.w + 2;
    const int lo = std::max(start, 0), hi = std::min(start + count, W), n = hi - lo;
    float* col[3] = {Scratch(2, count), Scratch(3, count), Scratch(4, count)};
    float* box[3] = {Scratch(5, r.w), Scratch(6, r.w), Scratch(7, r.w)};
    for (int y = r.y; y < r.y + r.h; ++y) {
        const Rgba8* rows[4] = {source.Row(std::clamp(2 * y - 1, 0, H - 1)) + lo, source.Row(std::min(2 * y, H - 1)) + lo,
                                source.Row(std::min(2 * y + 1, H - 1)) + lo, source.Row(std::min(2 * y + 2, H - 1)) + lo};
        if (ColumnSums(rows, n, col[0] + (lo - start), col[1] + (lo - start), col[2] + (lo - start)) != 255) {
            // See-through pixels give light by their colour times their alpha.
            for (int i = 0; i < n; ++i) {
                float sum[3] = {0, 0, 0};
                for (const Rgba8* row : rows) {
                    const Rgba8 p = row[i];
                    sum[0] += p.r * p.a, sum[1] += p.g * p.a, sum[2] += p.b * p.a;
                }
                for (int c = 0; c < 3; ++c) col[c][lo - start + i] = sum[c] * (1.0f / 255);
            }
        }
        for (int c = 0; c < 3; ++c) {
            PadEnds(col[c], start, count, lo, hi);
            BoxRow(col[c], box[c], r.w, 1.0f / 16);
        }
        SoftThreshold(box[0], box[1], box[2], dst.Row(0, y), dst.Row(1, y), dst.Row(2, y), r.w, curve);
    }
}

void BloomShader::Down(const BloomTexture& src, BloomTexture& dst) const {
    const int ws = src.width, hs = src.height;
    const PixelRect r = dst.rect;
    if (r.IsEmpty()) return;
    const int start = 2 * r.x - 1, count = 2 * r.w + 2;
    const int lo = std::max(start, 0), hi = std::min(start + count, ws), n = hi - lo;
    float* col = Scratch(2, count);
    for (int y = r.y; y < r.y + r.h; ++y) {
        const int y0 = std::clamp(2 * y - 1, 0, hs - 1), y1 = std::min(2 * y, hs - 1);
        const int y2 = std::min(2 * y + 1, hs - 1), y3 = std::min(2 * y + 2, hs - 1);
        assert(Holds(src, lo, hi, y0, y3 + 1));
        for (int c = 0; c < 3; ++c) {
            const float* __restrict a = src.Row(c, y0) + (lo - src.rect.x);
            const float* __restrict b = src.Row(c, y1) + (lo - src.rect.x);
            const float* __restrict d = src.Row(c, y2) + (lo - src.rect.x);
            const float* __restrict e = src.Row(c, y3) + (lo - src.rect.x);
            float* __restrict cc = col + (lo - start);
            for (int i = 0; i < n; ++i) cc[i] = a[i] + b[i] + d[i] + e[i];
            PadEnds(col, start, count, lo, hi);
            BoxRow(col, dst.Row(c, y), r.w, 1.0f / 16);
        }
    }
}

void BloomShader::Up(const BloomTexture& src, BloomTexture& dst, const PixelRect& rect) const {
    const PixelRect r = rect.Intersect(dst.rect);
    if (r.IsEmpty()) return;
    float* light[3] = {Scratch(5, r.w), Scratch(6, r.w), Scratch(7, r.w)};
    UpSampler up(src, r.x, r.x + r.w);
    for (int y = r.y; y < r.y + r.h; ++y) {
        up.Row(y, light);
        for (int c = 0; c < 3; ++c) {
            float* __restrict o = dst.Row(c, y) + (r.x - dst.rect.x);
            const float* __restrict l = light[c];
            for (int i = 0; i < r.w; ++i) o[i] += l[i];
        }
    }
}

namespace {

// "_Intensity", clamped to what a picture of bytes can show.
float IntensityOf(const BloomMaterial& m) {
    const float i = m.GetFloat("_Intensity");
    return std::isfinite(i) ? std::clamp(i, 0.0f, 64.0f) : 0.0f;
}

}  // namespace

void BloomShader::Apply(const BloomMaterial& m, const BloomTexture& src, Image& dst, const PixelRect& rect) const {
    const Image* source = m.GetTexture("_SourceTex");
    if (!source || source->width() != dst.width() || source->height() != dst.height()) return;
    const PixelRect r = rect.Intersect({0, 0, dst.width(), dst.height()});
    if (r.IsEmpty()) return;
    GlowRows glow(src, r.x, r.x + r.w, IntensityOf(m));
    // Light over a see-through pixel makes it as much more opaque as the light is bright.
    for (int y = r.y; y < r.y + r.h; ++y)
        glow.Add(y, reinterpret_cast<const uint8_t*>(source->Row(y) + r.x), reinterpret_cast<uint8_t*>(dst.Row(y) + r.x));
    dst.MarkDirty(r);
}

void BloomShader::Debug(const BloomMaterial& m, const BloomTexture& src, Image& dst, const PixelRect& rect) const {
    const PixelRect r = rect.Intersect({0, 0, dst.width(), dst.height()});
    if (r.IsEmpty()) return;
    GlowRows glow(src, r.x, r.x + r.w, IntensityOf(m));
    for (int y = r.y; y < r.y + r.h; ++y) glow.Add(y, nullptr, reinterpret_cast<uint8_t*>(dst.Row(y) + r.x));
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
