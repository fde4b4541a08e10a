// Scaled copies and straight-alpha compositing of whole pictures.
#include "engine/image/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kivvo::ImageOps {
namespace {

// Source column pairs and weights of a stretch, computed once per call.
struct Taps {
    // Source indices for each destination index. Both are the same at the far edge, where there is
    // no next pixel.
    std::vector<int> i0, i1;
    std::vector<float> w;  // weight of i1
};

// Both sizes must be above 0. Stretching 2 pixels to 4 gives scale 0.5: destination 1 lands at
// 0.25, so it blends pixels 0 and 1 with weight 0.25 on pixel 1, while destination 0 lands at
// -0.25 and is clamped to pixel 0.
Taps MakeTaps(int srcSize, int dstSize) {
    Taps t;
    t.i0.resize(dstSize);
    t.i1.resize(dstSize);
    t.w.resize(dstSize);
    const float scale = static_cast<float>(srcSize) / static_cast<float>(dstSize);
    for (int d = 0; d < dstSize; ++d) {
        float s = (static_cast<float>(d) + 0.5f) * scale - 0.5f;
        // Clamping comes before the cast, so truncation equals rounding down and s0 is a valid
        // index.
        s = std::clamp(s, 0.0f, static_cast<float>(srcSize - 1));
        int s0 = static_cast<int>(s);
        t.i0[d] = s0;
        t.i1[d] = std::min(s0 + 1, srcSize - 1);
        t.w[d] = s - static_cast<float>(s0);
    }
    return t;
}

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Bilinear sample on straight alpha, weighting colour by alpha so transparent
// texels do not bleed their (meaningless) colour into the edge.
Rgba8 Sample(const Image& src, const Taps& tx, const Taps& ty, int x, int y) {
    const Rgba8* r0 = src.Row(ty.i0[y]);
    const Rgba8* r1 = src.Row(ty.i1[y]);
    const Rgba8 p[4] = {r0[tx.i0[x]], r0[tx.i1[x]], r1[tx.i0[x]], r1[tx.i1[x]]};
    const float wx = tx.w[x], wy = ty.w[y];
    // Same order as p; the four weights add up to 1.
    const float w[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
    float a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        float wa = w[i] * p[i].a;
        a += wa;
        r += wa * p[i].r;
        g += wa * p[i].g;
        b += wa * p[i].b;
    }
    // All contributing texels are transparent, and the divisions below would be 0/0.
    if (a <= 0) return {0, 0, 0, 0};
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    // Dividing by the summed alpha undoes the weighting. Halfway between opaque red and a
    // transparent texel, a is 127.5 and r / a is 255: the red stays full and just the alpha drops,
    // to 128.
    return {q(r / a), q(g / a), q(b / a), q(a)};
}

inline Rgba8 Over(Rgba8 src, Rgba8 dst) {
    if (src.a == 255) return src;
    // Besides saving work, this keeps oa above 0 for the division in mix.
    if (src.a == 0) return dst;
    const float sa = src.a / 255.0f, da = dst.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto mix = [&](uint8_t s, uint8_t d) {
        // White with alpha 128 over opaque black has sa of about 0.502 and oa of 1, so each colour
        // channel becomes 128.
        float v = (s * sa + d * da * (1 - sa)) / oa;
        return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b),
            static_cast<uint8_t>(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f))};
}

}  // namespace

void BlitScaled(const Image& src, Image& dst) {
    if (src.IsEmpty() || dst.IsEmpty()) return;
    if (src.width() == dst.width() && src.height() == dst.height()) {
        // CopyFrom marks the whole picture dirty itself.
        dst.CopyFrom(src);
        return;
    }
    const Taps tx = MakeTaps(src.width(), dst.width());
    const Taps ty = MakeTaps(src.height(), dst.height());
    for (int y = 0; y < dst.height(); ++y) {
        Rgba8* row = dst.Row(y);
        for (int x = 0; x < dst.width(); ++x) row[x] = Sample(src, tx, ty, x, y);
    }
    // Writes through Row are not tracked, so the changed area has to be reported by hand.
    dst.MarkDirty({0, 0, dst.width(), dst.height()});
}

void DrawOver(const Image& overlay, Image& dst) {
    if (overlay.IsEmpty() || dst.IsEmpty()) return;
    const bool same = overlay.width() == dst.width() && overlay.height() == dst.height();
    // Left empty when the sizes match, as nothing reads them then.
    Taps tx, ty;
    if (!same) {
        tx = MakeTaps(overlay.width(), dst.width());
        ty = MakeTaps(overlay.height(), dst.height());
    }
    for (int y = 0; y < dst.height(); ++y) {
        Rgba8* row = dst.Row(y);
        const Rgba8* src = same ? overlay.Row(y) : nullptr;
        // Just one side of the conditional runs, so src is not read when null and the empty taps
        // are not used. The old row[x] is the backdrop.
        for (int x = 0; x < dst.width(); ++x) row[x] = Over(same ? src[x] : Sample(overlay, tx, ty, x, y), row[x]);
    }
    dst.MarkDirty({0, 0, dst.width(), dst.height()});
}

}  // namespace kivvo::ImageOps
