// The row loops of PixelKernels.h, written once over Highway's portable
// vectors. This file is compiled once per instruction set (Highway includes
// it again for each); the dispatch at the end picks the best the processor
// has on the first call.
//
// The colour loops work on a pixel as two 16-bit lanes, (r, b) and (g, a):
// masking and shifting split a row of pixels into those lanes without any
// shuffles, and every product of two bytes fits a 16-bit lane.
#include "engine/simd/PixelKernels.h"

#include <cstring>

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
        SourceLanes<kVar>(d, col + i, src, 255, slo, shi);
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
        SourceLanes<kVar>(d, col + i, src, 0, slo, shi);  // nothing added to alpha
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
