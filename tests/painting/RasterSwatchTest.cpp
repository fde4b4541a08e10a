// The swatch rasteriser, pixel by pixel: blend modes, the vector loops
// against the per-pixel formula, placement and rotation, target edges, and
// the page-UV pictures (tile, clipping mask, region test).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "painting/filters/MeshUtil.h"
#include "painting/raster/SwatchRasterizer.h"

namespace kivvo {
namespace {

// Every texel has the same colour, so where and how the swatch samples the picture can't alter the
// result. With the default opaque white, the tint alone decides the colour drawn.
RasterTexture Solid(int w, int h, Rgba8 c = {255, 255, 255, 255}) { return std::make_shared<const Image>(w, h, c); }

// A w × h swatch whose lower-left corner is at page pixel (x, y) on a page of
// pageW × pageH, tinted `tint`; page UV per vertex as the mesh pool makes it.
struct Swatch {
    SwatchMesh mesh;
    Affine2 matrix;
    // The constructor's page size must equal the size of the image later given to Draw, because
    // the centre and the page UV are both worked out from it.
    Swatch(float x, float y, float w, float h, Color tint, int pageW, int pageH, float rotation = 0,
           Vec2 firstTouchUv = {0, 0}) {
        mesh = MeshUtil::CreatePlaneMesh(w, h);
        MeshUtil::ChangeMeshColor(mesh, tint);
        // Turns a lower-left page pixel into a world centre. With x = -5, w = 10 and pageW = 20,
        // the centre is -5 + 5 - 10 = -10, the page's left edge.
        const Vec2 centre{x + w / 2 - pageW / 2.0f, y + h / 2 - pageH / 2.0f};  // world, page centred at 0
        MeshUtil::UpdateMeshUV2(mesh, w, h, centre, rotation, float(pageW), float(pageH), {0, 0});
        MeshUtil::UpdateMeshUV3(mesh, firstTouchUv);
        matrix = Affine2::TRS(centre, rotation, {1, 1});
    }
    PixelRect Draw(Image& page, const Material& m) const {
        // Half the page size is the pixel position of world zero, which undoes the subtraction
        // made for the centre in the constructor. The returned rectangle is in page pixels.
        return SwatchRasterizer::DrawMesh({&page, {page.width() / 2.0f, page.height() / 2.0f}}, mesh, matrix, m);
    }
};

class RasterSwatchTest : public ::testing::Test {
protected:
    // Runs before each test, so no test starts with cache entries left by the textures of the one
    // before.
    void SetUp() override { SwatchRasterizer::ClearTextureCache(); }
};

// Divides by 255 to the nearest integer: 127 gives 254 / 255 = 0, while 128 gives 255 / 255 = 1. A
// product of two bytes is at most 65025, which gives 255, so the cast never cuts anything off.
uint8_t Div255(uint32_t v) { return uint8_t((v + 127) / 255); }

TEST_F(RasterSwatchTest, BlendModesMatchTheirFormulasInVectorAndTailPixels) {
    struct Case {
        const char* what;
        BlendMode mode;
        Rgba8 dst;
        Color tint;
        Rgba8 want;
    };
    // "over half" traced: the source weighs 128 * 255 = 32640 and the page 128 * 127 = 16256,
    // together 48896. Red is 255 * 32640 / 48896 = 170, blue 85 and alpha 48896 / 255 = 192.
    // Additive scales the tint by its alpha first, so 100 + 200 * 128 / 255 gives 200. The erase
    // cases use a white and a black tint to show that only the tint's alpha counts and the page's
    // colour stays.
    const Case cases[] = {
        {"over opaque", BlendMode::Alpha, {0, 0, 255, 255}, {1, 0, 0, 128 / 255.0f}, {128, 0, 127, 255}},
        {"over clear", BlendMode::Alpha, {0, 0, 0, 0}, {1, 0, 0, 128 / 255.0f}, {255, 0, 0, 128}},
        {"over half", BlendMode::Alpha, {0, 0, 255, 128}, {1, 0, 0, 128 / 255.0f}, {170, 0, 85, 192}},
        {"add opaque", BlendMode::Additive, {100, 100, 100, 255}, {200 / 255.0f, 50 / 255.0f, 0, 128 / 255.0f},
         {200, 125, 100, 255}},
        {"add saturates", BlendMode::Additive, {200, 10, 0, 255}, {1, 1, 1, 1}, {255, 255, 255, 255}},
        {"erase", BlendMode::Erase, {10, 20, 30, 200}, {1, 1, 1, 128 / 255.0f}, {10, 20, 30, 100}},
        {"erase full", BlendMode::Erase, {10, 20, 30, 255}, {0, 0, 0, 1}, {10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        Image page(10, 3, c.dst);
        Material m("m", c.mode);
        m.SetTexture("_MainTex", Solid(2, 2));
        // Six pixels wide: one group of four through the vector loop, two through the tail.
        PixelRect r = Swatch(2, 1, 6, 1, c.tint, 10, 3).Draw(page, m);
        EXPECT_EQ(r, (PixelRect{2, 1, 6, 1})) << c.what;
        for (int x = 0; x < 10; ++x) {
            // The swatch covers columns 2 to 7 of row 1. The other columns and row 0 must keep the
            // starting colour, which catches a loop that writes a whole group of four past the
            // edge.
            const Rgba8 want = (x >= 2 && x < 8) ? c.want : c.dst;
            EXPECT_EQ(page.At(x, 1), want) << c.what << " at x " << x;
            EXPECT_EQ(page.At(x, 0), c.dst) << c.what;
        }
    }
}

TEST_F(RasterSwatchTest, VectorLoopAgreesWithThePerPixelFormula) {
    // A fixed seed gives the same pixels on each run, so a reported mismatch can be reproduced.
    std::mt19937 rng(5);
    // 37 is 9 * 4 + 1, so a row is not a whole number of four-pixel groups and both the vector
    // loop and the tail take part.
    const int N = 37;
    auto tip = std::make_shared<Image>(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) tip->At(x, y) = {255, 255, 255, uint8_t(rng() & 255)};
    Image page(60, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)  // mostly opaque, some see-through pixels
            page.At(x, y) = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 5 ? 255 : rng() & 255)};
    // Draw changes the page in place, so the formula below needs this copy of the old pixels.
    const Image before = page;
    Material m;
    m.SetTexture("_MainTex", tip);
    const Color tint{0.3f, 0.6f, 0.9f, 200 / 255.0f};
    Swatch(11, 7, N, N, tint, 60, 50).Draw(page, m);  // texels land on pixels
    // The tint's channels as bytes: 0.3 * 255 = 76.5 rounds to 77, 0.6 * 255 is 153, and 0.9 * 255
    // = 229.5 rounds to 230.
    const uint32_t sr = 77, sg = 153, sb = 230;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            Rgba8 d = before.At(x, y);
            if (x >= 11 && x < 11 + N && y >= 7 && y < 7 + N) {
                // The texel's alpha is scaled by the tint's and rounded before any blending: 128 *
                // 200 / 255 gives 100. If the result is 0 the pixel must stay exactly as it was.
                const uint32_t a = Div255(tip->At(x - 11, y - 7).a * 200u);
                if (a && d.a == 255) {
                    d = {Div255(d.r * (255 - a) + sr * a), Div255(d.g * (255 - a) + sg * a), Div255(d.b * (255 - a) + sb * a), 255};
                } else if (a) {
                    // On a see-through page pixel both colours are weighted by their alpha, and
                    // dividing by the sum gives a colour that isn't premultiplied. As a is at
                    // least 1 here, sum is at least 255 and never zero. Adding sum / 2 rounds to
                    // nearest.
                    const uint32_t ws = a * 255, wd = d.a * (255 - a), sum = ws + wd;
                    d = {uint8_t((sr * ws + d.r * wd + sum / 2) / sum), uint8_t((sg * ws + d.g * wd + sum / 2) / sum),
                         uint8_t((sb * ws + d.b * wd + sum / 2) / sum), Div255(sum)};
                }
            }
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 3000 of them.
            ASSERT_EQ(page.At(x, y), d) << "pixel " << x << "," << y;
        }
}

TEST_F(RasterSwatchTest, PerPixelColourLoopAgreesWithThePerPixelFormula) {
    std::mt19937 rng(9);
    const int W = 40, H = 20;
    // Each tile texel has its own colour and full alpha, so the source colour changes from pixel
    // to pixel while the tip alone sets the coverage.
    auto tile = std::make_shared<Image>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) tile->At(x, y) = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
    auto tip = std::make_shared<Image>(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) tip->At(x, y) = {255, 255, 255, uint8_t(rng())};
    Image page(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            page.At(x, y) = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 4 ? 255 : rng() & 255)};
    const Image before = page;
    Material m("tile", BlendMode::Alpha, Material::Bit(ShaderProperty::MainTex) | Material::Bit(ShaderProperty::TileTex));
    m.SetTexture("_MainTex", tip);
    m.SetTexture("_TileTex", tile);  // scale 1: one texel per page pixel on a page of its size
    // The swatch fills the whole page under an opaque white tint, so tile colour and tip alpha
    // arrive unscaled and texel (x, y) belongs to page pixel (x, y).
    Swatch(0, 0, W, H, {1, 1, 1, 1}, W, H).Draw(page, m);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba8 d = before.At(x, y);
            const Rgba8 s = tile->At(x, y);
            const uint32_t a = tip->At(x, y).a;
            if (a && d.a == 255) {
                d = {Div255(d.r * (255 - a) + s.r * a), Div255(d.g * (255 - a) + s.g * a), Div255(d.b * (255 - a) + s.b * a), 255};
            } else if (a) {
                // The same weighted average as for the constant tint, with the tile's colour at
                // this pixel as the source.
                const uint32_t ws = a * 255, wd = d.a * (255 - a), sum = ws + wd;
                d = {uint8_t((s.r * ws + d.r * wd + sum / 2) / sum), uint8_t((s.g * ws + d.g * wd + sum / 2) / sum),
                     uint8_t((s.b * ws + d.b * wd + sum / 2) / sum), Div255(sum)};
            }
            ASSERT_EQ(page.At(x, y), d) << "pixel " << x << "," << y;
        }
}

