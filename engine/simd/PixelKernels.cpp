// The row loops of PixelKernels.h, written once over Highway's portable
// vectors. This file is compiled once per instruction set (Highway includes
// it again for each); the dispatch at the end picks the best the processor
// has on the first call.
//
// The colour loops work on a pixel as two 16-bit lanes, (r, b) and (g, a):
// masking and shifting split a row of pixels into those lanes without any
// shuffles, and every product of two bytes fits a 16-bit lane.
#include "engine/simd/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/simd/PixelFormulas.h"

// AVX-512 is left out: GCC 12 fails to compile these loops for it.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/simd/PixelKernels.cpp"
#include "hwy/foreach_target.h"  // includes this file again per target
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kivvo::simd::HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR

// No vector unit worth the name: the per-pixel loops.
void OverConstRow(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) { plain::BlendOverConst(d, cov, n, src, ta); }
void OverVarRow(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) { plain::BlendOverVar(d, cov, col, n, ta); }
void AddConstRow(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) { plain::BlendAddConst(d, cov, n, src, ta); }
void AddVarRow(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) { plain::BlendAddVar(d, cov, col, n, ta); }
void EraseRow(Rgba8* d, const uint8_t* cov, int n, uint32_t ta) { plain::BlendErase(d, cov, n, ta); }
void KeepWhereEqualRow(uint8_t* cov, const Rgba8* key, Rgba8 want, int n) { plain::KeepWhereEqual(cov, key, want, n); }
void MultiplyCoverageRow(uint8_t* cov, const uint8_t* mask, int n) { plain::MultiplyCoverage(cov, mask, n); }
void CoverageTimesAlphaRow(uint8_t* out, const uint8_t* cov, const Rgba8* col, int n) {
    plain::CoverageTimesAlpha(out, cov, col, n);
}
void TintOpaqueRow(Rgba8* col, int n, Rgba8 tint) { plain::TintOpaque(col, n, tint); }
void OverConstRect(Rgba8* d, ptrdiff_t ds, const uint8_t* cov, ptrdiff_t cs, int w, int h, Rgba8 src, uint32_t ta) {
    for (int y = 0; y < h; ++y) plain::BlendOverConst(d + y * ds, cov + y * cs, w, src, ta);
}
void AddConstRect(Rgba8* d, ptrdiff_t ds, const uint8_t* cov, ptrdiff_t cs, int w, int h, Rgba8 src, uint32_t ta) {
    for (int y = 0; y < h; ++y) plain::BlendAddConst(d + y * ds, cov + y * cs, w, src, ta);
}
void EraseRect(Rgba8* d, ptrdiff_t ds, const uint8_t* cov, ptrdiff_t cs, int w, int h, uint32_t ta) {
    for (int y = 0; y < h; ++y) plain::BlendErase(d + y * ds, cov + y * cs, w, ta);
}
void SumPremultipliedQuadsRow(const Rgba8* a, const Rgba8* b, int n, uint16_t* r, uint16_t* g, uint16_t* bl) {
    plain::SumPremultipliedQuads(a, b, n, r, g, bl);
}
void BoxPairsLightRow(const uint16_t* a, const uint16_t* b, uint16_t* out, int n, int shift) {
    plain::BoxPairsLight(a, b, out, n, shift);
}
void PairColumnsLightRow(const uint16_t* a, const uint16_t* b, uint16_t* out, int n) { plain::PairColumnsLight(a, b, out, n); }
void SoftThresholdLightRow(uint16_t* r, uint16_t* g, uint16_t* b, int n, const LightCurve& k) {
    plain::SoftThresholdLight(r, g, b, n, k);
}
void UpAcrossLightRow(const uint16_t* v, uint16_t* f, int n) { plain::UpAcrossLight(v, f, n); }
void UpAddLightRow(uint16_t* fine, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, bool oddRow) {
    plain::UpAddLight(fine, a, b, c, n, oddRow);
}
void GlowPixelsRow(const uint16_t* r, const uint16_t* g, const uint16_t* b, int n, uint32_t scale, uint16_t* rb,
                   uint16_t* ga) {
    plain::GlowPixels(r, g, b, n, scale, rb, ga);
}
void UpAcrossGlowRow(const uint16_t* v, uint16_t* f, int n) { plain::UpAcrossGlow(v, f, n); }
void AddGlowRow(const uint8_t* base, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, ptrdiff_t ga,
                bool oddRow, uint8_t* out) {
    plain::AddGlow(base, a, b, c, n, ga, oddRow, out);
}
void AddGlowPairRow(const uint8_t* base0, const uint8_t* base1, const uint16_t* a, const uint16_t* b, const uint16_t* c,
                    int n, ptrdiff_t ga, uint8_t* out0, uint8_t* out1) {
    plain::AddGlowPair(base0, base1, a, b, c, n, ga, out0, out1);
}

#else

namespace hn = hwy::HWY_NAMESPACE;

// Runs block(d, x) over whole vectors of pixels, then over groups of four
// (short rows are common: small swatches), and returns where the per-pixel
// tail starts.
template <class Block>
HWY_INLINE int Steps(int n, const Block& block) {
    const hn::ScalableTag<uint32_t> full;
    const int lanes = static_cast<int>(hn::Lanes(full));
    int x = 0;
    for (; x + lanes <= n; x += lanes) block(full, x);
    if (lanes > 4) {
        const hn::CappedTag<uint32_t, 4> four;
        for (; x + 4 <= n; x += 4) block(four, x);
    }
    return x;
}

// Rounded v / 255 per lane, exact for v up to 255 × 255.
template <class D, class V>
HWY_INLINE V Div255(D d, V v) {
    v = hn::Add(v, hn::Set(d, 128));
    return hn::ShiftRight<8>(hn::Add(v, hn::ShiftRight<8>(v)));
}

