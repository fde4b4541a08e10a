// Row loops over pixels, one source for every processor: each loop is built
// for several instruction sets (SSSE3, SSE4, AVX2 on x86; NEON and
// SVE on arm64) and the best one the processor has is chosen at the first
// call. Processors without any of them run the per-pixel formulas.
//
// Pixels are straight-alpha RGBA8; a coverage byte per pixel says how much of
// the colour lands there. Every loop gives exactly the values of the formulas
// in PixelFormulas.h (namespace plain there: the same loops one pixel at a time).
//
// This is the only place that knows about instruction sets: code elsewhere
// calls these functions and includes no vector headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/image/Image.h"
#include "engine/simd/PixelFormulas.h"  // plain:: the same loops, one pixel at a time

namespace kivvo::simd {

// Colour `src` (its alpha ignored) at alpha Div255(cov[i] × ta) over d[i].
void BlendOverConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta);
// The same with a colour per pixel (col[i], alpha ignored).
void BlendOverVar(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta);
// Light added: colour × alpha added to each channel, saturating.
void BlendAddConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta);
void BlendAddVar(Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta);
// Alpha Div255(cov[i] × ta) taken out of d[i].
void BlendErase(Rgba8* d, const uint8_t* cov, int n, uint32_t ta);
// The constant-colour blends over h rows of w pixels at once (row y at
// d + y × dStride and cov + y × covStride): a whole swatch in one call.
void BlendOverConstRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h, Rgba8 src,
                        uint32_t ta);
void BlendAddConstRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h, Rgba8 src,
                       uint32_t ta);
void BlendEraseRect(Rgba8* d, ptrdiff_t dStride, const uint8_t* cov, ptrdiff_t covStride, int w, int h, uint32_t ta);

// cov[i] = 0 wherever key[i] differs from `want` (a region picture's row).
void KeepWhereEqual(uint8_t* cov, const Rgba8* key, Rgba8 want, int n);
// cov[i] = Div255(cov[i] × mask[i]).
void MultiplyCoverage(uint8_t* cov, const uint8_t* mask, int n);
// out[i] = Div255(cov[i] × col[i].a): a picture's own alpha on the coverage.
void CoverageTimesAlpha(uint8_t* out, const uint8_t* cov, const Rgba8* col, int n);
// col[i] = (Div255(r × tint.r), Div255(g × tint.g), Div255(b × tint.b), 255).
void TintOpaque(Rgba8* col, int n, Rgba8 tint);

// Light for the bloom, in 16-bit lanes (see PixelFormulas.h for the units and
// the exact values; the value ranges there must hold). Outputs must not
// overlap the inputs, except for the loops that work in place.
void SumPremultipliedQuads(const Rgba8* a, const Rgba8* b, int n, uint16_t* r, uint16_t* g, uint16_t* bl);
void BoxPairsLight(const uint16_t* a, const uint16_t* b, uint16_t* out, int n, int shift);
void PairColumnsLight(const uint16_t* a, const uint16_t* b, uint16_t* out, int n);
void SoftThresholdLight(uint16_t* r, uint16_t* g, uint16_t* b, int n, const LightCurve& k);
void UpAcrossLight(const uint16_t* v, uint16_t* f, int n);
void UpAddLight(uint16_t* fine, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, bool oddRow);
void GlowPixels(const uint16_t* r, const uint16_t* g, const uint16_t* b, int n, uint32_t scale, uint16_t* rb,
                uint16_t* ga);
void UpAcrossGlow(const uint16_t* v, uint16_t* f, int n);
void AddGlow(const uint8_t* base, const uint16_t* a, const uint16_t* b, const uint16_t* c, int n, ptrdiff_t ga,
             bool oddRow, uint8_t* out);
void AddGlowPair(const uint8_t* base0, const uint8_t* base1, const uint16_t* a, const uint16_t* b, const uint16_t* c,
                 int n, ptrdiff_t ga, uint8_t* out0, uint8_t* out1);

// The instruction sets built in that this processor runs, best first.
struct Target {
    int64_t id = 0;
    const char* name = "";
};
std::vector<Target> AvailableTargets();
// Makes the loops use `id` only (one of AvailableTargets()); 0 goes back to
// the best. For tests and benchmarks.
void UseTarget(int64_t id);
// Name of the instruction set the loops run with now.
const char* ActiveTarget();

}  // namespace kivvo::simd