TEST_F(RasterSwatchTest, RotationTurnsThePictureCounterClockwise) {
    // Opaque left half, clear right half.
    auto tip = std::make_shared<Image>(16, 16);
    // The hard edge at x = 8 makes the picture lopsided, so a turn the wrong way would paint the
    // opposite half.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tip->At(x, y) = {255, 255, 255, uint8_t(x < 8 ? 255 : 0)};
    Image page(40, 40, {0, 0, 0, 255});
    Material m;
    m.SetTexture("_MainTex", tip);
    // The swatch's centre is (20, 20). A quarter turn counter-clockwise takes an offset of (-6, 0)
    // in the opaque half to (0, -6), which is the pixel (20, 14) checked next.
    Swatch(12, 12, 16, 16, {1, 1, 1, 1}, 40, 40, 90).Draw(page, m);
    // The left half turned a quarter counter-clockwise is the bottom half.
    EXPECT_EQ(page.At(20, 14), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(page.At(20, 25), (Rgba8{0, 0, 0, 255}));

    Image turned(60, 60, {0, 0, 0, 255});
    Material solid;
    solid.SetTexture("_MainTex", Solid(4, 4));
    // At 45 degrees the half diagonal is 10 * 1.414 = 14.1, so the top corner reaches about y = 44
    // above the centre at 30. Unturned, the square would end at y = 40 and miss (30, 42).
    Swatch(20, 20, 20, 20, {1, 1, 1, 1}, 60, 60, 45).Draw(turned, solid);
    int painted = 0;
    // Counts fully white pixels. The tolerance of 30 around 20 * 20 = 400 leaves room for how the
    // slanted edges fall on the pixel grid.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) painted += turned.At(x, y).r == 255;
    EXPECT_NEAR(painted, 400, 30) << "a turned square keeps its area";
    EXPECT_EQ(turned.At(30, 42), (Rgba8{255, 255, 255, 255})) << "its corner reaches up the diagonal";
    EXPECT_EQ(turned.At(41, 41), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RasterSwatchTest, SwatchesAreClippedToTheTarget) {
    Image page(20, 10, {0, 0, 0, 255});
    Material m;
    m.SetTexture("_MainTex", Solid(4, 4));
    // The swatch spans x from -5 to 5 and y from 6 to 16. Cut to the 20 × 10 page, that leaves
    // columns 0 to 4 and rows 6 to 9, or 5 * 4 = 20 pixels.
    PixelRect r = Swatch(-5, 6, 10, 10, {1, 0, 0, 1}, 20, 10).Draw(page, m);
    EXPECT_EQ(r, (PixelRect{0, 6, 5, 4}));
    // Intersecting with r must give r back, so the dirty area has to contain the painted rectangle
    // but may be larger.
    EXPECT_EQ(page.Dirty().Intersect(r), r);
    int painted = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) painted += page.At(x, y).r == 255;
    EXPECT_EQ(painted, 20);
    EXPECT_TRUE(Swatch(30, 30, 5, 5, {1, 0, 0, 1}, 20, 10).Draw(page, m).IsEmpty());
    EXPECT_TRUE(Swatch(2, 2, 0, 5, {1, 0, 0, 1}, 20, 10).Draw(page, m).IsEmpty());
    // A NaN width also makes the centre's x NaN, so no corner has a usable x position; the draw
    // must report an empty rectangle.
    EXPECT_TRUE(Swatch(2, 2, NAN, 5, {1, 0, 0, 1}, 20, 10).Draw(page, m).IsEmpty());
}

TEST_F(RasterSwatchTest, SoftSwatchAtAFractionalPositionIsSymmetricAboutItsCentre) {
    auto tip = std::make_shared<Image>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 31.5 is the middle of texels 0 to 63, so the cone is symmetric. In the corners r
            // reaches about 1.39, and the clamp keeps 1 - r from going negative before it becomes
            // a byte.
            const float r = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            tip->At(x, y) = {255, 255, 255, uint8_t(std::lround(std::clamp(1 - r, 0.0f, 1.0f) * 255))};
        }
    Image page(40, 40, {0, 0, 0, 255});
    Material m;
    m.SetTexture("_MainTex", tip);
    Swatch(10, 10, 20, 20, {1, 1, 1, 1}, 40, 40).Draw(page, m);  // minified 64 → 20
    for (int d = 0; d < 10; ++d) {
        // The swatch covers pixels 10 to 29, so 10 + d and 29 - d are mirror images about its
        // centre. A sampling shift to one side would show as a difference beyond the rounding
        // allowance of 2.
        EXPECT_NEAR(page.At(10 + d, 20).r, page.At(29 - d, 20).r, 2) << d;
        EXPECT_NEAR(page.At(20, 10 + d).r, page.At(20, 29 - d).r, 2) << d;
    }
    EXPECT_GT(page.At(20, 20).r, 220);
    EXPECT_EQ(page.At(9, 20).r, 0);
}

