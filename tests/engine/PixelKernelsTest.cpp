// The vector row loops against the per-pixel formulas, on every instruction
// set this processor runs (all lengths around the vector widths, unaligned
// rows, see-through and opaque pixels, empty coverage), and the formulas
// themselves against worked values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/simd/PixelFormulas.h"
#include "engine/simd/PixelKernels.h"

namespace kivvo::simd {
namespace {

// Random rows in the shapes the rasteriser gives: coverage with empty runs
// and full runs, targets mostly opaque with a few see-through pixels.
struct Rows {
    static constexpr int kGuard = 16;  // bytes past the row that must stay untouched
    std::vector<Rgba8> dst, col, key;
    std::vector<uint8_t> cov, mask;
    // Room for three rows of n pixels (the rectangle loops) after `at`.
    Rows(std::mt19937& rng, int n, bool opaque) {
        auto byte = [&] { return uint8_t(rng() & 255); };
        for (int i = 0; i < 3 * n + 4 + kGuard; ++i) {
            const uint8_t a = opaque || rng() % 4 ? 255 : byte();
            dst.push_back({byte(), byte(), byte(), a});
            col.push_back({byte(), byte(), byte(), uint8_t(rng() % 3 ? 255 : byte())});
            key.push_back(rng() % 3 ? Rgba8{1, 2, 3, 255} : Rgba8{1, 2, uint8_t(rng() % 4), 255});
            const int kind = (i / 8 + int(rng() % 2)) % 4;  // runs of empty, full and random coverage
            cov.push_back(kind == 0 ? 0 : kind == 1 ? 255 : byte());
            mask.push_back(byte());
        }
    }
};

struct Kernel {
    const char* name;
    // Runs one loop, vector or plain, on rows starting at `at`.
    std::function<void(bool vector, Rows& r, int at, int n)> run;
};

const Rgba8 kSrc{200, 90, 17, 3};  // the alpha is ignored
const Rgba8 kWant{1, 2, 3, 255};

std::vector<Kernel> Kernels(uint32_t ta) {
    return {
        {"BlendOverConst", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendOverConst : plain::BlendOverConst)(&r.dst[at], &r.cov[at], n, kSrc, ta);
         }},
        {"BlendOverVar", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendOverVar : plain::BlendOverVar)(&r.dst[at], &r.cov[at], &r.col[at], n, ta);
         }},
        {"BlendAddConst", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendAddConst : plain::BlendAddConst)(&r.dst[at], &r.cov[at], n, kSrc, ta);
         }},
        {"BlendAddVar", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendAddVar : plain::BlendAddVar)(&r.dst[at], &r.cov[at], &r.col[at], n, ta);
         }},
        {"BlendErase", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendErase : plain::BlendErase)(&r.dst[at], &r.cov[at], n, ta);
         }},
        // Three rows of n pixels inside the buffers, strides n + 1 and n + 2.
        {"BlendOverConstRect", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendOverConstRect : plain::BlendOverConstRect)(&r.dst[at], n + 1, &r.cov[at], n + 2, n, 3, kSrc, ta);
         }},
        {"BlendAddConstRect", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendAddConstRect : plain::BlendAddConstRect)(&r.dst[at], n + 1, &r.cov[at], n + 2, n, 3, kSrc, ta);
         }},
        {"BlendEraseRect", [=](bool v, Rows& r, int at, int n) {
             (v ? BlendEraseRect : plain::BlendEraseRect)(&r.dst[at], n + 1, &r.cov[at], n + 2, n, 3, ta);
         }},
        {"KeepWhereEqual", [](bool v, Rows& r, int at, int n) {
             (v ? KeepWhereEqual : plain::KeepWhereEqual)(&r.cov[at], &r.key[at], kWant, n);
         }},
        {"MultiplyCoverage", [](bool v, Rows& r, int at, int n) {
             (v ? MultiplyCoverage : plain::MultiplyCoverage)(&r.cov[at], &r.mask[at], n);
         }},
        {"CoverageTimesAlpha", [](bool v, Rows& r, int at, int n) {
             (v ? CoverageTimesAlpha : plain::CoverageTimesAlpha)(&r.mask[at], &r.cov[at], &r.col[at], n);
         }},
        {"TintOpaque", [](bool v, Rows& r, int at, int n) {
             (v ? TintOpaque : plain::TintOpaque)(&r.col[at], n, Rgba8{255, 128, 3, 0});
         }},
    };
}

bool SameBytes(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(Rgba8)) == 0;
}

class PixelKernelsTest : public ::testing::Test {
protected:
    void TearDown() override { UseTarget(0); }
};

