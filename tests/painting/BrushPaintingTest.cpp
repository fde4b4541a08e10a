// The shipped brushes on real pages: flood fill inside a region and over a
// whole page, the region test keeping strokes inside an area, the eraser's
// two branches, every brush drawing, and brush files that must be refused.
#include "tests/painting/BrushFixture.h"

#include "engine/log/Log.h"

namespace kivvo {
namespace {

// Draws with brushes through the input controller and judges the result by reading page pixels
// back. A test opens a page, puts a brush and colour on the shared line configuration, then sends
// a begin, continue and end sequence or a single dot. The stroke tests on the shapes page compare
// the picture with the region texture, whose pixel value tells which area a pixel belongs to. The
// last test paints nothing and checks that bad brush files yield null and a logged reason.
class BrushPaintingTest : public test::BrushFixture {
protected:
    // The pointer is dereferenced without a check, so a page that has a region texture must be
    // open first.
    const Image& Regions() { return *canvas->RegionTexture; }
};

// Fixture page pixels (160 × 120, rows from the bottom): inside the square,
// inside the circle, on the paper around them.
constexpr int SQUARE_X = 30, SQUARE_Y = 44, CIRCLE_X = 110, CIRCLE_Y = 44;

// The line starts in the square and is lifted in the circle, so the two areas must have different
// region values for the result to show which touch chose the area.
TEST_F(BrushPaintingTest, FloodFillFillsTheAreaUnderTheFirstTouchWhenTheFingerLifts) {
    OpenFixturePage();
    ASSERT_TRUE(canvas->RegionTexture);
    const Rgba8 area = Regions().At(SQUARE_X, SQUARE_Y);
    ASSERT_FALSE(area == Regions().At(CIRCLE_X, CIRCLE_Y));
    line->Brush = Shipped("FloodFill");
    ASSERT_TRUE(line->Brush);
    line->Color.SetColor({1, 0.5f, 0, 1});
    // Picture() returns a reference to the live image, so this has to be a copy; a reference would
    // compare the picture with itself.
    const Image before = Picture();

    input->BeginLine(line, 0, Px(SQUARE_X, SQUARE_Y), false);
    input->ContinueLine(0, Px(CIRCLE_X, CIRCLE_Y), false);
    EXPECT_EQ(Changed(before, Picture()), 0) << "nothing while the finger moves";
    input->EndLine(0, Px(CIRCLE_X, CIRCLE_Y));

    int filled = 0;
    for (int y = 0; y < Picture().height(); ++y)
        for (int x = 0; x < Picture().width(); ++x) {
            if (Regions().At(x, y) == area) {
                // The half green channel is 0.5 × 255 = 127.5, which is stored as 128.
                ASSERT_EQ(Picture().At(x, y), (Rgba8{255, 128, 0, 255})) << x << "," << y;
                ++filled;
            } else {
                ASSERT_EQ(Picture().At(x, y), before.At(x, y)) << x << "," << y;
            }
        }
    // Guards against an area so small that the loop above would prove next to nothing.
    EXPECT_GT(filled, 500);
    EXPECT_EQ(line->Color.Color(), (Color{1, 0.5f, 0, 1})) << "the line's colour stays its own";
}

TEST_F(BrushPaintingTest, FloodFillWithoutARegionCoversTheWholePage) {
    OpenBlank(90, 70);
    line->Brush = Shipped("FloodFill");
    line->Color.SetColor({0, 0, 1, 1});
    // On this 90 × 70 page, pixel (3, 3) is world (-41.5, -31.5), near a corner, so reaching the
    // far side takes a real fill and not just a large dot.
    input->MakeSingleDot(line, 0, Px(3, 3), false);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x) ASSERT_EQ(Picture().At(x, y), (Rgba8{0, 0, 255, 255})) << x << "," << y;
}

TEST_F(BrushPaintingTest, RegionTestKeepsAStrokeInsideItsArea) {
    OpenFixturePage();
    line->Brush = Shipped("Standard");
    line->Color.SetColor({0, 0, 0, 1});
    line->Scale = 0.5f;
    const Rgba8 area = Regions().At(SQUARE_X, SQUARE_Y);
    const Image before = Picture();
    // From inside the square out across its outline and over to the circle.
    input->BeginLine(line, 0, Px(SQUARE_X, SQUARE_Y), false);
    // Steps of 6 from 30 give 14 points, the last at x = 108; EndLine then supplies the end at
    // 110.
    for (int x = SQUARE_X; x <= CIRCLE_X; x += 6) input->ContinueLine(0, Px(float(x), SQUARE_Y), false);
    input->EndLine(0, Px(CIRCLE_X, CIRCLE_Y));
    int painted = 0;
    for (int y = 0; y < Picture().height(); ++y)
        for (int x = 0; x < Picture().width(); ++x)
            if (!(Picture().At(x, y) == before.At(x, y))) {
                // Only changed pixels are tested against the region, so the outline and the circle
                // must come through untouched.
                ASSERT_EQ(Regions().At(x, y), area) << "paint outside the first area at " << x << "," << y;
                ++painted;
            }
    EXPECT_GT(painted, 100);
}

TEST_F(BrushPaintingTest, EraserPaintsTheBoardColourOrErasesToTransparency) {
    for (bool opaque : {true, false}) {
        OpenBlank(60, 80, opaque ? Color{0.2f, 0.4f, 0.6f, 1} : Color{0, 0, 0, 0});
        // Fills the whole picture, so that both an erased pixel and an untouched one can be told
        // from the page's background.
        Picture().Fill({250, 0, 0, 255});  // something painted to erase
        line->Brush = Shipped("Eraser");
        ASSERT_TRUE(line->Brush);
        input->BeginLine(line, 0, Px(10, 20), false);
        input->EndLine(0, Px(50, 20));
        // Halfway between the two points given, 20 pixels from either, so it also shows that the
        // gap between distant points is filled.
        const Rgba8 mid = Picture().At(30, 20);
        if (opaque) {
            // The board colour in bytes: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153.
            EXPECT_EQ(mid, (Rgba8{51, 102, 153, 255}));
        } else {
            EXPECT_EQ(mid.a, 0);
        }
        EXPECT_EQ(Picture().At(30, 70), (Rgba8{250, 0, 0, 255})) << "outside the stroke";
        // The next pass opens a new canvas. Open() assigns canvas, line and input again, so none
        // of them may be used between this reset and that call.
        World::Reset();
        MaterialCache::PurgeCache();
    }
}

TEST_F(BrushPaintingTest, EveryShippedBrushLoadsAndPaints) {
    const std::vector<std::string> names = {"Standard", "Crayon", "Glitter", "Rainbow",
                                            "Stamp",    "Eraser", "Neon",    "FloodFill"};
    // Spans the whole loop, so an error logged while loading or painting with one of the brushes
    // fails the check after it.
    LogCapture log;
    for (const std::string& name : names) {
        OpenBlank(300, 200, {0.1f, 0.1f, 0.1f, 1});
        line->Brush = Shipped(name);
        ASSERT_TRUE(line->Brush) << name;
        line->Color.SetColor({1, 0.8f, 0.2f, 1});
        Picture().Fill({40, 90, 160, 255});  // the eraser paints the board colour over it
        const Image before = Picture();
        input->BeginLine(line, 0, Px(20, 100), false);
        // A zigzag 12 pixels apart in x, with y cycling through 106, 112, 118, 124 and 100. The
        // twentieth point is (260, 100), the same place where the line ends.
        for (int i = 1; i <= 20; ++i) input->ContinueLine(0, Px(20.0f + i * 12, 100 + (i % 5) * 6.0f), false);
        input->EndLine(0, Px(260, 100));
        EXPECT_GT(Changed(before, Picture()), 2000) << name;
        World::Reset();
    }
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
    // Shipped() reads the source tree directly, but Available() and Get() take only names, so the
    // assets folder is pointed at the shipped brushes first.
    const std::vector<std::string> shipped = [] {
        Paths::InitAssetsFolder(KIVVO_SOURCE_ASSETS_DIR);
        return BrushLibrary::Available();
    }();
    for (const std::string& name : names) EXPECT_NE(std::find(shipped.begin(), shipped.end(), name), shipped.end()) << name;
    // Compares the pointers, so two separately loaded copies with equal contents would fail.
    EXPECT_EQ(BrushLibrary::Get("Standard"), BrushLibrary::Get("Standard")) << "loaded once and shared";
}

TEST_F(BrushPaintingTest, BrokenBrushFilesAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each text pairs one defect with a fragment of the message expected for it. In the third,
    // node a leads to b and b back to a, so the chain would never end.
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {R"({"StartFilter": "a", "nodes": {"a": {"type": "Sparkler"}}})", "unknown filter type 'Sparkler'"},
        {R"({"StartFilter": "a", "nodes": {"a": {"type": "RemoveAllTempPoints", "NextFilter": "b"},
                                           "b": {"type": "RemoveAllTempPoints", "NextFilter": "a"}}})",
         "cycle"},
        {R"({"StartFilter": "a", "nodes": {"a": {"type": "IsDefaultColorOpaque", "Yes": "b"},
                                           "b": {"type": "RemoveAllTempPoints"}}})",
         "needs both branches"},
        {R"({"StartFilter": "a", "textures": {"t": "../../secret.png"}, "nodes": {"a": {"type": "RemoveAllTempPoints"}}})",
         "leaves the brush folder"},
        {R"({"StartFilter": "a", "nodes": {"a": {"type": "RenderSwatch", "NormalMaterial": "nope"}}})",
         "unknown material"},
        {R"({"StartFilter": "a", "nodes": {"a": {"type": "LinearInterpolator", "Spacing": "wide"}}})",
         "Spacing must be a number"},
        {R"({"StartFilter": "z", "nodes": {"a": {"type": "RemoveAllTempPoints"}}})", "unknown node 'z'"},
        {R"({"nodes":{"a":{"type":1}},"StartFilter":"a"})", "type must name a filter, not 1"},
        {R"({"StartFilter": "a", "nodes": {"a": {"type": ["RenderSwatch"]}}})", "type must name a filter"},
        {R"({"BaseSize": [0, 5], "StartFilter": "a", "nodes": {"a": {"type": "RemoveAllTempPoints"}}})",
         "BaseSize must be positive"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one.
        LogCapture log;
        EXPECT_EQ(FromJson(c.json), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << "expected \"" << c.reason << "\" for " << c.json;
    }
    LogCapture log;
    // Get() takes a plain brush name; one that climbs out of the folder gives null, just as an
    // unknown name does.
    EXPECT_EQ(BrushLibrary::Get("../Standard"), nullptr);
    EXPECT_EQ(BrushLibrary::Get("NoSuchBrush"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchBrush"));
}

}  // namespace
}  // namespace kivvo