TEST_F(RasterSwatchTest, PageUvPicturesRepeatWithTheirScaleAndOffset) {
    auto stripes = std::make_shared<Image>(2, 1);
    stripes->At(0, 0) = {255, 0, 0, 255};
    stripes->At(1, 0) = {0, 0, 255, 255};
    auto gate = std::make_shared<Image>(2, 1);
    gate->At(0, 0) = {255, 255, 255, 255};
    // Both gate texels are white and differ only in alpha, so alpha alone can open or close the
    // mask.
    gate->At(1, 0) = {255, 255, 255, 0};
    for (float offset : {0.0f, 0.5f}) {
        Image tiled(8, 2, {0, 0, 0, 255});
        Material tile("tile", BlendMode::Alpha, Material::Bit(ShaderProperty::MainTex) | Material::Bit(ShaderProperty::TileTex));
        tile.SetTexture("_MainTex", Solid(2, 2));
        tile.SetTexture("_TileTex", stripes);
        // At x = 3 the page UV is 3.5 / 8; times 4 it is 1.75, which repeats to 0.75 and lands in
        // the second texel.
        tile.SetTextureScale("_TileTex", {4, 1});  // one texel per page pixel on an 8-pixel page
        tile.SetTextureOffset("_TileTex", {offset, 0});
        Swatch(0, 0, 8, 2, {1, 1, 1, 1}, 8, 2).Draw(tiled, tile);

        Image gated(8, 2, {0, 0, 0, 255});
        Material clip("clip", BlendMode::Alpha,
                      Material::Bit(ShaderProperty::MainTex) | Material::Bit(ShaderProperty::ClippingMask));
        clip.SetTexture("_MainTex", Solid(2, 2));
        clip.SetTexture("_ClippingMask", gate);
        clip.SetTextureScale("_ClippingMask", {4, 1});
        clip.SetTextureOffset("_ClippingMask", {offset, 0});
        Swatch(0, 0, 8, 2, {0, 1, 0, 1}, 8, 2).Draw(gated, clip);

        for (int x = 0; x < 8; ++x) {
            // An offset of 0.5 is one texel of a two-texel picture, so it swaps the columns: x = 3
            // moves from 1.75 to 2.25, back in the first texel.
            const bool even = (x + (offset > 0 ? 1 : 0)) % 2 == 0;
            EXPECT_EQ(tiled.At(x, 1), even ? (Rgba8{255, 0, 0, 255}) : (Rgba8{0, 0, 255, 255})) << x << " " << offset;
            EXPECT_EQ(gated.At(x, 0), even ? (Rgba8{0, 255, 0, 255}) : (Rgba8{0, 0, 0, 255})) << x << " " << offset;
        }
    }
}

