// The per-pixel blend formulas on straight-alpha RGBA8, one pixel at a time.
// The vector loops in PixelKernels compute exactly these values; they use
// these functions for their tails and for see-through target pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/image/Image.h"

namespace kivvo::simd {

// Rounded v / 255, exact for v up to 255 × 255.
constexpr uint32_t Div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Colour (r, g, b) at alpha a over the pixel.
inline void OverPixel(Rgba8& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (d.a == 255) {
        const uint32_t ia = 255 - a;
        d.r = static_cast<uint8_t>(Div255(d.r * ia + r * a));
        d.g = static_cast<uint8_t>(Div255(d.g * ia + g * a));
        d.b = static_cast<uint8_t>(Div255(d.b * ia + b * a));
        return;
    }
    // Straight alpha under a see-through pixel: weights of source and destination.
    const uint32_t ws = a * 255, wd = d.a * (255 - a), sum = ws + wd, half = sum / 2;
    d.r = static_cast<uint8_t>((r * ws + d.r * wd + half) / sum);
    d.g = static_cast<uint8_t>((g * ws + d.g * wd + half) / sum);
    d.b = static_cast<uint8_t>((b * ws + d.b * wd + half) / sum);
    d.a = static_cast<uint8_t>(Div255(sum));
}

// Light (r, g, b) at alpha a added to the pixel, each channel saturating.
inline void AddPixel(Rgba8& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (d.a == 255) {
        d.r = static_cast<uint8_t>(std::min<uint32_t>(255, d.r + Div255(r * a)));
        d.g = static_cast<uint8_t>(std::min<uint32_t>(255, d.g + Div255(g * a)));
        d.b = static_cast<uint8_t>(std::min<uint32_t>(255, d.b + Div255(b * a)));
        return;
    }
    // Light added to a see-through pixel: sum the premultiplied colours.
    const uint32_t sum = a * 255 + d.a * (255 - a);
    auto ch = [&](uint32_t dc, uint32_t sc) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, ((dc * d.a + sc * a) * 255 + sum / 2) / sum));
    };
    d.r = ch(d.r, r);
    d.g = ch(d.g, g);
    d.b = ch(d.b, b);
    d.a = static_cast<uint8_t>(Div255(sum));
}

// Takes alpha a out of the pixel; its colour stays.
inline void ErasePixel(Rgba8& d, uint32_t a) { d.a = static_cast<uint8_t>(Div255(d.a * (255 - a))); }

// --- light: the bloom's levels, in 16-bit lanes --------------------------------
// Light is kept per channel in 16ths of a byte (a 4 × 4 box of bytes sums to
// exactly that); glow ready to add to a picture in 32nds of a byte.

// The soft threshold's curve, in 16ths of a byte: a quadratic knee from
// kneeStart over kneeWidth, linear above the threshold. Finite values only.
struct LightCurve {
    float threshold = 0, kneeStart = 0, kneeWidth = 0, kneeScale = 0;
};
// How much of a pixel of brightness `bright` passes the curve, in 1 / 32768.
inline uint16_t KneeFactor(uint32_t bright, const LightCurve& k) {
    const float v = static_cast<float>(bright);
    const float x = std::min(std::max(v - k.kneeStart, 0.0f), k.kneeWidth);
    const float soft = x * x * k.kneeScale;
    const float contribution = std::max(soft, v - k.threshold) / std::max(v, 1.0f);
    return static_cast<uint16_t>(std::min(contribution * 32768.0f, 32767.0f) + 0.5f);
}

// (3a + 4b + c) / 8 over the whole 16-bit range, as halving steps: the inner
// ones round down and the last one to nearest, so a lone faint texel fades
// out instead of spreading.
constexpr uint16_t Taps341(uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t ab = (a + b) >> 1, bac = (b + ((a + c) >> 1)) >> 1;
    return static_cast<uint16_t>((ab + bac + 1) >> 1);
}

// Glow in 32nds of a byte of light in 16ths times `scale` (4096ths), capped at a byte.
constexpr uint16_t GlowOf(uint32_t light, uint32_t scale) {
    const uint64_t v = (uint64_t{light} * scale + 2048) >> 12;
    return static_cast<uint16_t>(v < 8160 ? v : 8160);
}