template <class D>
HWY_INLINE auto LoadPixels(D d, const Rgba8* p) {
    const hn::Repartition<uint8_t, D> d8;
    return hn::BitCast(d, hn::LoadU(d8, reinterpret_cast<const uint8_t*>(p)));
}

template <class D, class V>
HWY_INLINE void StorePixels(D /*d*/, V v, Rgba8* p) {
    const hn::Repartition<uint8_t, D> d8;
    hn::StoreU(hn::BitCast(d8, v), d8, reinterpret_cast<uint8_t*>(p));
}

// One coverage byte per pixel, widened to the pixel's 32 bits.
template <class D>
HWY_INLINE auto LoadCoverage(D d, const uint8_t* cov) {
    const hn::Rebind<uint8_t, D> dq;
    return hn::PromoteTo(d, hn::LoadU(dq, cov));
}

template <class D, class V>
HWY_INLINE void StoreCoverage(D /*d*/, V c32, uint8_t* cov) {
    const hn::Rebind<uint8_t, D> dq;
    const hn::Rebind<int32_t, D> di;
    hn::StoreU(hn::DemoteTo(dq, hn::BitCast(di, c32)), dq, cov);
}

template <class D, class V>
HWY_INLINE bool AllOpaque(D d, V pixels) {
    const auto amask = hn::Set(d, 0xFF000000u);
    return hn::AllTrue(d, hn::Eq(hn::And(pixels, amask), amask));
}

// The pixel alpha Div255(cov × ta) in both 16-bit lanes of each pixel.
template <class D16, class V32>
HWY_INLINE auto LaneAlpha(D16 d16, V32 c32, uint32_t ta) {
    auto a = hn::BitCast(d16, hn::Or(c32, hn::ShiftLeft<16>(c32)));
    if (ta != 255) a = Div255(d16, hn::Mul(a, hn::Set(d16, static_cast<uint16_t>(ta))));
    return a;
}

// Source colour as (r, b) and (g, x) lanes: a constant, or the next pixels
// of a colour row. `high` is the value of the alpha position.
template <bool kVar, class D>
HWY_INLINE void SourceLanes(D d, const Rgba8* col, Rgba8 src, uint32_t high, decltype(hn::Zero(hn::Repartition<uint16_t, D>()))& lo,
                            decltype(hn::Zero(hn::Repartition<uint16_t, D>()))& hi) {
    const hn::Repartition<uint16_t, D> d16;
    if constexpr (kVar) {
        const auto s = hn::Or(hn::And(LoadPixels(d, col), hn::Set(d, 0x00FFFFFFu)), hn::Set(d, high << 24));
        const auto s16 = hn::BitCast(d16, s);
        lo = hn::And(s16, hn::Set(d16, 0x00FF));
        hi = hn::ShiftRight<8>(s16);
    } else {
        lo = hn::BitCast(d16, hn::Set(d, src.r | uint32_t(src.b) << 16));
        hi = hn::BitCast(d16, hn::Set(d, src.g | high << 16));
    }
}

template <bool kVar>
HWY_INLINE void OverRow(Rgba8* dst, const uint8_t* cov, const Rgba8* col, int n, Rgba8 src, uint32_t ta) {
    const int x = Steps(n, [&](auto d, int i) {
        const auto c32 = LoadCoverage(d, cov + i);
        if (hn::AllTrue(d, hn::Eq(c32, hn::Zero(d)))) return;
        const auto dv = LoadPixels(d, dst + i);
        if (!AllOpaque(d, dv)) {
            const int lanes = static_cast<int>(hn::Lanes(d));
            if constexpr (kVar) plain::BlendOverVar(dst + i, cov + i, col + i, lanes, ta);
            else plain::BlendOverConst(dst + i, cov + i, lanes, src, ta);
            return;
        }
        const hn::Repartition<uint16_t, decltype(d)> d16;
        const auto a = LaneAlpha(d16, c32, ta);
        decltype(hn::Zero(d16)) slo, shi;
        SourceLanes<kVar>(d, kVar ? col + i : col, src, 255, slo, shi);
        const auto v = hn::BitCast(d16, dv);
        const auto ia = hn::Sub(hn::Set(d16, 255), a);
        const auto lo = Div255(d16, hn::Add(hn::Mul(hn::And(v, hn::Set(d16, 0x00FF)), ia), hn::Mul(slo, a)));
        const auto hi = Div255(d16, hn::Add(hn::Mul(hn::ShiftRight<8>(v), ia), hn::Mul(shi, a)));
        StorePixels(d, hn::Or(lo, hn::ShiftLeft<8>(hi)), dst + i);
    });
    if (kVar) plain::BlendOverVar(dst + x, cov + x, col + x, n - x, ta);
    else plain::BlendOverConst(dst + x, cov + x, n - x, src, ta);
}

template <bool kVar>
HWY_INLINE void AddRow(Rgba8* dst, const uint8_t* cov, const Rgba8* col, int n, Rgba8 src, uint32_t ta) {
    const int x = Steps(n, [&](auto d, int i) {
        const auto c32 = LoadCoverage(d, cov + i);
        if (hn::AllTrue(d, hn::Eq(c32, hn::Zero(d)))) return;
        const auto dv = LoadPixels(d, dst + i);
        if (!AllOpaque(d, dv)) {
            const int lanes = static_cast<int>(hn::Lanes(d));
            if constexpr (kVar) plain::BlendAddVar(dst + i, cov + i, col + i, lanes, ta);
            else plain::BlendAddConst(dst + i, cov + i, lanes, src, ta);
            return;
        }
        const hn::Repartition<uint16_t, decltype(d)> d16;
        const hn::Repartition<uint8_t, decltype(d)> d8;
        const auto a = LaneAlpha(d16, c32, ta);
        decltype(hn::Zero(d16)) slo, shi;
        SourceLanes<kVar>(d, kVar ? col + i : col, src, 0, slo, shi);  // nothing added to alpha
        const auto lo = Div255(d16, hn::Mul(slo, a));
        const auto hi = Div255(d16, hn::Mul(shi, a));
        const auto light = hn::BitCast(d8, hn::Or(lo, hn::ShiftLeft<8>(hi)));
        StorePixels(d, hn::BitCast(d, hn::SaturatedAdd(hn::BitCast(d8, dv), light)), dst + i);
    });
    if (kVar) plain::BlendAddVar(dst + x, cov + x, col + x, n - x, ta);
    else plain::BlendAddConst(dst + x, cov + x, n - x, src, ta);
}

