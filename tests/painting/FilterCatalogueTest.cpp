// The filter chain and the catalogue: driver order, the default-colour
// branch, binders, randomizers, status filters, the material cache, the mesh
// pool and colour records.
#include "tests/painting/BrushFixture.h"

#include <cmath>

#include "engine/log/Log.h"
#include "painting/brush/ColorUtil.h"
#include "painting/brush/MathUtil.h"
#include "painting/filters/FilterRegistry.h"
#include "painting/filters/Interpolators.h"
#include "painting/filters/MaterialFilters.h"
#include "painting/filters/PointListFilters.h"
#include "painting/filters/PropertyBinders.h"
#include "painting/filters/Randomizers.h"

namespace kivvo {
namespace {

// Logs its name when its body and finalizer run.
class Tracer : public FilterWithNextNode {
public:
    // The log is held by reference, so several tracers append to one sequence and the order
    // between filters can be compared. A tracer built with pass false returns false from its body,
    // which stops the chain there.
    Tracer(std::string n, std::vector<std::string>& log, bool pass = true) : m_Name(std::move(n)), m_Log(log), m_Pass(pass) {}
    bool FilterBody(BrushContext&) override {
        m_Log.push_back(m_Name + ".body");
        return m_Pass;
    }
    void FilterFinalizer(BrushContext&) override { m_Log.push_back(m_Name + ".final"); }

private:
    std::string m_Name;
    // Must outlive the tracer, so tests declare the vector before the tracers that write to it.
    std::vector<std::string>& m_Log;
    bool m_Pass;
};

// Builds a BrushContext directly on the fixture's canvas, line and input, so a test can fill
// Points or BasePoints by hand. Calling FilterBody tests a filter's effect alone, while Apply goes
// through the chain and its finalizers.
class FilterCatalogueTest : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        OpenBlank(100, 100);
        context = std::make_unique<BrushContext>(canvas, line, input);
        context->ResetBrushContext();
    }
    void TearDown() override {
        // The context was built from the fixture's canvas, line and input, so it goes before the
        // base class takes those down.
        context.reset();
        BrushFixture::TearDown();
    }
    // A swatch point appended to Points.
    Point& AddPoint(Vec2 at, PointStatus status = PointStatus::ReadyToApply) {
        // The caller gets a reference into the list's own node. It must not be used after
        // ClearPointList, so anything needed later is copied out first.
        PointNode* n = BrushContext::GetPointNode();
        n->point.Position = at;
        n->point.Status = status;
        context->Points.AddLast(n);
        return n->point;
    }
    std::unique_ptr<BrushContext> context;
};

TEST_F(FilterCatalogueTest, BodiesRunInChainOrderAndFinalizersInReverse) {
    std::vector<std::string> log;
    Tracer a("a", log), b("b", log, false), c("c", log);
    // The links are plain pointers to objects on the stack; the chain is only usable while all
    // three tracers are in scope.
    a.NextFilter = &b;
    b.NextFilter = &c;
    AddPoint({0, 0});
    a.Apply(*context);
    // b answers false: c never runs; b's and a's finalizers still do.
    EXPECT_EQ(log, (std::vector<std::string>{"a.body", "b.body", "b.final", "a.final"}));
}

TEST_F(FilterCatalogueTest, DefaultColourBranchFollowsTheCanvasAlpha) {
    std::vector<std::string> log;
    Tracer yes("yes", log), no("no", log);
    IsDefaultColorOpaque branch;
    branch.Yes = &yes;
    branch.No = &no;
    // Without a point the context would log the warning that
    // EmptyContextWarnsAndTheFilterStillRuns looks for.
    AddPoint({0, 0});
    branch.Apply(*context);
    // Alpha 0 makes the default colour transparent, so the same branch object now takes No. The
    // first Apply relies on the blank page starting with an opaque default colour.
    canvas->DefaultBGColor = {0, 0, 0, 0};
    branch.Apply(*context);
    EXPECT_EQ(log, (std::vector<std::string>{"yes.body", "yes.final", "no.body", "no.final"}));
}