TEST_F(RasterSwatchTest, RegionTestPaintsOnlyTheAreaOfTheFirstTouch) {
    auto regions = std::make_shared<Image>(8, 4, Rgba8{10, 20, 30, 255});
    // Columns 0 to 4 keep one region colour and columns 5 to 7 get another, so the border isn't at
    // the page's middle.
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < 8; ++x) regions->At(x, y) = {200, 0, 0, 255};
    Material m("region", BlendMode::Alpha, Material::Bit(ShaderProperty::MainTex) | Material::Bit(ShaderProperty::RegionTex));
    m.SetTexture("_MainTex", Solid(2, 2));
    m.SetTexture("_RegionTex", regions);
    for (Vec2 touch : {Vec2{0.1f, 0.5f}, Vec2{0.9f, 0.2f}}) {
        Image page(8, 4, {255, 255, 255, 255});
        // The swatch covers the whole page for both touches, so only the region comparison can
        // hold pixels back. Touch x 0.1 falls in column 0 and 0.9 in column 7 (0.9 * 8 = 7.2).
        Swatch(0, 0, 8, 4, {0, 0, 0, 1}, 8, 4, 0, touch).Draw(page, m);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = touch.x < 0.5f ? x < 5 : x >= 5;
                EXPECT_EQ(page.At(x, y).r, inside ? 0 : 255) << x << "," << y << " touch " << touch.x;
            }
    }
}

}  // namespace
}  // namespace kivvo