void OverConstRow(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) { OverRow<false>(d, cov, nullptr, n, src, ta); }
void OverVarRow(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) { OverRow<true>(d, cov, col, n, {}, ta); }
void AddConstRow(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) { AddRow<false>(d, cov, nullptr, n, src, ta); }
void AddVarRow(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) { AddRow<true>(d, cov, col, n, {}, ta); }

HWY_INLINE void EraseRowInline(Rgba8* dst, const uint8_t* cov, int n, uint32_t ta) {
    const int x = Steps(n, [&](auto d, int i) {
        const auto c32 = LoadCoverage(d, cov + i);
        if (hn::AllTrue(d, hn::Eq(c32, hn::Zero(d)))) return;
        const hn::Repartition<uint16_t, decltype(d)> d16;
        const auto dv = LoadPixels(d, dst + i);
        const auto ia = hn::Sub(hn::Set(d16, 255), LaneAlpha(d16, c32, ta));
        // (g, a) lanes scaled; only the alpha lane is kept.
        const auto t = hn::BitCast(d, Div255(d16, hn::Mul(hn::ShiftRight<8>(hn::BitCast(d16, dv)), ia)));
        const auto out = hn::Or(hn::And(dv, hn::Set(d, 0x00FFFFFFu)), hn::ShiftLeft<8>(hn::And(t, hn::Set(d, 0x00FF0000u))));
        StorePixels(d, out, dst + i);
    });
    plain::BlendErase(dst + x, cov + x, n - x, ta);
}

void EraseRow(Rgba8* d, const uint8_t* cov, int n, uint32_t ta) { EraseRowInline(d, cov, n, ta); }

// Whole swatches in one call: the per-call set-up is paid once, not per row.
void OverConstRect(Rgba8* d, ptrdiff_t ds, const uint8_t* cov, ptrdiff_t cs, int w, int h, Rgba8 src, uint32_t ta) {
    for (int y = 0; y < h; ++y) OverRow<false>(d + y * ds, cov + y * cs, nullptr, w, src, ta);
}
void AddConstRect(Rgba8* d, ptrdiff_t ds, const uint8_t* cov, ptrdiff_t cs, int w, int h, Rgba8 src, uint32_t ta) {
    for (int y = 0; y < h; ++y) AddRow<false>(d + y * ds, cov + y * cs, nullptr, w, src, ta);
}
void EraseRect(Rgba8* d, ptrdiff_t ds, const uint8_t* cov, ptrdiff_t cs, int w, int h, uint32_t ta) {
    for (int y = 0; y < h; ++y) EraseRowInline(d + y * ds, cov + y * cs, w, ta);
}

void KeepWhereEqualRow(uint8_t* cov, const Rgba8* key, Rgba8 want, int n) {
    uint32_t w;
    std::memcpy(&w, &want, 4);
    const int x = Steps(n, [&](auto d, int i) {
        const auto c32 = LoadCoverage(d, cov + i);
        StoreCoverage(d, hn::IfThenElseZero(hn::Eq(LoadPixels(d, key + i), hn::Set(d, w)), c32), cov + i);
    });
    plain::KeepWhereEqual(cov + x, key + x, want, n - x);
}

void MultiplyCoverageRow(uint8_t* cov, const uint8_t* mask, int n) {
    const int x = Steps(n, [&](auto d, int i) {
        StoreCoverage(d, Div255(d, hn::Mul(LoadCoverage(d, cov + i), LoadCoverage(d, mask + i))), cov + i);
    });
    plain::MultiplyCoverage(cov + x, mask + x, n - x);
}

void CoverageTimesAlphaRow(uint8_t* out, const uint8_t* cov, const Rgba8* col, int n) {
    const int x = Steps(n, [&](auto d, int i) {
        const auto alpha = hn::ShiftRight<24>(LoadPixels(d, col + i));
        StoreCoverage(d, Div255(d, hn::Mul(LoadCoverage(d, cov + i), alpha)), out + i);
    });
    plain::CoverageTimesAlpha(out + x, cov + x, col + x, n - x);
}

void TintOpaqueRow(Rgba8* col, int n, Rgba8 tint) {
    const int x = Steps(n, [&](auto d, int i) {
        const hn::Repartition<uint16_t, decltype(d)> d16;
        const auto v = hn::BitCast(d16, LoadPixels(d, col + i));
        const auto tlo = hn::BitCast(d16, hn::Set(d, tint.r | uint32_t(tint.b) << 16));
        const auto thi = hn::BitCast(d16, hn::Set(d, tint.g | 255u << 16));
        const auto lo = Div255(d16, hn::Mul(hn::And(v, hn::Set(d16, 0x00FF)), tlo));
        const auto hi = Div255(d16, hn::Mul(hn::ShiftRight<8>(v), thi));
        StorePixels(d, hn::Or(hn::BitCast(d, hn::Or(lo, hn::ShiftLeft<8>(hi))), hn::Set(d, 0xFF000000u)), col + i);
    });
    plain::TintOpaque(col + x, n - x, tint);
}

// --- light: planes of 16-bit lanes ------------------------------------------------

