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

}  // namespace plain

}  // namespace kivvo::simd
