// The bloom: its material values, how many levels it makes, that it adds light
// only where the picture is bright, that a dirty-rectangle frame gives the
// same pixels as a whole one, and that an idle picture costs nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/render/ImageRenderer.h"
#include "painting/bloom/BloomEffect.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

constexpr Rgba8 kBoard{12, 10, 30, 255};

// A dark board with a few bright neon shapes and a dim one.
Image NeonPicture(int w, int h, bool dim = true) {
    Image img(w, h, kBoard);
    auto disc = [&](int cx, int cy, int r, Rgba8 c) {
        for (int y = std::max(cy - r, 0); y < std::min(cy + r + 1, h); ++y)
            for (int x = std::max(cx - r, 0); x < std::min(cx + r + 1, w); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) img.At(x, y) = c;
    };
    for (int i = 0; i < 40; ++i) disc(w / 8 + i * w / 60, h / 3 + (i % 7) * 3, 4, {255, 40, 200, 255});
    disc(w / 2, h / 2, 9, {60, 255, 120, 255});
    disc(w - 3, h - 2, 5, {80, 200, 255, 255});  // reaches the corner
    if (dim) disc(w / 4, h - h / 5, 6, {40, 35, 55, 255});  // below the threshold
    return img;
}

BloomEffect* MakeBloom() {
    auto* b = SceneObject::Create("Bloom")->AddComponent<BloomEffect>();
    b->threshold = 0.5f;
    b->softThreshold = 0.5f;
    b->intensity = 1.5f;
    return b;
}

int MaxDiff(const Image& a, const Image& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba8 p = a.At(x, y), q = b.At(x, y);
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
        }
    return worst;
}

void ExpectNoTemporaries(const BloomEffect& b) {
    EXPECT_EQ(b.TemporariesInUse(), 0) << "every temporary is released within the frame";
    for (const BloomTexture* t : b.textures) EXPECT_EQ(t, nullptr) << "no slot keeps a texture after the frame";
}

class BloomEffectTest : public test::EngineTest {};

TEST_F(BloomEffectTest, MaterialIsMadeOnTheFirstFrameWithFilterAndLinearIntensity) {
    struct Case {
        float threshold, softThreshold, intensity;
        Vector4 filter;
        float linearIntensity;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, {1.0f, 1.0f, 0.0f, 25000.0f}, 1.0f},
        {0.8f, 0.0f, 0.5f, {0.8f, 0.8f, 0.0f, 25000.0f}, 0.21404f},
        {1.0f, 0.5f, 1.0f, {1.0f, 0.5f, 1.0f, 0.25f / 0.50001f}, 1.0f},
        {0.6f, 0.5f, 2.0f, {0.6f, 0.3f, 0.6f, 0.25f / 0.30001f}, 4.9538f},
    };
    const Image picture = NeonPicture(64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << ", soft " << c.softThreshold);
        BloomEffect* b = MakeBloom();
        b->threshold = c.threshold;
        b->softThreshold = c.softThreshold;
        b->intensity = c.intensity;
        EXPECT_EQ(b->material(), nullptr);
        Image out;
        b->OnRenderImage(picture, out);
        const BloomMaterial* m = b->material();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->hidden && m->dontSave);
        const Vector4 f = m->GetVector("_Filter");
        EXPECT_FLOAT_EQ(f.x, c.filter.x);
        EXPECT_FLOAT_EQ(f.y, c.filter.y);
        EXPECT_FLOAT_EQ(f.z, c.filter.z);
        EXPECT_NEAR(f.w, c.filter.w, c.filter.w * 1e-4f);
        EXPECT_NEAR(m->GetFloat("_Intensity"), c.linearIntensity, 1e-3f);
        EXPECT_EQ(m->GetTexture("_SourceTex"), &picture);
        ExpectNoTemporaries(*b);
    }
}