// A row of pixels as (r, b) and (g, a) lanes, premultiplied unless all are opaque.
template <class D16, class V32, class V16>
HWY_INLINE void SplitPixels(D16 d, V32 px, bool allOpaque, V16& rb, V16& ga) {
    const auto v = hn::BitCast(d, px);
    rb = hn::And(v, hn::Set(d, 0x00FF));
    ga = hn::ShiftRight<8>(v);
    if (!allOpaque) {
        const auto alpha = hn::ShiftRight<24>(px);
        const auto aa = hn::BitCast(d, hn::Or(alpha, hn::ShiftLeft<16>(alpha)));
        rb = Div255(d, hn::Mul(rb, aa));
        ga = Div255(d, hn::Mul(ga, aa));
    }
}

// Quads m .. m + pixels − 1 (2 × pixels pixels of rows a and b from 2m) as
// (r, b) and (g, a) lane pairs: the rows added, then each pixel pair.
template <class D16, class V16>
HWY_INLINE void QuadLanes(D16 d, const Rgba8* a, const Rgba8* b, int m, V16& rb, V16& ga) {
    const hn::Repartition<uint32_t, D16> d32;
    const size_t pixels = hn::Lanes(d32);
    const auto a0 = hn::LoadU(d32, reinterpret_cast<const uint32_t*>(a + 2 * m));
    const auto a1 = hn::LoadU(d32, reinterpret_cast<const uint32_t*>(a + 2 * m + pixels));
    const auto b0 = hn::LoadU(d32, reinterpret_cast<const uint32_t*>(b + 2 * m));
    const auto b1 = hn::LoadU(d32, reinterpret_cast<const uint32_t*>(b + 2 * m + pixels));
    const auto opaque = hn::Set(d32, 0xFF000000u);
    const bool allOpaque = hn::AllTrue(d32, hn::Eq(hn::And(hn::And(hn::And(a0, a1), hn::And(b0, b1)), opaque), opaque));
    V16 rb0, ga0, rb1, ga1, t0, t1;
    SplitPixels(d, a0, allOpaque, rb0, ga0);
    SplitPixels(d, b0, allOpaque, t0, t1);
    rb0 = hn::Add(rb0, t0), ga0 = hn::Add(ga0, t1);
    SplitPixels(d, a1, allOpaque, rb1, ga1);
    SplitPixels(d, b1, allOpaque, t0, t1);
    rb1 = hn::Add(rb1, t0), ga1 = hn::Add(ga1, t1);
    // Pixel pairs: even and odd pixels (32-bit lanes) added.
    auto pairs = [&](V16 lo, V16 hi) {
        const auto l = hn::BitCast(d32, lo), u = hn::BitCast(d32, hi);
        return hn::Add(hn::BitCast(d, hn::ConcatEven(d32, u, l)), hn::BitCast(d, hn::ConcatOdd(d32, u, l)));
    };
    rb = pairs(rb0, rb1);
    ga = pairs(ga0, ga1);
}

void SumPremultipliedQuadsRow(const Rgba8* a, const Rgba8* b, int n, uint16_t* r, uint16_t* g, uint16_t* bl) {
    const hn::ScalableTag<uint16_t> d;
    using V16 = decltype(hn::Zero(d));
    const int lanes = static_cast<int>(hn::Lanes(d)), pixels = lanes / 2;
    int m = 0;
    for (; m < n; m += lanes) {
        if (m + lanes > n) {
            if (n < lanes) break;
            m = n - lanes;  // a last vector ending at n: its first lanes come out the same again
        }
        V16 rbLo, gaLo, rbHi, gaHi;
        QuadLanes(d, a, b, m, rbLo, gaLo);
        QuadLanes(d, a, b, m + pixels, rbHi, gaHi);
        hn::StoreU(hn::ConcatEven(d, rbHi, rbLo), d, r + m);
        hn::StoreU(hn::ConcatEven(d, gaHi, gaLo), d, g + m);
        hn::StoreU(hn::ConcatOdd(d, rbHi, rbLo), d, bl + m);
    }
    plain::SumPremultipliedQuads(a + 2 * m, b + 2 * m, n - m, r + m, g + m, bl + m);
}

void BoxPairsLightRow(const uint16_t* a, const uint16_t* b, uint16_t* out, int n, int shift) {
    const hn::ScalableTag<uint16_t> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto round = hn::Set(d, static_cast<uint16_t>((1u << shift) >> 1));
    int j = 0;
    for (; j < n; j += lanes) {
        if (j + lanes > n) {
            if (n < lanes) break;
            j = n - lanes;  // a last vector ending at n: its first lanes come out the same again
        }
        const auto sum = hn::Add(hn::Add(hn::LoadU(d, a + j), hn::LoadU(d, a + j + 1)),
                                 hn::Add(hn::Add(hn::LoadU(d, b + j), hn::LoadU(d, b + j + 1)), round));
        hn::StoreU(hn::ShiftRightSame(sum, shift), d, out + j);
    }
    plain::BoxPairsLight(a + j, b + j, out + j, n - j, shift);
}

void PairColumnsLightRow(const uint16_t* a, const uint16_t* b, uint16_t* out, int n) {
    const hn::ScalableTag<uint16_t> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    int m = 0;
    for (; m < n; m += lanes) {
        if (m + lanes > n) {
            if (n < lanes) break;
            m = n - lanes;  // a last vector ending at n: its first lanes come out the same again
        }
        const auto lo = hn::Add(hn::LoadU(d, a + 2 * m), hn::LoadU(d, b + 2 * m));
        const auto hi = hn::Add(hn::LoadU(d, a + 2 * m + lanes), hn::LoadU(d, b + 2 * m + lanes));
        hn::StoreU(hn::Add(hn::ConcatEven(d, hi, lo), hn::ConcatOdd(d, hi, lo)), d, out + m);
    }
    plain::PairColumnsLight(a + 2 * m, b + 2 * m, out + m, n - m);
}

