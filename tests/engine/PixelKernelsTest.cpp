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