// The row loops of PixelKernels.h one pixel at a time: the reference the
// vector loops are checked against, and their tails.
namespace plain {

inline void BlendOverConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) {
    for (int x = 0; x < n; ++x)
        if (cov[x]) OverPixel(d[x], src.r, src.g, src.b, Div255(cov[x] * ta));
}
inline void BlendOverVar(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) {
    for (int x = 0; x < n; ++x)
        if (cov[x]) OverPixel(d[x], col[x].r, col[x].g, col[x].b, Div255(cov[x] * ta));
}
inline void BlendAddConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) {
    for (int x = 0; x < n; ++x)
        if (cov[x]) AddPixel(d[x], src.r, src.g, src.b, Div255(cov[x] * ta));
}
inline void BlendAddVar(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) {
    for (int x = 0; x < n; ++x)
        if (cov[x]) AddPixel(d[x], col[x].r, col[x].g, col[x].b, Div255(cov[x] * ta));
}
inline void BlendErase(Rgba8* d, const uint8_t* cov, int n, uint32_t ta) {
    for (int x = 0; x < n; ++x)
        if (cov[x]) ErasePixel(d[x], Div255(cov[x] * ta));
}
inline void BlendOverConstRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h,
                               Rgba8 src, uint32_t ta) {
    for (int y = 0; y < h; ++y) BlendOverConst(d + y * dStride, cov + y * covStride, w, src, ta);
}
inline void BlendAddConstRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h,
                              Rgba8 src, uint32_t ta) {
    for (int y = 0; y < h; ++y) BlendAddConst(d + y * dStride, cov + y * covStride, w, src, ta);
}
inline void BlendEraseRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h,
                           uint32_t ta) {
    for (int y = 0; y < h; ++y) BlendErase(d + y * dStride, cov + y * covStride, w, ta);
}
inline void KeepWhereEqual(uint8_t* cov, const Rgba8* key, Rgba8 want, int n) {
    for (int x = 0; x < n; ++x)
        if (!(key[x] == want)) cov[x] = 0;
}
inline void MultiplyCoverage(uint8_t* cov, const uint8_t* mask, int n) {
    for (int x = 0; x < n; ++x) cov[x] = static_cast<uint8_t>(Div255(cov[x] * mask[x]));
}
inline void CoverageTimesAlpha(uint8_t* out, const uint8_t* cov, const Rgba8* col, int n) {
    for (int x = 0; x < n; ++x) out[x] = static_cast<uint8_t>(Div255(cov[x] * col[x].a));
}
inline void TintOpaque(Rgba8* col, int n, Rgba8 tint) {
    for (int x = 0; x < n; ++x)
        col[x] = {static_cast<uint8_t>(Div255(col[x].r * tint.r)), static_cast<uint8_t>(Div255(col[x].g * tint.g)),
                  static_cast<uint8_t>(Div255(col[x].b * tint.b)), 255};
}

// Sums of two rows of pixels per column, each pixel's colour premultiplied by
// its alpha: r[i] = Div255(a[i].r × a[i].a) + Div255(b[i].r × b[i].a), ...
inline void SumPremultipliedPairs(const Rgba8* a, const Rgba8* b, int n, uint16_t* r, uint16_t* g, uint16_t* bl) {
    for (int i = 0; i < n; ++i) {
        r[i] = static_cast<uint16_t>(Div255(a[i].r * a[i].a) + Div255(b[i].r * b[i].a));
        g[i] = static_cast<uint16_t>(Div255(a[i].g * a[i].a) + Div255(b[i].g * b[i].a));
        bl[i] = static_cast<uint16_t>(Div255(a[i].b * a[i].a) + Div255(b[i].b * b[i].a));
    }
}
// Sums of 2 × 2 pixels, premultiplied: r[m] = the red of pixels 2m and 2m + 1
// of rows a and b (reads 2n pixels of each), each Div255(r × a).
inline void SumPremultipliedQuads(const Rgba8* a, const Rgba8* b, int n, uint16_t* r, uint16_t* g, uint16_t* bl) {
    for (int m = 0; m < n; ++m) {
        uint16_t pr[2], pg[2], pb[2];
        SumPremultipliedPairs(a + 2 * m, b + 2 * m, 2, pr, pg, pb);
        r[m] = static_cast<uint16_t>(pr[0] + pr[1]);
        g[m] = static_cast<uint16_t>(pg[0] + pg[1]);
        bl[m] = static_cast<uint16_t>(pb[0] + pb[1]);
    }
}
// out[j] = (a[j] + a[j + 1] + b[j] + b[j + 1], rounded) >> shift (reads n + 1
// of each); the sums must fit 16 bits.
inline void BoxPairsLight(const uint16_t* a, const uint16_t* b, uint16_t* out, int n, int shift) {
    const uint32_t round = (1u << shift) >> 1;
    for (int j = 0; j < n; ++j) out[j] = static_cast<uint16_t>((a[j] + a[j + 1] + b[j] + b[j + 1] + round) >> shift);
}
// Columns paired across two rows: out[m] = a[2m] + a[2m + 1] + b[2m] + b[2m + 1]
// (reads 2n of each); the sums must fit 16 bits.
inline void PairColumnsLight(const uint16_t* a, const uint16_t* b, uint16_t* out, int n) {
    for (int m = 0; m < n; ++m) out[m] = static_cast<uint16_t>(a[2 * m] + a[2 * m + 1] + b[2 * m] + b[2 * m + 1]);
}
// Each pixel scaled by the factor of its brightest channel (the hue stays).
inline void SoftThresholdLight(uint16_t* r, uint16_t* g, uint16_t* b, int n, const LightCurve& k) {
    for (int i = 0; i < n; ++i) {
        const uint32_t f = KneeFactor(std::max(r[i], std::max(g[i], b[i])), k);
        r[i] = static_cast<uint16_t>((r[i] * f + 16384) >> 15);
        g[i] = static_cast<uint16_t>((g[i] * f + 16384) >> 15);
        b[i] = static_cast<uint16_t>((b[i] * f + 16384) >> 15);
    }
}