void SoftThresholdLightRow(uint16_t* r, uint16_t* g, uint16_t* b, int n, const LightCurve& k) {
    const hn::ScalableTag<int32_t> d32;
    const hn::Rebind<float, decltype(d32)> df;
    const hn::Rebind<uint16_t, decltype(d32)> d16;
    const hn::Rebind<int16_t, decltype(d32)> di16;
    const int lanes = static_cast<int>(hn::Lanes(d32));
    const auto threshold = hn::Set(df, k.threshold), kneeStart = hn::Set(df, k.kneeStart);
    const auto kneeWidth = hn::Set(df, k.kneeWidth), kneeScale = hn::Set(df, k.kneeScale);
    // At or below both the knee's start and the threshold nothing passes:
    // such pixels need no division.
    const float darkest = std::floor(std::min(k.kneeStart, k.threshold));
    const bool skipDark = darkest >= 0;
    const auto dark = hn::Set(d16, static_cast<uint16_t>(skipDark ? std::min(darkest, 65535.0f) : 0));
    using V = decltype(hn::Zero(d16));
    // The thresholded lanes at i, from the values there now.
    auto pass = [&](int i, V& outR, V& outG, V& outB) {
        const auto vr = hn::LoadU(d16, r + i), vg = hn::LoadU(d16, g + i), vb = hn::LoadU(d16, b + i);
        const auto bright = hn::Max(vr, hn::Max(vg, vb));
        if (skipDark && hn::AllFalse(d16, hn::Gt(bright, dark))) {
            outR = outG = outB = hn::Zero(d16);
            return;
        }
        // The same operations in the same order as KneeFactor: the same floats.
        const auto v = hn::ConvertTo(df, hn::PromoteTo(d32, bright));
        const auto x = hn::Min(hn::Max(hn::Sub(v, kneeStart), hn::Zero(df)), kneeWidth);
        const auto soft = hn::Mul(hn::Mul(x, x), kneeScale);
        const auto contribution = hn::Div(hn::Max(soft, hn::Sub(v, threshold)), hn::Max(v, hn::Set(df, 1.0f)));
        const auto q15 = hn::Add(hn::Min(hn::Mul(contribution, hn::Set(df, 32768.0f)), hn::Set(df, 32767.0f)),
                                 hn::Set(df, 0.5f));
        const auto f = hn::DemoteTo(di16, hn::ConvertTo(d32, q15));
        auto scale = [&](V c) { return hn::BitCast(d16, hn::MulFixedPoint15(hn::BitCast(di16, c), f)); };
        outR = scale(vr), outG = scale(vg), outB = scale(vb);
    };
    auto store = [&](int i, V vr, V vg, V vb) {
        hn::StoreU(vr, d16, r + i);
        hn::StoreU(vg, d16, g + i);
        hn::StoreU(vb, d16, b + i);
    };
    // A last vector ending at n, worked out before the loop changes its first lanes.
    const bool last = n > lanes && n % lanes != 0;
    V lastR = hn::Zero(d16), lastG = hn::Zero(d16), lastB = hn::Zero(d16);
    if (last) pass(n - lanes, lastR, lastG, lastB);
    int i = 0;
    for (; i + lanes <= n; i += lanes) {
        V vr = hn::Zero(d16), vg = hn::Zero(d16), vb = hn::Zero(d16);
        pass(i, vr, vg, vb);
        store(i, vr, vg, vb);
    }
    if (last) {
        store(n - lanes, lastR, lastG, lastB);
        i = n;
    }
    plain::SoftThresholdLight(r + i, g + i, b + i, n - i, k);
}

// (a + b + 1) / 2 over the whole range of the lanes.
template <class V>
HWY_INLINE V HalfSumUp(V a, V b) {
#if HWY_TARGET == HWY_SVE || HWY_TARGET == HWY_SVE_256
    // Highway's AverageRound for SVE without SVE2 adds in the lane type and
    // loses the carry; this identity needs none.
    return hn::Sub(hn::Or(a, b), hn::ShiftRight<1>(hn::Xor(a, b)));
#else
    return hn::AverageRound(a, b);
#endif
}

// Taps341 on inverted lanes: the rounding average of inverted values is the
// inverted rounded-down average, so only the last step needs plain lanes.
template <class V>
HWY_INLINE V Taps341Inverted(V na, V nb, V nc) {
    const V bac = hn::Not(HalfSumUp(nb, HalfSumUp(na, nc)));
    return HalfSumUp(hn::Not(HalfSumUp(na, nb)), bac);
}

void UpAcrossLightRow(const uint16_t* v, uint16_t* f, int n) {
    const hn::ScalableTag<uint16_t> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    int m = 0;
    for (; m < n; m += lanes) {
        if (m + lanes > n) {
            if (n < lanes) break;
            m = n - lanes;  // a last vector ending at n: its first lanes come out the same again
        }
        const auto na = hn::Not(hn::LoadU(d, v + m)), nb = hn::Not(hn::LoadU(d, v + m + 1));
        const auto nc = hn::Not(hn::LoadU(d, v + m + 2));
        hn::StoreInterleaved2(Taps341Inverted(na, nb, nc), Taps341Inverted(nc, nb, na), d, f + 2 * m);
    }
    plain::UpAcrossLight(v + m, f + 2 * m, n - m);
}