TEST_F(BloomEffectTest, LevelsHalveUntilTheIterationsEndOrTheHeightFallsBelowTwo) {
    struct Case {
        int w, h, iterations;
        std::vector<Int2> sizes;
    };
    const Case cases[] = {
        {1322, 930, 4, {{661, 465}, {330, 232}, {165, 116}, {82, 58}}},
        {1322, 930, 1, {{661, 465}}},
        {64, 4, 4, {{32, 2}}},           // the first halving gives 1: stop
        {64, 8, 4, {{32, 4}, {16, 2}}},  // the second gives 1
        {64, 3, 4, {{32, 1}}},           // the first level is always made
        {40, 40, 16, {{20, 20}, {10, 10}, {5, 5}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << c.iterations << " iterations");
        BloomEffect* b = MakeBloom();
        b->iterations = c.iterations;
        Image out;
        b->OnRenderImage(NeonPicture(c.w, c.h), out);
        const auto& s = b->LastFrame();
        ASSERT_EQ(s.levels, int(c.sizes.size()));
        for (int k = 0; k < s.levels; ++k) {
            EXPECT_EQ(s.levelSize[k].x, c.sizes[k].x) << "level " << k;
            EXPECT_EQ(s.levelSize[k].y, c.sizes[k].y) << "level " << k;
        }
        const int steps = s.levels - 1;
        EXPECT_EQ(s.draws[BloomEffect::BoxDownPrefilterPass], 1);
        EXPECT_EQ(s.draws[BloomEffect::BoxDownPass], steps);
        EXPECT_EQ(s.draws[BloomEffect::BoxUpPass], steps);
        EXPECT_EQ(s.draws[BloomEffect::ApplyBloomPass], 1);
        ExpectNoTemporaries(*b);
    }
}

// One bright pixel on black: how far from it the picture changes.
int GlowRadius(int iterations) {
    Image src(96, 96, {0, 0, 0, 255});
    src.At(48, 48) = {255, 255, 255, 255};
    BloomEffect* b = MakeBloom();
    b->threshold = 0;
    b->softThreshold = 0;
    b->intensity = 4;
    b->iterations = iterations;
    Image out;
    b->OnRenderImage(src, out);
    int radius = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            if (!(out.At(x, y) == src.At(x, y))) radius = std::max({radius, std::abs(x - 48), std::abs(y - 48)});
    return radius;
}

TEST_F(BloomEffectTest, OneIterationAddsThePrefilteredCopyWithoutBlurSteps) {
    // The half-size copy reaches a box and an up-sampling tap: a few pixels.
    const int one = GlowRadius(1);
    EXPECT_GE(one, 1);
    EXPECT_LE(one, 4);
    // Each further level spreads the light about twice as far.
    EXPECT_GE(GlowRadius(4), 4 * one);
}

TEST_F(BloomEffectTest, OnlyBrightPartsGlowAndLightNeverDarkens) {
    const Image src = NeonPicture(200, 150);
    BloomEffect* b = MakeBloom();
    Image out;
    b->OnRenderImage(src, out);
    // Light is added: no channel goes down, and the colours of the lines stay.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const Rgba8 s = src.At(x, y), o = out.At(x, y);
            ASSERT_TRUE(o.r >= s.r && o.g >= s.g && o.b >= s.b && o.a == 255) << x << ", " << y;
        }
    // Around the green disc the board lights up green.
    const Rgba8 near = out.At(100 + 12, 75);
    EXPECT_GT(near.g, kBoard.g + 20);
    EXPECT_GT(near.g, near.r);
    // The dim disc (brightness 55 of 255, below the soft knee) gives no light:
    // around it the picture is as if it were not there.
    Image withoutDim;
    MakeBloom()->OnRenderImage(NeonPicture(200, 150, false), withoutDim);
    int lit = 0;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (!(src.At(x, y) == Rgba8{40, 35, 55, 255}) && !(out.At(x, y) == withoutDim.At(x, y))) ++lit;
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(out.At(50, 120), src.At(50, 120));

    b->debug = true;
    Image glow;
    b->OnRenderImage(src, glow);
    EXPECT_EQ(b->LastFrame().draws[BloomEffect::DebugBloomPass], 1);
    EXPECT_EQ(b->LastFrame().draws[BloomEffect::ApplyBloomPass], 0);
    EXPECT_EQ(glow.At(5, 5), (Rgba8{0, 0, 0, 255})) << "debug shows the glow alone: none far from the lines";
    EXPECT_EQ(glow.At(112, 75).g, near.g - kBoard.g) << "debug shows the light the picture gets";
}