TEST_F(PixelKernelsTest, EveryInstructionSetGivesThePerPixelFormulas) {
    const std::vector<Target> targets = AvailableTargets();
    ASSERT_FALSE(targets.empty());
    std::mt19937 rng(16);
    for (const Target& t : targets) {
        UseTarget(t.id);
        ASSERT_EQ(std::string(ActiveTarget()), t.name);
        for (uint32_t ta : {255u, 200u, 1u}) {
            for (const Kernel& k : Kernels(ta)) {
                for (int n : {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 20, 31, 32, 33, 64, 67}) {
                    for (int at = 0; at < 3; ++at) {  // rows need not start on a vector boundary
                        for (bool opaque : {true, false}) {
                            Rows want(rng, n + at, opaque);
                            Rows got = want;
                            k.run(false, want, at, n);
                            k.run(true, got, at, n);
                            const std::string where = std::string(t.name) + " " + k.name + " n=" + std::to_string(n) +
                                                      " at=" + std::to_string(at) + " ta=" + std::to_string(ta);
                            ASSERT_TRUE(SameBytes(got.dst, want.dst)) << where;
                            ASSERT_TRUE(SameBytes(got.col, want.col)) << where;
                            ASSERT_EQ(got.cov, want.cov) << where;
                            ASSERT_EQ(got.mask, want.mask) << where;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(PixelKernelsTest, EmptyRowsTouchNothing) {
    std::mt19937 rng(3);
    Rows r(rng, 8, false);
    const Rows before = r;
    for (const Kernel& k : Kernels(255)) k.run(true, r, 0, 0);  // rectangles: zero width
    EXPECT_TRUE(SameBytes(r.dst, before.dst));
    EXPECT_TRUE(SameBytes(r.col, before.col));
    EXPECT_EQ(r.cov, before.cov);
    EXPECT_EQ(r.mask, before.mask);
}

TEST_F(PixelKernelsTest, UseTargetSwitchesTheLoopsAndZeroRestoresTheBest) {
    const std::vector<Target> targets = AvailableTargets();
    UseTarget(targets.back().id);
    EXPECT_EQ(std::string(ActiveTarget()), targets.back().name);
    UseTarget(0);
    EXPECT_EQ(std::string(ActiveTarget()), targets.front().name);
}

// Rows for the bloom's light loops: 16-bit lanes up to `top` and pixels, opaque
// or not. Each row has a run of 96 dark lanes (no light there: the loops'
// shortcuts), from lane 32 on in all rows but c, where it starts 16 lanes later
// (a shortcut must look at every input), then 32 lanes at `top` (sums and caps
// are tight), random lanes elsewhere.
struct LightRows {
    std::vector<uint16_t> a, b, c, f;
    std::vector<Rgba8> pa, pb;
    std::vector<uint8_t> base, out;
    LightRows(std::mt19937& rng, int n, uint32_t top) {
        const size_t size = 8 * size_t(n + 4) + 16;  // the widest loop writes 8 lanes per coarse pixel
        auto lane = [&](size_t i) {
            const size_t kind = i / 32 % 6;
            return uint16_t(kind >= 1 && kind <= 3 ? 0 : kind == 4 ? top : rng() % (top + 1));
        };
        for (size_t i = 0; i < size; ++i) {
            a.push_back(lane(i)), b.push_back(lane(i)), c.push_back(i < 16 ? lane(i) : lane(i - 16)), f.push_back(lane(i));
            auto px = [&] { return Rgba8{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 3 ? 255 : rng())}; };
            pa.push_back(px()), pb.push_back(px());
            base.push_back(uint8_t(rng())), out.push_back(uint8_t(rng()));
        }
    }
    bool operator==(const LightRows& o) const {
        return a == o.a && b == o.b && c == o.c && f == o.f && SameBytes(pa, o.pa) && SameBytes(pb, o.pb) &&
               base == o.base && out == o.out;
    }
};

struct LightKernel {
    std::string name;
    uint32_t top;  // the largest lane value the loop is given
    std::function<void(bool vector, LightRows& r, int at, int n)> run;
    bool keeps = false;  // may leave its rows as they were (the curve without threshold)
};

std::vector<LightKernel> LightKernels() {
    std::vector<LightKernel> k = {
        {"SumPremultipliedQuads", 0, [](bool v, LightRows& r, int at, int n) {
             (v ? SumPremultipliedQuads : plain::SumPremultipliedQuads)(&r.pa[at], &r.pb[at], n, &r.a[at], &r.b[at], &r.c[at]);
         }},
        {"PairColumnsLight", 4080, [](bool v, LightRows& r, int at, int n) {
             (v ? PairColumnsLight : plain::PairColumnsLight)(&r.a[at], &r.b[at], &r.f[at], n);
         }},
        {"UpAcrossLight", 65535, [](bool v, LightRows& r, int at, int n) {
             (v ? UpAcrossLight : plain::UpAcrossLight)(&r.a[at], &r.f[at], n);
         }},
        {"UpAcrossGlow", 8160, [](bool v, LightRows& r, int at, int n) {
             (v ? UpAcrossGlow : plain::UpAcrossGlow)(&r.a[at], &r.f[at], n);
         }},
    };
    // The same on opaque pixels (the usual board), where premultiplying changes nothing.
    k.push_back({"SumPremultipliedQuads opaque", 0, [](bool v, LightRows& r, int at, int n) {
                     for (Rgba8& p : r.pa) p.a = 255;
                     for (Rgba8& p : r.pb) p.a = 255;
                     (v ? SumPremultipliedQuads : plain::SumPremultipliedQuads)(&r.pa[at], &r.pb[at], n, &r.a[at], &r.b[at], &r.c[at]);
                 }});
    for (int shift : {0, 4})
        k.push_back({"BoxPairsLight shift " + std::to_string(shift), shift ? 16320u : 1020u, [=](bool v, LightRows& r, int at, int n) {
                         (v ? BoxPairsLight : plain::BoxPairsLight)(&r.a[at], &r.b[at], &r.f[at], n, shift);
                     }});
    for (bool odd : {false, true}) {
        k.push_back({std::string("UpAddLight odd ") + (odd ? "1" : "0"), 65535, [=](bool v, LightRows& r, int at, int n) {
                         (v ? UpAddLight : plain::UpAddLight)(&r.f[at], &r.a[at], &r.b[at], &r.c[at], n, odd);
                     }});
        // Glow rows of n pixels: (r, b) pairs, then (g, a) pairs an odd number of lanes on.
        k.push_back({std::string("AddGlow odd ") + (odd ? "1" : "0"), 8160, [=](bool v, LightRows& r, int at, int n) {
                         (v ? AddGlow : plain::AddGlow)(&r.base[at], &r.a[at], &r.b[at], &r.c[at], n, 2 * n + 5, odd,
                                                        &r.out[at]);
                     }});
    }
    // Two rows: the second base and output are the second halves of the buffers.
    k.push_back({"AddGlowPair", 8160, [](bool v, LightRows& r, int at, int n) {
                     const size_t half = r.out.size() / 2;
                     (v ? AddGlowPair : plain::AddGlowPair)(&r.base[at], &r.base[half + at], &r.a[at], &r.b[at], &r.c[at], n,
                                                            2 * n + 5, &r.out[at], &r.out[half + at]);
                 }});
    // Light scaled down, kept, up by 2.5 and by the largest intensity, and at
    // both ends of the scales the 16-bit lanes take.
    for (uint32_t scale : {0u, 1u, 1000u, 4096u, 8163u, 8164u, 20480u, 32767u, 32768u, 524288u})
        k.push_back({"GlowPixels scale " + std::to_string(scale), 65535, [=](bool v, LightRows& r, int at, int n) {
                         const size_t half = r.f.size() / 2;
                         (v ? GlowPixels : plain::GlowPixels)(&r.a[at], &r.b[at], &r.c[at], n, scale, &r.f[at], &r.f[half + at]);
                     }});
    // Curves in 16ths of a byte: knee 0.5 at 0.5, no knee at 0, a sharp one,
    // and a knee wider than the threshold (light up to the pixel's own).
    const LightCurve curves[] = {{2040, 1020, 2040, 0.25f / 1020}, {0, 0, 0, 0.25f / 0.00001f / 4080},
                                 {1020, 1019, 2, 0.25f / 1}, {400, -400, 1600, 0.25f / 800}};
    for (const LightCurve& curve : curves)
        k.push_back({"SoftThresholdLight threshold " + std::to_string(int(curve.threshold)), 4080,
                     [=](bool v, LightRows& r, int at, int n) {
                         (v ? SoftThresholdLight : plain::SoftThresholdLight)(&r.a[at], &r.b[at], &r.c[at], n, curve);
                     },
                     curve.threshold == 0});
    // Dark rows, below the knee of the first curve: nothing passes.
    k.push_back({"SoftThresholdLight dark", 1020, [=](bool v, LightRows& r, int at, int n) {
                     (v ? SoftThresholdLight : plain::SoftThresholdLight)(&r.a[at], &r.b[at], &r.c[at], n, curves[0]);
                 }});
    return k;
}

TEST_F(PixelKernelsTest, EveryInstructionSetGivesThePlainLightLoops) {
    std::mt19937 rng(11);
    for (const Target& t : AvailableTargets()) {
        UseTarget(t.id);
        for (const LightKernel& k : LightKernels()) {
            for (int n : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 67, 130}) {
                for (int at : {0, 1, 3}) {
                    const LightRows before(rng, n + at, k.top);
                    LightRows want = before, got = before;
                    k.run(false, want, at, n);
                    k.run(true, got, at, n);
                    ASSERT_TRUE(got == want) << t.name << " " << k.name << " n=" << n << " at=" << at;
                    if (n >= 16 && !k.keeps) {
                        ASSERT_FALSE(want == before) << k.name << " n=" << n << ": the loop wrote nothing";
                    }
                }
            }
        }
    }
}

TEST(PixelFormulasTest, LightFormulasGiveTheirWorkedValues) {
    // The up-sampling taps: exact where 3a + 4b + c is a multiple of 8, within
    // one everywhere, and a lone faint texel fades out.
    EXPECT_EQ(Taps341(8, 8, 8), 8);
    EXPECT_EQ(Taps341(65535, 65535, 65535), 65535);
    EXPECT_EQ(Taps341(800, 0, 0), 300);
    EXPECT_EQ(Taps341(0, 800, 0), 400);
    EXPECT_EQ(Taps341(0, 0, 800), 100);
    EXPECT_EQ(Taps341(1, 0, 0), 0);
    std::mt19937 rng(5);
    for (int i = 0; i < 10000; ++i) {
        const uint32_t a = rng() & 0xFFFF, b = rng() & 0xFFFF, c = rng() & 0xFFFF;
        ASSERT_LE(std::abs(int(Taps341(a, b, c)) - int((3 * a + 4 * b + c + 4) / 8)), 1) << a << " " << b << " " << c;
    }
    // Threshold 0.5 with knee 0.5 (in 16ths: 2040, knee from 1020 over 2040):
    // nothing below the knee, a quarter of the knee at the threshold, linear above.
    const LightCurve knee{2040, 1020, 2040, 0.25f / 1020};
    EXPECT_EQ(KneeFactor(1000, knee), 0);
    EXPECT_EQ(KneeFactor(2040, knee), 4096);  // soft = 255 of 2040: an eighth
    EXPECT_EQ(KneeFactor(4080, knee), 16384);  // (4080 - 2040) / 4080
    EXPECT_EQ(KneeFactor(0, knee), 0);
    // Glow: light times the scale in 32nds of a byte, capped at a byte.
    EXPECT_EQ(GlowOf(16, 8192), 32);  // a byte of light at intensity 1
    EXPECT_EQ(GlowOf(65535, 524288), 8160);
    EXPECT_EQ(GlowOf(3, 1000), 1);
}

TEST(PixelFormulasTest, Div255RoundsToNearestOverTheWholeRangeOfProducts) {
    for (uint32_t v = 0; v <= 255 * 255; ++v) ASSERT_EQ(Div255(v), (v + 127) / 255) << v;
}

TEST(PixelFormulasTest, FormulasGiveTheirWorkedValues) {
    struct Case {
        const char* what;
        Rgba8 dst;
        std::function<void(Rgba8&)> apply;
        Rgba8 want;
    };
    const Case cases[] = {
        {"over opaque", {0, 0, 255, 255}, [](Rgba8& d) { OverPixel(d, 255, 0, 0, 128); }, {128, 0, 127, 255}},
        {"over clear takes the source", {9, 9, 9, 0}, [](Rgba8& d) { OverPixel(d, 255, 0, 0, 128); }, {255, 0, 0, 128}},
        {"over half", {0, 0, 255, 128}, [](Rgba8& d) { OverPixel(d, 255, 0, 0, 128); }, {170, 0, 85, 192}},
        {"over nothing", {1, 2, 3, 4}, [](Rgba8& d) { OverPixel(d, 255, 0, 0, 0); }, {1, 2, 3, 4}},
        {"add opaque", {100, 100, 100, 255}, [](Rgba8& d) { AddPixel(d, 200, 50, 0, 128); }, {200, 125, 100, 255}},
        {"add saturates", {200, 10, 0, 255}, [](Rgba8& d) { AddPixel(d, 255, 255, 255, 255); }, {255, 255, 255, 255}},
        {"add to clear", {0, 0, 0, 0}, [](Rgba8& d) { AddPixel(d, 255, 0, 0, 255); }, {255, 0, 0, 255}},
        {"erase half", {10, 20, 30, 200}, [](Rgba8& d) { ErasePixel(d, 128); }, {10, 20, 30, 100}},
        {"erase all", {10, 20, 30, 255}, [](Rgba8& d) { ErasePixel(d, 255); }, {10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        Rgba8 d = c.dst;
        c.apply(d);
        EXPECT_EQ(d, c.want) << c.what;
    }
}

}  // namespace
}  // namespace kivvo::simd