void UpAddLightRow(uint16_t* fine, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, bool oddRow) {
    if (oddRow) std::swap(a, c);  // weights 3, 4, 1 from a to c
    const hn::ScalableTag<uint16_t> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    // The sums at i, from the values there now.
    auto sum = [&](int i) {
        const auto va = hn::LoadU(d, a + i), vb = hn::LoadU(d, b + i), vc = hn::LoadU(d, c + i);
        const auto now = hn::LoadU(d, fine + i);
        if (hn::AllTrue(d, hn::Eq(hn::Or(hn::Or(va, vb), vc), hn::Zero(d)))) return now;  // nothing to add
        return hn::SaturatedAdd(now, Taps341Inverted(hn::Not(va), hn::Not(vb), hn::Not(vc)));
    };
    // A last vector ending at n, worked out before the loop changes its first lanes.
    const bool last = n > lanes && n % lanes != 0;
    const auto lastSum = last ? sum(n - lanes) : hn::Zero(d);
    int i = 0;
    for (; i + lanes <= n; i += lanes) hn::StoreU(sum(i), d, fine + i);
    if (last) {
        hn::StoreU(lastSum, d, fine + n - lanes);
        i = n;
    }
    plain::UpAddLight(fine + i, a + i, b + i, c + i, n - i, false);
}

void GlowPixelsRow(const uint16_t* r, const uint16_t* g, const uint16_t* b, int n, uint32_t scale, uint16_t* rb,
                   uint16_t* ga) {
    // Light above `cap` is a full byte of glow anyway; capping it first keeps
    // the product within 32 bits, or within 15 for a scale in [8164, 32767]
    // (intensities of about 1 to 4), where the rounded product
    // (8 light × scale + 2^14) >> 15 is the glow itself, in 16-bit lanes.
    const uint32_t cap = scale ? std::min<uint32_t>(65535, (8161u * 4096 + scale - 1) / scale) : 65535;
    int i = 0;
    if (scale >= 8164 && scale <= 32767) {
        const hn::ScalableTag<uint16_t> d;
        const hn::RebindToSigned<decltype(d)> di;
        const int lanes = static_cast<int>(hn::Lanes(d));
        const auto vcap = hn::Set(d, static_cast<uint16_t>(cap)), top = hn::Set(d, 8160);
        const auto vscale = hn::Set(di, static_cast<int16_t>(scale));
        auto glow = [&](decltype(hn::Zero(d)) light) {
            const auto eight = hn::BitCast(di, hn::ShiftLeft<3>(hn::Min(light, vcap)));
            return hn::Min(hn::BitCast(d, hn::MulFixedPoint15(eight, vscale)), top);
        };
        for (; i < n; i += lanes) {
            if (i + lanes > n) {
                if (n < lanes) break;
                i = n - lanes;  // a last vector ending at n: its first lanes come out the same again
            }
            const auto vr = hn::LoadU(d, r + i), vg = hn::LoadU(d, g + i), vb = hn::LoadU(d, b + i);
            if (hn::AllTrue(d, hn::Eq(hn::Or(hn::Or(vr, vg), vb), hn::Zero(d)))) {
                for (int k = 0; k < 2; ++k) {
                    hn::StoreU(hn::Zero(d), d, rb + 2 * i + k * lanes);
                    hn::StoreU(hn::Zero(d), d, ga + 2 * i + k * lanes);
                }
                continue;
            }
            const auto lr = glow(vr), lg = glow(vg), lb = glow(vb);
            hn::StoreInterleaved2(lr, lb, d, rb + 2 * i);
            hn::StoreInterleaved2(lg, hn::Max(lr, hn::Max(lg, lb)), d, ga + 2 * i);
        }
    } else {
        const hn::ScalableTag<uint32_t> d32;
        const hn::RebindToSigned<decltype(d32)> di32;
        const hn::Rebind<uint16_t, decltype(d32)> d16;
        const int lanes = static_cast<int>(hn::Lanes(d32));
        const auto vcap = hn::Set(d32, cap), vscale = hn::Set(d32, scale);
        const auto round = hn::Set(d32, 2048u), top = hn::Set(d32, 8160u);
        auto glow = [&](const uint16_t* p) {
            const auto light = hn::Min(hn::PromoteTo(d32, hn::LoadU(d16, p)), vcap);
            return hn::Min(hn::ShiftRight<12>(hn::Add(hn::Mul(light, vscale), round)), top);
        };
        auto narrow = [&](auto v) { return hn::DemoteTo(d16, hn::BitCast(di32, v)); };
        for (; i < n; i += lanes) {
            if (i + lanes > n) {
                if (n < lanes) break;
                i = n - lanes;  // a last vector ending at n: its first lanes come out the same again
            }
            const auto lr = glow(r + i), lg = glow(g + i), lb = glow(b + i);
            hn::StoreInterleaved2(narrow(lr), narrow(lb), d16, rb + 2 * i);
            hn::StoreInterleaved2(narrow(lg), narrow(hn::Max(lr, hn::Max(lg, lb))), d16, ga + 2 * i);
        }
    }
    plain::GlowPixels(r + i, g + i, b + i, n - i, scale, rb + 2 * i, ga + 2 * i);
}

void UpAcrossGlowRow(const uint16_t* v, uint16_t* f, int n) {
    const hn::ScalableTag<uint16_t> d;
    const hn::Repartition<uint32_t, decltype(d)> d32;  // a lane pair
    const int pairs = static_cast<int>(hn::Lanes(d32));
    const auto four = hn::Set(d, 4);
    int m = 0;
    for (; m < n; m += pairs) {
        if (m + pairs > n) {
            if (n < pairs) break;
            m = n - pairs;  // a last vector ending at n: its first lanes come out the same again
        }
        const auto a = hn::LoadU(d, v + 2 * m), b = hn::LoadU(d, v + 2 * m + 2), c = hn::LoadU(d, v + 2 * m + 4);
        if (hn::AllTrue(d, hn::Eq(hn::Or(hn::Or(a, b), c), hn::Zero(d)))) {
            hn::StoreU(hn::Zero(d), d, f + 4 * m);
            hn::StoreU(hn::Zero(d), d, f + 4 * m + hn::Lanes(d));
            continue;
        }
        // 3a + 4b + c = (a + 4b + c + 4) + 2a, and the mirror image.
        const auto mid = hn::Add(hn::Add(hn::ShiftLeft<2>(b), four), hn::Add(a, c));
        const auto even = hn::ShiftRight<3>(hn::Add(mid, hn::ShiftLeft<1>(a)));
        const auto odd = hn::ShiftRight<3>(hn::Add(mid, hn::ShiftLeft<1>(c)));
#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR
        // These targets store lane by lane through a uint32_t pointer, which f + 4m need not suit.
        HWY_ALIGN uint32_t pairs32[2 * hn::MaxLanes(d32)];
        hn::StoreInterleaved2(hn::BitCast(d32, even), hn::BitCast(d32, odd), d32, pairs32);
        std::memcpy(f + 4 * m, pairs32, sizeof(uint32_t) * 2 * hn::Lanes(d32));
#else
        hn::StoreInterleaved2(hn::BitCast(d32, even), hn::BitCast(d32, odd), d32, reinterpret_cast<uint32_t*>(f + 4 * m));
#endif
    }
    plain::UpAcrossGlow(v + 2 * m, f + 4 * m, n - m);
}