TEST_F(BloomEffectTest, DirtyRectangleFrameEqualsAWholeRecompute) {
    struct Case {
        const char* what;
        int w, h, iterations;
        PixelRect change;
        bool debug;
    };
    const Case cases[] = {
        {"middle", 1322, 930, 4, {600, 400, 128, 128}, false},
        {"corner, odd sizes", 301, 203, 4, {250, 170, 51, 33}, false},
        {"left edge, one pixel", 301, 203, 5, {0, 90, 1, 1}, false},
        {"bottom edge, one iteration", 301, 203, 1, {40, 0, 64, 20}, false},
        {"debug", 301, 203, 4, {120, 60, 40, 40}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BloomEffect* b = MakeBloom();
        b->iterations = c.iterations;
        b->debug = c.debug;
        Image src = NeonPicture(c.w, c.h);
        Image shown;
        b->OnRenderImage(src, shown);
        // A bright stroke and an erased patch inside the change.
        for (int y = c.change.y; y < c.change.y + c.change.h; ++y)
            for (int x = c.change.x; x < c.change.x + c.change.w; ++x)
                src.At(x, y) = ((x + y) % 9 < 4) ? Rgba8{255, 230, 60, 255} : kBoard;
        const PixelRect updated = b->OnRenderImage(src, shown, c.change);
        EXPECT_LT(updated.w * updated.h, c.w * c.h) << "a partial frame rewrites part of the picture";
        EXPECT_EQ(updated.Intersect(c.change), c.change);
        ExpectNoTemporaries(*b);

        Image whole;
        BloomEffect* fresh = MakeBloom();
        fresh->iterations = c.iterations;
        fresh->debug = c.debug;
        fresh->OnRenderImage(src, whole);
        // The same arithmetic on the same inputs: equal to the last bit.
        EXPECT_EQ(MaxDiff(shown, whole), 0);
    }
}

TEST_F(BloomEffectTest, FramesSplitOverThreadsEqualTheCallerAlone) {
    struct Case {
        const char* what;
        int w, h, iterations;
        bool debug;
    };
    const Case cases[] = {
        {"page", 1322, 930, 4, false},
        {"odd sizes", 1001, 733, 6, false},
        {"debug", 1322, 930, 3, true},
    };
    simd::RowWorkers alone(0), threaded(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image src = NeonPicture(c.w, c.h);
        Image expected, got;
        for (auto [pool, out] : {std::pair{&alone, &expected}, std::pair{&threaded, &got}}) {
            BloomEffect* b = MakeBloom();
            b->iterations = c.iterations;
            b->debug = c.debug;
            b->workers = pool;
            b->OnRenderImage(src, *out);
            ExpectNoTemporaries(*b);
        }
        EXPECT_EQ(MaxDiff(expected, got), 0);
    }
    EXPECT_GT(threaded.BandsOnWorkers(), 0) << "the workers took part";
    EXPECT_EQ(alone.BandsOnWorkers(), 0);
}

TEST_F(BloomEffectTest, DisplayedBloomFollowsTheCanvasAndIdlesForFree) {
    Image canvas = NeonPicture(320, 240);
    auto* display = SceneObject::Create("Canvas")->AddComponent<ImageRenderer>();
    display->source = [&canvas]() { return &canvas; };
    BloomEffect* bloom = BloomEffect::AddTo(*display);
    ASSERT_NE(bloom, nullptr);
    bloom->threshold = 0.5f;
    bloom->intensity = 1.5f;
    Step();
    EXPECT_EQ(display->source(), &bloom->Destination());
    EXPECT_EQ(bloom->LastFrame().updated, (PixelRect{0, 0, 320, 240}));
    EXPECT_TRUE(canvas.Dirty().IsEmpty()) << "the bloom takes the canvas's dirty mark";
    (void)bloom->Destination().TakeDirty();

    // Nothing drawn: no pass runs and nothing is sent to the screen.
    Step(3);
    EXPECT_EQ(bloom->LastFrame().draws[BloomEffect::BoxDownPrefilterPass], 0);
    EXPECT_TRUE(bloom->Destination().Dirty().IsEmpty());

    // A stroke: only the part it reaches is recomputed and sent.
    for (int x = 100; x < 140; ++x) canvas.At(x, 120) = {255, 255, 255, 255};
    canvas.MarkDirty({100, 120, 40, 1});
    Step();
    const PixelRect r = bloom->LastFrame().updated;
    EXPECT_EQ(bloom->Destination().Dirty(), r);
    EXPECT_TRUE(r.x > 0 && r.x + r.w < 320 && r.w < 200) << r.x << " + " << r.w;
    Image whole;
    MakeBloom()->OnRenderImage(canvas, whole);
    EXPECT_EQ(MaxDiff(bloom->Destination(), whole), 0);

    // New settings redo the whole picture.
    bloom->intensity = 2;
    Step();
    EXPECT_EQ(bloom->LastFrame().updated, (PixelRect{0, 0, 320, 240}));

    // Switched off, the display shows the plain canvas, whole.
    (void)canvas.TakeDirty();
    bloom->SetEnabled(false);
    EXPECT_EQ(display->source(), &canvas);
    EXPECT_EQ(canvas.Dirty(), (PixelRect{0, 0, 320, 240}));
}

}  // namespace
}  // namespace kivvo