TEST_F(FilterCatalogueTest, EmptyContextWarnsAndTheFilterStillRuns) {
    std::vector<std::string> trace;
    Tracer t("t", trace);
    LogCapture log;
    t.Apply(*context);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No points in brush context"));
    // Two entries are the body and the finalizer: the warning does not cut the run short.
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(FilterCatalogueTest, VelocityBindersRampBetweenTheirEnds) {
    struct Case {
        float velocity, scale, hueOffset;
    };
    // The scale column is 1 up to 500 and 0.1 from 10000, with a straight line between. At 750
    // that is 1 - 0.9 * 250 / 9500 = 0.9763158, and at 5250, half way, 0.55. The hue offset has
    // its own, shorter ramp: half of 0.1 at 750 and the full 0.1 by 5250. Velocities beyond the
    // ends, such as 0 and 20000, are clamped.
    const Case cases[] = {{0, 1.0f, 0.0f}, {500, 1.0f, 0.0f}, {750, 0.9763158f, 0.05f},
                          {5250, 0.55f, 0.1f}, {10000, 0.1f, 0.1f}, {20000, 0.1f, 0.1f}};
    BindScaleToVelocity scale;
    BindHueOffsetToVelocity hue;
    for (const Case& c : cases) {
        Point& p = AddPoint({0, 0});
        p.Velocity = c.velocity;
        // The starting hue is close to 1 so that the largest offset crosses the end of the range:
        // 0.93 + 0.1 = 1.03 has to come out as 0.03.
        p.PointColor.SetH(0.93f);
        scale.FilterBody(*context);
        hue.FilterBody(*context);
        EXPECT_NEAR(p.Scale, c.scale, 1e-4) << "velocity " << c.velocity;
        EXPECT_NEAR(p.PointColor.H(), std::fmod(0.93f + c.hueOffset, 1.0f), 1e-4) << "velocity " << c.velocity;
        // The hue binder adds to the hue already there, so each case gets a fresh point and leaves
        // none behind for the next one to visit again.
        BrushContext::ClearPointList(context->Points);
    }
}

TEST_F(FilterCatalogueTest, AlignAlongPathPointsEverySwatchAlongTheLine) {
    AlignAlongPath align;
    // The line from (0, 0) to (1, 1) runs at 45 degrees and AngleAdd is put on top, giving 55.
    // Both ends get the same angle, including the first point, which has nothing before it.
    align.AngleAdd = 10;
    Point& a = AddPoint({0, 0});
    Point& b = AddPoint({1, 1});
    align.FilterBody(*context);
    EXPECT_NEAR(a.Rotation, 55.0f, 1e-4);
    EXPECT_NEAR(b.Rotation, 55.0f, 1e-4);
}

TEST_F(FilterCatalogueTest, RandomizersStayInsideTheirRanges) {
    JitterPosition jitter;
    jitter.Offset = 5;
    RandomScale randomScale;
    RandomRotation rotation;
    rotation.MinAngle = -20;
    rotation.MaxAngle = 30;
    // RandomScale works relative to the line's scale: at 2, the bounds checked below are 0.2 and
    // 2.0.
    line->Scale = 2;
    // The minimum starts above the possible range and the maximums at its bottom, so the first
    // sample replaces them.
    float maxRadius = 0, minScale = 10, maxScale = 0;
    for (int i = 0; i < 2000; ++i) {
        Point& p = AddPoint({3, 4});
        jitter.FilterBody(*context);
        randomScale.FilterBody(*context);
        rotation.FilterBody(*context);
        // Jitter is written to Offset, and Position stays as it was given, so the length of Offset
        // is the distance moved.
        maxRadius = std::max(maxRadius, p.Offset.Length());
        minScale = std::min(minScale, p.Scale);
        maxScale = std::max(maxScale, p.Scale);
        EXPECT_GE(p.Rotation, -20.0f);
        EXPECT_LE(p.Rotation, 30.0f);
        BrushContext::ClearPointList(context->Points);
    }
    // The checks come in two kinds. The outer bounds must hold for every sample, with a little
    // room for float rounding. The inner ones (4.5, 0.4 and 1.8) show that the samples spread over
    // the range; with 2000 evenly spread draws, missing one of them by chance is practically
    // impossible.
    EXPECT_LE(maxRadius, 5.0f + 1e-4f);
    EXPECT_GT(maxRadius, 4.5f) << "the whole disc is used";
    EXPECT_GE(minScale, 0.2f - 1e-5f);
    EXPECT_LE(maxScale, 2.0f + 1e-5f);
    EXPECT_LT(minScale, 0.4f);
    EXPECT_GT(maxScale, 1.8f);
}

TEST_F(FilterCatalogueTest, LastBasePointStatusFollowsThePointStateBits) {
    struct Case {
        int32_t state;
        bool first, last, changed;
    };
    // State 1 matches the first point of a line, 4 the last, and 2 a point that is neither. A line
    // of a single point is first and last at once, so both 1 and 4 match it and 2 does not.
    const Case cases[] = {{1, true, false, true},  {1, false, false, false}, {1, false, true, false},
                          {4, false, true, true},  {4, true, false, false},  {2, false, false, true},
                          {2, true, true, false},  {1, true, true, true},     {4, true, true, true}};
    for (const Case& c : cases) {
        SetLastBasePointStatus filter;
        filter.PointStatus = PointStatus::Temporary;
        filter.PointState = c.state;
        // The cases that expect no change need a node whose status is not Temporary yet, even
        // after an earlier case has set that status on its own node.
        PointNode* n = BrushContext::GetPointNode();
        n->point.IsBasePoint = true;
        // This filter works on BasePoints, not on the swatch list that AddPoint fills.
        context->BasePoints.AddLast(n);
        context->IsFirstPointInLine = c.first;
        context->IsLastPointInLine = c.last;
        filter.FilterBody(*context);
        EXPECT_EQ(n->point.Status == PointStatus::Temporary, c.changed)
            << "state " << c.state << " first " << c.first << " last " << c.last;
        BrushContext::ClearPointList(context->BasePoints);
    }
}

TEST_F(FilterCatalogueTest, ColourToScaleWritesOneChannelThroughItsSetter) {
    Point& p = AddPoint({0, 0});
    p.PointColor.SetColor({1, 0, 0, 1});
    p.Scale = 0.25f;
    BindColorToScale alpha;
    alpha.ChangeType = ChangeType::Alpha;
    alpha.FilterBody(*context);
    // Only alpha takes the scale; hue, saturation and value of pure red must stay 0, 1, 1.
    EXPECT_FLOAT_EQ(p.PointColor.Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(p.PointColor.H(), 0.0f);
    EXPECT_FLOAT_EQ(p.PointColor.S(), 1.0f);
    EXPECT_FLOAT_EQ(p.PointColor.V(), 1.0f);
    BindColorToScale value;
    value.ChangeType = ChangeType::Value;
    value.FilterBody(*context);
    // With hue 0 and saturation 1, red equals value, so R reads 0.25. This shows that writing V
    // also refreshes the RGB side of the record.
    EXPECT_FLOAT_EQ(p.PointColor.R(), 0.25f);
}

TEST_F(FilterCatalogueTest, OnlyTheTrailingUncopiedPointsAreVisited) {
    AddPoint({0, 0}, PointStatus::Temporary);
    AddPoint({1, 0}, PointStatus::CopiedToCanvas);
    AddPoint({2, 0}, PointStatus::ReadyToApply);
    AddPoint({3, 0}, PointStatus::NotSet);
    std::vector<float> seen;
    context->ForEachUncopiedToCanvasPoint(2, [&](Point& p) { seen.push_back(p.Position.x); });
    // The walk goes from the newest point backwards and ends at the copied one, so the Temporary
    // point at x = 0 is not reached although it is uncopied itself. NotSet counts as uncopied.
    EXPECT_EQ(seen, (std::vector<float>{3, 2}));
}

TEST_F(FilterCatalogueTest, ColourRecordsAndWrapping) {
    // Hue runs from 0 up to but not including 1. Exactly 1 gives black and not red, so a hue has
    // to be wrapped before it is converted.
    Rgb black = ColorUtil::HsvToRgb(1.0f, 1, 1);
    EXPECT_EQ(black.r + black.g + black.b, 0.0f);
    Hsv red = ColorUtil::RgbToHsv(1, 0, 0);
    EXPECT_FLOAT_EQ(red.h, 0);
    EXPECT_FLOAT_EQ(red.s, 1);
    EXPECT_FLOAT_EQ(red.v, 1);
    // Black has no hue, which is reported as -1; code that reads h must expect that value. For
    // grey the channel spread is 0, and dividing by it must not leave a NaN in the hue.
    Hsv none = ColorUtil::RgbToHsv(0, 0, 0);
    EXPECT_EQ(none.h, -1.0f);
    EXPECT_EQ(none.s, 0.0f);
    EXPECT_EQ(none.v, 0.0f);
    Hsv grey = ColorUtil::RgbToHsv(0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(std::isnan(grey.h));

    PointColor c;
    c.SetColor({0.2f, 0.4f, 0.6f, 1});
    c.SetH(c.H());  // same value: RGB untouched
    EXPECT_FLOAT_EQ(c.R(), 0.2f);
    // The colour (0.2, 0.4, 0.6) has value 0.6 and saturation 2/3. At hue 0 red becomes the value,
    // 0.6, and green becomes 0.6 * (1 - 2/3) = 0.2.
    c.SetH(0.0f);
    EXPECT_FLOAT_EQ(c.R(), 0.6f);
    EXPECT_NEAR(c.G(), 0.2f, 1e-6);

    EXPECT_NEAR(MathUtil::LoopValue(1.3f, 0, 1), 0.3f, 1e-6);
    EXPECT_NEAR(MathUtil::LoopValue(-0.3f, 0, 1), 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(MathUtil::LoopValue(0.5f, 0, 1), 0.5f);
    // More than one whole turn is taken off: 3.25 loses 3, not just 1.
    EXPECT_NEAR(MathUtil::LoopValue(3.25f, 0, 1), 0.25f, 1e-6);
    LogCapture log;
    MathUtil::LoopValue(0.5f, 1, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "max must be greater than min"));
}

TEST_F(FilterCatalogueTest, TheSixthMaterialCombinationDropsTheOldest) {
    // The cache is static and outlives a test, so entries left by another test would upset the
    // counts and the drop order.
    MaterialCache::PurgeCache();
    Material parents[6];
    Material* made[6];
    for (int i = 0; i < 6; ++i) made[i] = MaterialCache::GetMaterial(*context, &parents[i], nullptr);
    // All six keys share this line's id and differ only in the parent's id, so each parent gets an
    // entry of its own.
    const int32_t lc = line->GetInstanceID();
    EXPECT_EQ(MaterialCache::Count(), 5u);
    EXPECT_FALSE(MaterialCache::Contains(MaterialCache::Key(lc, 0, parents[0].GetInstanceID())));
    // Reading the survivors in the order they were made leaves parent 1 the oldest, whether or not
    // a hit renews an entry. The check on parent 1 further down depends on this order.
    for (int i = 1; i < 6; ++i) {
        EXPECT_TRUE(MaterialCache::Contains(MaterialCache::Key(lc, 0, parents[i].GetInstanceID())));
        EXPECT_EQ(MaterialCache::GetMaterial(*context, &parents[i], nullptr), made[i]) << "kept " << i;
    }
    // The dropped key makes a fresh copy, which in turn drops the oldest left.
    Material* again = MaterialCache::GetMaterial(*context, &parents[0], nullptr);
    EXPECT_NE(again->GetInstanceID(), parents[0].GetInstanceID());
    EXPECT_FALSE(MaterialCache::Contains(MaterialCache::Key(lc, 0, parents[1].GetInstanceID())));
    EXPECT_EQ(MaterialCache::Count(), 5u);
}

TEST_F(FilterCatalogueTest, RegionPageWithoutRegionMaterialLogsAndUsesTheNormalOne) {
    canvas->RegionTexture = test::SolidTexture(100, 100);
    Material normal;
    LogCapture log;
    // A page with regions but a brush without a region material still gets a usable material; the
    // error in the log is the only sign.
    Material* m = MaterialCache::GetMaterial(*context, &normal, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "You didn't specified regionlayer material for this brush"));
    // Once a region material is passed, the result carries the page's region texture and the UV
    // position where the line began, as _OriginX and _OriginY.
    Material region("r", BlendMode::Alpha, Material::Bit(ShaderProperty::MainTex) | Material::Bit(ShaderProperty::RegionTex));
    context->IsFirstPointInLine = true;
    context->FirstPointUVPosition = {0.25f, 0.75f};
    Material* r = MaterialCache::GetMaterial(*context, &normal, &region);
    EXPECT_EQ(r->GetTexture("_RegionTex"), canvas->RegionTexture);
    EXPECT_FLOAT_EQ(r->GetFloat("_OriginX"), 0.25f);
    EXPECT_FLOAT_EQ(r->GetFloat("_OriginY"), 0.75f);
}

TEST_F(FilterCatalogueTest, MeshesAreLentForOneFrame) {
    MeshPool* pool = MeshPool::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(MeshPool::Instance(), pool);
    // Lets a frame pass before the free meshes are counted.
    Step(1);
    const size_t free = pool->FreeCount();
    Point p;
    p.Size = {10, 20};
    p.Scale = 0.05f;  // below the brush's MinSize
    line->Brush = std::make_shared<Brush>();
    line->Brush->MinSize = {3, 3};
    std::vector<SwatchMesh*> lent;
    // Asking for five more than are free empties the pool and forces it to make five new meshes.
    for (size_t i = 0; i < free + 5; ++i) lent.push_back(pool->GetMesh(*context, p, {0.1f, 0.2f}));
    EXPECT_EQ(pool->FreeCount(), 0u);
    // 10 * 0.05 = 0.5 and 20 * 0.05 = 1 are both under the minimum of 3, so the swatch becomes 3 x
    // 3. The mesh is centred on the origin, which puts this corner at half of that, 1.5.
    EXPECT_FLOAT_EQ(lent[0]->vertices[4].x, 1.5f);
    EXPECT_FLOAT_EQ(lent[0]->vertices[4].y, 1.5f);
    EXPECT_EQ(lent[0]->uv3[2], (Vec2{0.1f, 0.2f}));
    Step(1);  // the frame they were lent for (asked between frames: the frame about to run)
    EXPECT_EQ(pool->FreeCount(), 0u);
    Step(1);
    EXPECT_EQ(pool->FreeCount(), free + 5) << "the new meshes stay in the pool";
}

TEST_F(FilterCatalogueTest, MaterialFiltersShareOneCopyAndFitPicturesToThePage) {
    auto rainbow = std::make_shared<const Image>(50, 25, Rgba8{255, 0, 0, 255});
    Material tile("tile", BlendMode::Alpha,
                  Material::Bit(ShaderProperty::MainTex) | Material::Bit(ShaderProperty::TileTex) |
                      Material::Bit(ShaderProperty::RegionTex));
    // The 8 x 6 main picture is what BindSizeToSourceTexture later copies into the point's Size.
    tile.SetTexture("_MainTex", std::make_shared<const Image>(8, 6));
    SetMaterial set;
    set.Material = &tile;
    BindTileTexToLineConfig bind;
    SyncTextureRatioWithCanvas sync;
    sync.TextureNameInShader = TextureName::Tile;
    sync.HorizontalScale = 2;
    BindSizeToSourceTexture size;

    line->Texture = rainbow;
    canvas->RegionTexture = test::SolidTexture(100, 100);
    context->IsFirstPointInLine = true;
    context->FirstPointUVPosition = {0.3f, 0.6f};
    Point& p = AddPoint({0, 0});
    // The order matters: SetMaterial puts the shared copy on the point, the next filter writes the
    // line's picture into it, and the ratio filter then measures that picture. The list type is
    // spelled out because four different pointer types would not deduce to one.
    for (IFilter* f : std::initializer_list<FilterWithNextNode*>{&set, &bind, &sync, &size}) f->Apply(*context);

    ASSERT_NE(p.Material, nullptr);
    EXPECT_NE(p.Material, &tile) << "a copy, not the brush's own material";
    EXPECT_EQ(p.Material->GetTexture("_TileTex"), rainbow);
    EXPECT_EQ(p.Material->GetTextureScale("_TileTex"), (Vec2{1, 4})) << "(100 / 50) / 2 and (100 / 25) / 1";
    EXPECT_EQ(p.Material->GetTexture("_RegionTex"), canvas->RegionTexture);
    EXPECT_FLOAT_EQ(p.Material->GetFloat("_OriginX"), 0.3f);
    EXPECT_EQ(p.Size, (Vec2{8, 6}));
    EXPECT_FALSE(tile.GetTexture("_TileTex")) << "the brush's material is untouched";

    // The next line, on a page without regions, shares the copy and drops the old region.
    Material* first = p.Material;
    // The pointer was saved above because p belongs to the list being cleared here.
    BrushContext::ClearPointList(context->Points);
    canvas->RegionTexture = nullptr;
    Point& q = AddPoint({1, 1});
    set.Apply(*context);
    // The line and the parent material are the same as before, so the same cached copy comes back.
    // It therefore has to be refreshed on reuse, or the old page's region texture would remain in
    // it.
    EXPECT_EQ(q.Material, first);
    EXPECT_FALSE(first->GetTexture("_RegionTex"));
}

TEST_F(FilterCatalogueTest, EveryFilterNameMakesItsNode) {
    for (const std::string& name : FilterRegistry::Names()) EXPECT_NE(FilterRegistry::Create(name), nullptr) << name;
    EXPECT_EQ(FilterRegistry::Create("NoSuchFilter"), nullptr);
    // A lower bound, so adding a filter does not break the test while losing registrations does.
    EXPECT_GE(FilterRegistry::Names().size(), 42u);
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

// A camera at `position` showing `size` world units per half height; screen
// pixels are world units × 2 from the camera's lower-left corner.
struct FakeCamera : ICameraControl {
    Vec2 position{0, 0};
    float size = 100, aspectRatio = 1.5f;
    // Counters that let a test see how often the filter stopped the camera or asked for its
    // bounds.
    int boundsChecks = 0, stops = 0;
    // This and ScreenToWorldPoint must stay exact inverses, because the test compares world and
    // screen positions. The scale is fixed at 2 and does not follow the zoom.
    Vec2 WorldToScreenPoint(Vec2 w) const override { return (w - position) * 2.0f; }
    Vec2 ScreenToWorldPoint(Vec2 s) const override { return s / 2.0f + position; }
    float aspect() const override { return aspectRatio; }
    float orthographicSize() const override { return size; }
    void SetCameraNewOrthoSize(float s) override { size = s; }
    void MoveCamera(Vec2 d) override { position += d; }
    void ForceDisableMove() override { ++stops; }
    void CheckBounds() override { ++boundsChecks; }
};

class CameraInput : public InputController {
public:
    FakeCamera camera;
    // Gives filters the fake camera in place of a real one.
    ICameraControl* CameraControl() override { return &camera; }
};

class CameraControlTest : public test::BrushFixture {};

TEST_F(CameraControlTest, SpreadingTwoFingersZoomsAndTheTouchedPointStaysUnderThem) {
    OpenBlank(400, 300);
    auto* cam = SceneObject::Create("Camera")->AddComponent<CameraInput>();
    cam->Canvas = canvas;
    line->Brush = FromJson(R"({ "StartFilter": "c", "nodes": { "c": { "type": "CameraControllFilter" } } })");
    ASSERT_TRUE(line->Brush);

    cam->BeginLine(line, 0, {-10, 0}, false);
    cam->BeginLine(line, 1, {10, 0}, false);  // second finger: start positions captured
    // Each finger that lands stops the camera's own movement once, and landing alone does not
    // zoom.
    EXPECT_EQ(cam->camera.stops, 2);
    EXPECT_FLOAT_EQ(cam->camera.size, 100);

    // Finger 1 moves 5 world units (10 screen pixels) further out: zoom in by 10 / aspect.
    cam->ContinueLine(1, {15, 0}, false);
    // The half width is 100 * 1.5 = 150. The fingers are 10 pixels further apart, so it shrinks to
    // 140, and 140 / 1.5 gives a size of about 93.33.
    EXPECT_NEAR(cam->camera.size, (150.0f - 10.0f) / 1.5f, 1e-3);
    // The fingers were at screen (-20, 0) and (30, 0) (the camera had not moved
    // yet); the mean of their first touches, (0, 0), is under them again.
    const Vec2 under = cam->camera.ScreenToWorldPoint(Vec2{5, 0});
    // Screen x 5 is the middle of -20 and 30. It maps to 5 / 2 plus the camera position, so the
    // camera has to move to x = -2.5 to bring world 0 there. Checking that it moved at all rules
    // out a pass with the pan left out.
    EXPECT_NE(cam->camera.position, (Vec2{0, 0}));
    EXPECT_NEAR(under.x, 0.0f, 1e-3);
    EXPECT_NEAR(under.y, 0.0f, 1e-3);

    cam->EndLine(0, {-10, 0});
    cam->EndLine(1, {15, 0});
    EXPECT_GE(cam->camera.boundsChecks, 1);
}

}  // namespace
}  // namespace kivvo