// The glow of rows a, b, c (weights wa, 4, wc, as shifts: light = (mid + 2 side) >> 8
// with mid = a + 4b + c + 128) as bytes: (r, g) and (b, a) of a pixel in each
// 16-bit lane, ready to add to the picture.
template <class D, class V>
HWY_INLINE V GlowBytes(D /*d*/, V midRb, V sideRb, V midGa, V sideGa) {
    const V rb = hn::ShiftRight<8>(hn::Add(midRb, hn::ShiftLeft<1>(sideRb)));
    const V ga = hn::ShiftRight<8>(hn::Add(midGa, hn::ShiftLeft<1>(sideGa)));
    return hn::Or(rb, hn::ShiftLeft<8>(ga));
}

void AddGlowRow(const uint8_t* base, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, ptrdiff_t ga,
                bool oddRow, uint8_t* out) {
    if (oddRow) std::swap(a, c);  // weights 3, 4, 1 from a to c
    const hn::ScalableTag<uint16_t> d;
    const hn::Repartition<uint8_t, decltype(d)> d8;
    const int pixels = static_cast<int>(hn::Lanes(d)) / 2;
    const auto round = hn::Set(d, 128);
    auto mid = [&](ptrdiff_t k) {
        return hn::Add(hn::Add(hn::ShiftLeft<2>(hn::LoadU(d, b + k)), round), hn::Add(hn::LoadU(d, a + k), hn::LoadU(d, c + k)));
    };
    int i = 0;
    for (; i < n; i += pixels) {
        if (i + pixels > n) {
            if (n < pixels) break;
            i = n - pixels;  // a last vector ending at n: its first lanes come out the same again
        }
        const auto light = GlowBytes(d, mid(2 * i), hn::LoadU(d, a + 2 * i), mid(ga + 2 * i), hn::LoadU(d, a + ga + 2 * i));
        hn::StoreU(hn::SaturatedAdd(hn::LoadU(d8, base + 4 * i), hn::BitCast(d8, light)), d8, out + 4 * i);
    }
    plain::AddGlow(base + 4 * i, a + 2 * i, b + 2 * i, c + 2 * i, n - i, ga, false, out + 4 * i);
}

void AddGlowPairRow(const uint8_t* base0, const uint8_t* base1, const uint16_t* a, const uint16_t* b, const uint16_t* c,
                    int n, ptrdiff_t ga, uint8_t* out0, uint8_t* out1) {
    const hn::ScalableTag<uint16_t> d;
    const hn::Repartition<uint8_t, decltype(d)> d8;
    const int pixels = static_cast<int>(hn::Lanes(d)) / 2;
    const auto round = hn::Set(d, 128);
    int i = 0;
    for (; i < n; i += pixels) {
        if (i + pixels > n) {
            if (n < pixels) break;
            i = n - pixels;  // a last vector ending at n: its first lanes come out the same again
        }
        const ptrdiff_t k = 2 * i;
        const auto aRb = hn::LoadU(d, a + k), bRb = hn::LoadU(d, b + k), cRb = hn::LoadU(d, c + k);
        const auto aGa = hn::LoadU(d, a + ga + k), bGa = hn::LoadU(d, b + ga + k), cGa = hn::LoadU(d, c + ga + k);
        const auto lit = hn::Or(hn::Or(hn::Or(aRb, bRb), hn::Or(cRb, aGa)), hn::Or(bGa, cGa));
        if (hn::AllTrue(d, hn::Eq(lit, hn::Zero(d)))) {
            // No light here (most of a dark board): the picture as it is.
            hn::StoreU(hn::LoadU(d8, base0 + 4 * i), d8, out0 + 4 * i);
            hn::StoreU(hn::LoadU(d8, base1 + 4 * i), d8, out1 + 4 * i);
            continue;
        }
        const auto midRb = hn::Add(hn::Add(hn::ShiftLeft<2>(bRb), round), hn::Add(aRb, cRb));
        const auto midGa = hn::Add(hn::Add(hn::ShiftLeft<2>(bGa), round), hn::Add(aGa, cGa));
        const auto even = GlowBytes(d, midRb, aRb, midGa, aGa), odd = GlowBytes(d, midRb, cRb, midGa, cGa);
        hn::StoreU(hn::SaturatedAdd(hn::LoadU(d8, base0 + 4 * i), hn::BitCast(d8, even)), d8, out0 + 4 * i);
        hn::StoreU(hn::SaturatedAdd(hn::LoadU(d8, base1 + 4 * i), hn::BitCast(d8, odd)), d8, out1 + 4 * i);
    }
    plain::AddGlowPair(base0 + 4 * i, base1 + 4 * i, a + 2 * i, b + 2 * i, c + 2 * i, n - i, ga, out0 + 4 * i, out1 + 4 * i);
}

#endif

const char* TargetNameRow() { return hwy::TargetName(HWY_TARGET); }

}  // namespace kivvo::simd::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace kivvo::simd {