// Up-sampling across: coarse row v (v[0] is the column left of the first one)
// to the even and odd finer pixel of each of n coarse ones.
inline void UpAcrossLight(const uint16_t* v, uint16_t* f, int n) {
    for (int m = 0; m < n; ++m) {
        f[2 * m] = Taps341(v[m], v[m + 1], v[m + 2]);
        f[2 * m + 1] = Taps341(v[m + 2], v[m + 1], v[m]);
    }
}
// Up-sampling down, added: fine[i] += taps of the coarse rows above, at and
// below (weights 3, 4, 1 on an even finer row, 1, 4, 3 on an odd one), saturating.
inline void UpAddLight(uint16_t* fine, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, bool oddRow) {
    for (int i = 0; i < n; ++i) {
        const uint32_t t = oddRow ? Taps341(c[i], b[i], a[i]) : Taps341(a[i], b[i], c[i]);
        fine[i] = static_cast<uint16_t>(std::min<uint32_t>(fine[i] + t, 65535));
    }
}

// Glow rows keep a pixel as two lane pairs, (r, b) in one run of lanes and
// (g, a) in another; a is the brightest channel's glow.
inline void GlowPixels(const uint16_t* r, const uint16_t* g, const uint16_t* b, int n, uint32_t scale, uint16_t* rb,
                       uint16_t* ga) {
    for (int i = 0; i < n; ++i) {
        const uint16_t lr = GlowOf(r[i], scale), lg = GlowOf(g[i], scale), lb = GlowOf(b[i], scale);
        rb[2 * i] = lr;
        rb[2 * i + 1] = lb;
        ga[2 * i] = lg;
        ga[2 * i + 1] = std::max(lr, std::max(lg, lb));
    }
}
// Up-sampling a run of glow lane pairs across (v[0], v[1] is the pair left of
// the first pixel): pairs 2m and 2m + 1 of f from v's pairs m .. m + 2.
inline void UpAcrossGlow(const uint16_t* v, uint16_t* f, int n) {
    for (int m = 0; m < n; ++m)
        for (int l = 0; l < 2; ++l) {
            const uint32_t a = v[2 * m + l], b = v[2 * m + 2 + l], c = v[2 * m + 4 + l];
            f[4 * m + l] = static_cast<uint16_t>((3 * a + 4 * b + c + 4) >> 3);
            f[4 * m + 2 + l] = static_cast<uint16_t>((a + 4 * b + 3 * c + 4) >> 3);
        }
}
// Glow rows above, at and below (each: n (r, b) pairs, and its (g, a) pairs
// `ga` lanes further on) combined down (3, 4, 1 or 1, 4, 3) and added to n
// pixels of base bytes, saturating: the light on a picture.
inline void AddGlow(const uint8_t* base, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, ptrdiff_t ga,
                    bool oddRow, uint8_t* out) {
    const uint32_t w0 = oddRow ? 1 : 3, w2 = oddRow ? 3 : 1;
    auto add = [&](int byte, ptrdiff_t k) {
        const uint32_t v = (w0 * a[k] + 4 * b[k] + w2 * c[k] + 128) >> 8;
        out[byte] = static_cast<uint8_t>(std::min<uint32_t>(base[byte] + v, 255));
    };
    for (int i = 0; i < n; ++i) {
        add(4 * i, 2 * i);
        add(4 * i + 1, ga + 2 * i);
        add(4 * i + 2, 2 * i + 1);
        add(4 * i + 3, ga + 2 * i + 1);
    }
}
// Two picture rows from the same glow rows: the even one (weights 3, 4, 1)
// and the odd one below it (1, 4, 3).
inline void AddGlowPair(const uint8_t* base0, const uint8_t* base1, const uint16_t* a, const uint16_t* b,
                        const uint16_t* c, int n, ptrdiff_t ga, uint8_t* out0, uint8_t* out1) {
    AddGlow(base0, a, b, c, n, ga, false, out0);
    AddGlow(base1, a, b, c, n, ga, true, out1);
}

}  // namespace plain

}  // namespace kivvo::simd