HWY_EXPORT(OverConstRow);
HWY_EXPORT(OverVarRow);
HWY_EXPORT(AddConstRow);
HWY_EXPORT(AddVarRow);
HWY_EXPORT(EraseRow);
HWY_EXPORT(KeepWhereEqualRow);
HWY_EXPORT(MultiplyCoverageRow);
HWY_EXPORT(CoverageTimesAlphaRow);
HWY_EXPORT(TintOpaqueRow);
HWY_EXPORT(TargetNameRow);
HWY_EXPORT(OverConstRect);
HWY_EXPORT(AddConstRect);
HWY_EXPORT(EraseRect);
HWY_EXPORT(SumPremultipliedQuadsRow);
HWY_EXPORT(BoxPairsLightRow);
HWY_EXPORT(PairColumnsLightRow);
HWY_EXPORT(SoftThresholdLightRow);
HWY_EXPORT(UpAcrossLightRow);
HWY_EXPORT(UpAddLightRow);
HWY_EXPORT(GlowPixelsRow);
HWY_EXPORT(UpAcrossGlowRow);
HWY_EXPORT(AddGlowRow);
HWY_EXPORT(AddGlowPairRow);

void BlendOverConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(OverConstRow)(d, cov, n, src, ta);
}
void BlendOverVar(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(OverVarRow)(d, cov, col, n, ta);
}
void BlendAddConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(AddConstRow)(d, cov, n, src, ta);
}
void BlendAddVar(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(AddVarRow)(d, cov, col, n, ta);
}
void BlendErase(Rgba8* d, const uint8_t* cov, int n, uint32_t ta) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(EraseRow)(d, cov, n, ta);
}
void KeepWhereEqual(uint8_t* cov, const Rgba8* key, Rgba8 want, int n) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(KeepWhereEqualRow)(cov, key, want, n);
}
void MultiplyCoverage(uint8_t* cov, const uint8_t* mask, int n) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(MultiplyCoverageRow)(cov, mask, n);
}
void CoverageTimesAlpha(uint8_t* out, const uint8_t* cov, const Rgba8* col, int n) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(CoverageTimesAlphaRow)(out, cov, col, n);
}
void TintOpaque(Rgba8* col, int n, Rgba8 tint) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(TintOpaqueRow)(col, n, tint);
}
void BlendOverConstRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h, Rgba8 src,
                        uint32_t ta) {
    if (w > 0 && h > 0) HWY_DYNAMIC_DISPATCH(OverConstRect)(d, dStride, cov, covStride, w, h, src, ta);
}
void BlendAddConstRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h, Rgba8 src,
                       uint32_t ta) {
    if (w > 0 && h > 0) HWY_DYNAMIC_DISPATCH(AddConstRect)(d, dStride, cov, covStride, w, h, src, ta);
}
void BlendEraseRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h, uint32_t ta) {
    if (w > 0 && h > 0) HWY_DYNAMIC_DISPATCH(EraseRect)(d, dStride, cov, covStride, w, h, ta);
}

void SumPremultipliedQuads(const Rgba8* a, const Rgba8* b, int n, uint16_t* r, uint16_t* g, uint16_t* bl) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(SumPremultipliedQuadsRow)(a, b, n, r, g, bl);
}
void BoxPairsLight(const uint16_t* a, const uint16_t* b, uint16_t* out, int n, int shift) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(BoxPairsLightRow)(a, b, out, n, shift);
}
void PairColumnsLight(const uint16_t* a, const uint16_t* b, uint16_t* out, int n) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(PairColumnsLightRow)(a, b, out, n);
}
void SoftThresholdLight(uint16_t* r, uint16_t* g, uint16_t* b, int n, const LightCurve& k) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(SoftThresholdLightRow)(r, g, b, n, k);
}
void UpAcrossLight(const uint16_t* v, uint16_t* f, int n) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(UpAcrossLightRow)(v, f, n);
}
void UpAddLight(uint16_t* fine, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, bool oddRow) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(UpAddLightRow)(fine, a, b, c, n, oddRow);
}
void GlowPixels(const uint16_t* r, const uint16_t* g, const uint16_t* b, int n, uint32_t scale, uint16_t* rb,
                uint16_t* ga) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(GlowPixelsRow)(r, g, b, n, scale, rb, ga);
}
void UpAcrossGlow(const uint16_t* v, uint16_t* f, int n) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(UpAcrossGlowRow)(v, f, n);
}
void AddGlow(const uint8_t* base, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, ptrdiff_t ga,
             bool oddRow, uint8_t* out) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(AddGlowRow)(base, a, b, c, n, ga, oddRow, out);
}
void AddGlowPair(const uint8_t* base0, const uint8_t* base1, const uint16_t* a, const uint16_t* b, const uint16_t* c,
                 int n, ptrdiff_t ga, uint8_t* out0, uint8_t* out1) {
    if (n > 0) HWY_DYNAMIC_DISPATCH(AddGlowPairRow)(base0, base1, a, b, c, n, ga, out0, out1);
}

std::vector<Target> AvailableTargets() {
    // Read once, before any UseTarget narrows what Highway reports.
    static const std::vector<Target> targets = [] {
        std::vector<Target> out;
        const int64_t have = hwy::SupportedTargets() & HWY_TARGETS;
        for (int bit = 0; bit < 63; ++bit) {
            const int64_t t = int64_t{1} << bit;
            if (have & t) out.push_back({t, hwy::TargetName(t)});
        }
        return out;
    }();
    return targets;
}

void UseTarget(int64_t id) {
    (void)AvailableTargets();
    hwy::SetSupportedTargetsForTest(id);
}

const char* ActiveTarget() { return HWY_DYNAMIC_DISPATCH(TargetNameRow)(); }

}  // namespace kivvo::simd

#endif  // HWY_ONCE
