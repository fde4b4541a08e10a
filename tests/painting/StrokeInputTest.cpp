// Stroke input: lines, taps, undo steps, events, base point timing and the
// interpolators that turn input positions into swatch points.
#include "tests/painting/BrushFixture.h"

#include "engine/log/Log.h"
#include "painting/filters/Interpolators.h"
#include "painting/filters/PointListFilters.h"
#include "painting/filters/Renderers.h"

namespace kivvo {
namespace {

using test::RecordAndCopy;

// The helpers put a purpose-built brush on the fixture's line: one records the points an
// interpolator hands on, the other paints real pixels. Call them after opening a page and before
// BeginLine, as the tests here do.
class StrokeInputTest : public test::BrushFixture {
protected:
    // interpolator → recorder, both owned by a brush of their own.
    template <typename Interp>
    RecordAndCopy* UseRecordingBrush(float spacing, Interp** interpOut = nullptr) {
        // Builds the chain SetLastBasePointStatus, interpolator, recorder. NextFilter and
        // StartFilter are plain pointers into filters that brush->Filters owns, so the links last
        // as long as the brush.
        auto brush = std::make_shared<Brush>();
        auto ready = std::make_unique<SetLastBasePointStatus>();
        auto interp = std::make_unique<Interp>();
        ready->NextFilter = interp.get();
        interp->Spacing.Value = spacing;
        auto rec = std::make_unique<RecordAndCopy>();
        interp->NextFilter = rec.get();
        brush->StartFilter = ready.get();
        brush->Filters.push_back(std::move(ready));
        if (interpOut) *interpOut = interp.get();
        // The raw pointers must be taken before the moves below, which leave the unique_ptrs null.
        // The filters themselves don't move, so the returned recorder stays valid while
        // line->Brush keeps this brush.
        RecordAndCopy* raw = rec.get();
        brush->Filters.push_back(std::move(interp));
        brush->Filters.push_back(std::move(rec));
        line->Brush = brush;
        return raw;
    }

    // A brush drawing `tipSize` solid white squares one `spacing` apart.
    void UseSolidBrush(float spacing, int tipSize) {
        // The numbers are spliced into the JSON as text; std::to_string(2.0f) gives "2.000000",
        // which is a valid JSON number. Both materials use the same solid tip, and "r" also
        // declares a region texture that starts as null.
        line->Brush = FromJson(R"({
          "BaseSize": [)" + std::to_string(tipSize) + ", " + std::to_string(tipSize) + R"(],
          "textures": { "solid": "tips/solid.png" },
          "materials": { "m": { "_MainTex": "solid" }, "r": { "_MainTex": "solid", "_RegionTex": null } },
          "StartFilter": "ready",
          "nodes": {
            "ready": { "type": "SetLastBasePointStatus", "NextFilter": "line" },
            "line": { "type": "LinearInterpolator", "Spacing": )" + std::to_string(spacing) + R"(, "NextFilter": "color" },
            "color": { "type": "BindColorToLineConfig", "NextFilter": "render" },
            "render": { "type": "RenderSwatch", "NormalMaterial": "m", "RegionMaterial": "r" } } })");
        // ASSERT returns from the function it stands in, which is why this helper returns void.
        ASSERT_TRUE(line->Brush);
    }
};

TEST_F(StrokeInputTest, LinearSpacingCarriesOverFromOneInputEventToTheNext) {
    OpenBlank(64, 64);
    RecordAndCopy* rec = UseRecordingBrush<LinearInterpolator>(3);
    input->BeginLine(line, 0, {0, 0}, false);
    ASSERT_EQ(rec->ready.size(), 1u);  // the first point itself
    // Emptying the recorder after each event lets the next check count only the points that event
    // produced.
    rec->ready.clear();

    input->ContinueLine(0, {10, 0}, false);
    ASSERT_EQ(rec->ready.size(), 3u);
    // From 0 to 10 at spacing 3 the points are 3, 6 and 9, with 1 unit left over.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rec->ready[i].x, 3.0f * (i + 1), 1e-4) << "point " << i;
    rec->ready.clear();

    input->ContinueLine(0, {20, 0}, false);
    ASSERT_EQ(rec->ready.size(), 3u);
    // The leftover unit counts towards the next point, so this event starts at 12 and goes on to
    // 15 and 18. Restarting at the event's own position would give 13 instead.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rec->ready[i].x, 12.0f + 3.0f * i, 1e-4) << "point " << i;
    rec->ready.clear();

    // The line has already reached 20, 2 units past the last point, and a repeated position adds
    // no length to complete the spacing of 3.
    input->ContinueLine(0, {20, 0}, false);  // no movement: nothing new
    EXPECT_TRUE(rec->ready.empty());
    input->EndLine(0, {20, 0});
}

TEST_F(StrokeInputTest, ZeroSpacingLogsAtEveryEventAndDrawsNothing) {
    OpenBlank(64, 64);
    RecordAndCopy* rec = UseRecordingBrush<LinearInterpolator>(0);
    // The capture has to exist before BeginLine, since the first of the three expected errors
    // comes from that call. Begin, continue and end each add one.
    LogCapture log;
    input->BeginLine(line, 0, {0, 0}, false);
    input->ContinueLine(0, {10, 0}, false);
    input->EndLine(0, {20, 0});
    EXPECT_EQ(log.Count(LogLevel::Error, "Spacing must be greater than 0 (setup on canvas)"), 3u);
    EXPECT_TRUE(rec->ready.empty());
}

TEST_F(StrokeInputTest, ATapDrawsExactlyOneSwatchAtTheTapAndAddsOneUndoStep) {
    OpenBlank(40, 30);
    UseSolidBrush(2, 3);
    line->Color.SetColor({1, 0, 0, 1});
    const Image before = Picture();
    // Taken after the page is opened, so the checks compare against whatever history opening left
    // behind.
    const size_t history = canvas->UndoManager()->HistoryCount();

    input->MakeSingleDot(line, 0, Px(10, 20), false);

    // Nine changed pixels and a fully red 3 × 3 block around (10, 20) together prove that nothing
    // outside the block was touched.
    EXPECT_EQ(Changed(before, Picture()), 9);
    for (int y = 19; y <= 21; ++y)
        for (int x = 9; x <= 11; ++x) EXPECT_EQ(Picture().At(x, y), (Rgba8{255, 0, 0, 255})) << x << "," << y;
    EXPECT_EQ(canvas->UndoManager()->HistoryCount(), history + 1);
    EXPECT_TRUE(canvas->UndoManager()->HasUndo());
}

TEST_F(StrokeInputTest, LineGroupsThatChangeNoPixelLeaveNoUndoStep) {
    OpenBlank(40, 30);
    UseSolidBrush(2, 3);
    // Sends a begin, a midpoint and an end, so each stroke passes through all three kinds of input
    // event.
    auto stroke = [&](Vec2 from, Vec2 to) {
        input->BeginLine(line, 0, from, false);
        input->ContinueLine(0, (from + to) * 0.5f, false);
        input->EndLine(0, to);
    };
    const size_t history = canvas->UndoManager()->HistoryCount();
    line->Color.SetColor({1, 0, 0, 1});
    // The page is 40 pixels wide, so a stroke from x = 60 to 90 never touches it.
    stroke(Px(60, 10), Px(90, 10));
    EXPECT_EQ(canvas->UndoManager()->HistoryCount(), history) << "a stroke off the page";
    line->Color.SetColor({1, 1, 1, 1});
    stroke(Px(5, 5), Px(30, 5));
    EXPECT_EQ(canvas->UndoManager()->HistoryCount(), history) << "white on the cleared white page";

    line->Color.SetColor({1, 0, 0, 1});
    stroke(Px(5, 15), Px(30, 15));
    ASSERT_EQ(canvas->UndoManager()->HistoryCount(), history + 1) << "a stroke that paints";
    // Opaque red over the same opaque red leaves identical pixels. An undo step depends on the
    // picture having changed, not on swatches having been drawn.
    stroke(Px(5, 15), Px(30, 15));
    EXPECT_EQ(canvas->UndoManager()->HistoryCount(), history + 1) << "the same red over the same red line";
    line->Color.SetColor({0, 0, 1, 1});
    // A tap in another colour must still add a step, so the earlier strokes without one haven't
    // upset the bookkeeping.
    input->MakeSingleDot(line, 0, Px(20, 25), false);
    EXPECT_EQ(canvas->UndoManager()->HistoryCount(), history + 2) << "a tap that paints";
}

TEST_F(StrokeInputTest, SplineOnlyPreviewsUntilTheNextPositionSettlesTheSegment) {
    OpenBlank(200, 100);
    RecordAndCopy* rec = UseRecordingBrush<SplineInterpolator>(2);
    input->BeginLine(line, 0, {0, 0}, false);
    // Even the first position is only a preview here, unlike the linear interpolator, which hands
    // it on at once.
    EXPECT_TRUE(rec->ready.empty());
    EXPECT_EQ(rec->temporary.size(), 1u);

    input->ContinueLine(0, {20, 0}, false);
    EXPECT_TRUE(rec->ready.empty()) << "two positions of an open line are only previewed";
    ASSERT_FALSE(rec->temporary.empty());
    // Points lie one spacing apart, so the last one can stop up to 2 units short of the input
    // position; hence the tolerance of 2.
    EXPECT_NEAR(rec->temporary.back().x, 20.0f, 2.0f);

    input->ContinueLine(0, {40, 0}, false);
    // The first segment is final now; the newest one is still a preview.
    ASSERT_FALSE(rec->ready.empty());
    // Final points must not pass x = 20, because the segment from 20 to 40 can still change with
    // the next position.
    for (Vec2 p : rec->ready) EXPECT_LE(p.x, 20.0f + 1e-3f);
    EXPECT_NEAR(rec->ready.back().x, 20.0f, 2.0f);
    ASSERT_FALSE(rec->temporary.empty());
    EXPECT_GT(rec->temporary.back().x, 38.0f);
    // The line is straight and level, so the difference in x is the full distance between
    // neighbouring points.
    for (size_t i = 1; i < rec->ready.size(); ++i)
        EXPECT_NEAR(rec->ready[i].x - rec->ready[i - 1].x, 2.0f, 0.05f) << "resampled at the brush spacing";

    // Ending the line settles the remaining segments: the preview empties and the final points run
    // on to about x = 60.
    input->EndLine(0, {60, 0});
    EXPECT_TRUE(rec->temporary.empty());
    EXPECT_NEAR(rec->ready.back().x, 60.0f, 2.0f);
    for (Vec2 p : rec->ready) EXPECT_NEAR(p.y, 0.0f, 1e-3f);
}

TEST_F(StrokeInputTest, SplineLineOfTwoPositionsIsDrawnCompletelyAtItsEnd) {
    OpenBlank(200, 100);
    RecordAndCopy* rec = UseRecordingBrush<SplineInterpolator>(2);
    input->BeginLine(line, 0, {0, 0}, false);
    input->EndLine(0, {20, 0});
    // 20 units at spacing 2 make 11 points with both ends counted. At least 10 are asked for,
    // since the last may fall short of the end.
    ASSERT_GE(rec->ready.size(), 10u);
    EXPECT_NEAR(rec->ready.front().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rec->ready.back().x, 20.0f, 2.0f);
    EXPECT_TRUE(rec->temporary.empty());
}

TEST_F(StrokeInputTest, SplinePreviewsReachThePreviewLayerNotThePicture) {
    OpenBlank(200, 100);
    line->Brush = FromJson(R"({ "BaseSize": [3, 3], "textures": { "s": "tips/solid.png" },
      "materials": { "m": { "_MainTex": "s" } }, "StartFilter": "spline",
      "nodes": { "spline": { "type": "SplineInterpolator", "Spacing": 2, "NextFilter": "color" },
                 "color": { "type": "BindColorToLineConfig", "NextFilter": "render" },
                 "render": { "type": "RenderSwatch", "NormalMaterial": "m" } } })");
    ASSERT_TRUE(line->Brush);
    line->Color.SetColor({0, 0, 1, 1});
    // Copied before the stroke, so that the open line can be shown to leave the picture untouched.
    const Image before = Picture();
    input->BeginLine(line, 0, Px(20, 50), false);
    input->ContinueLine(0, Px(60, 50), false);
    EXPECT_EQ(Changed(before, Picture()), 0);
    // The previewed stretch is 40 pixels long at spacing 2, about 20 swatches, so more than 10
    // draws shows that it is previewed along its length.
    EXPECT_GT(PreviewLayer::Draws().size(), 10u);
    input->EndLine(0, Px(60, 50));
    EXPECT_EQ(Picture().At(40, 50), (Rgba8{0, 0, 255, 255}));
    // A 3-pixel tip centred on row 50 covers rows 49 to 51, so row 53 must still be white.
    EXPECT_EQ(Picture().At(40, 53), (Rgba8{255, 255, 255, 255}));
}

TEST_F(StrokeInputTest, SimultaneousLinesFormOneUndoStepAndOneEventPair) {
    OpenBlank(64, 64);
    UseSolidBrush(2, 3);
    line->Color.SetColor({0, 1, 0, 1});
    test::CountEvents<StartDrawingLine> starts;
    test::CountEvents<EndDrawingLine> ends;
    const size_t history = canvas->UndoManager()->HistoryCount();

    input->BeginLine(line, 0, Px(5, 5), false);
    input->BeginLine(line, 1, Px(40, 40), false);
    input->MakeSingleDot(line, 7, Px(20, 20), false);  // a tap while fingers draw
    input->ContinueLine(0, Px(15, 5), false);
    input->EndLine(0, Px(15, 5));
    EXPECT_EQ(canvas->UndoManager()->HistoryCount(), history);
    EXPECT_EQ(ends.count, 0);
    input->EndLine(1, Px(50, 40));

    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(ends.count, 1);
    ASSERT_EQ(canvas->UndoManager()->HistoryCount(), history + 1);
    // The snapshot was taken after both lines and the tap.
    auto* snapshot = dynamic_cast<const SnapshotCommand*>(canvas->UndoManager()->activeCommand());
    // The cast gives null if the active command is of another type, and the check stops the test
    // before the pointer is used.
    ASSERT_TRUE(snapshot && snapshot->renderTexture());
    const Rgba8 green{0, 255, 0, 255};
    EXPECT_EQ(snapshot->renderTexture()->image.At(20, 20), green);
    EXPECT_EQ(snapshot->renderTexture()->image.At(50, 40), green);
    // A single undo has to take back both lines and the tap, leaving the page clear.
    canvas->Undo();
    EXPECT_TRUE(canvas->IsClear());
    EXPECT_EQ(Picture().At(20, 20), (Rgba8{255, 255, 255, 255}));
}

TEST_F(StrokeInputTest, BeginLineOnAnOpenIdEndsTheOldLineAtTheNewPosition) {
    OpenBlank(64, 64);
    RecordAndCopy* rec = UseRecordingBrush<LinearInterpolator>(1);
    test::CountEvents<EndDrawingLine> ends;
    input->BeginLine(line, 3, {0, 0}, false);
    // Reusing id 3 while it is open closes the old line first. It was the only open line, so one
    // end event follows, and the map still holds a single context.
    input->BeginLine(line, 3, {5, 0}, false);
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(input->ContextByLineId().size(), 1u);
    // The old line ran to x = 5 before the new one began there.
    ASSERT_GE(rec->ready.size(), 6u);
    // At spacing 1 the old line gives points at 0, 1, 2, 3, 4 and 5, so index 5 is its end.
    EXPECT_NEAR(rec->ready[5].x, 5.0f, 1e-4);
    // Continuing or ending an unknown id must do nothing; the end count below stays at 1.
    input->ContinueLine(99, {9, 9}, false);  // no such line: ignored
    input->EndLine(99, {9, 9});
    EXPECT_EQ(ends.count, 1);
}

TEST_F(StrokeInputTest, BasePointsCarryTimeVelocityAndTheFirstTouch) {
    OpenBlank(100, 80);
    UseRecordingBrush<LinearInterpolator>(1);
    input->BeginLine(line, 0, {-50, -40}, false);  // the page's lower-left corner
    const BrushContext& c = *input->ContextByLineId().at(0);
    EXPECT_FLOAT_EQ(c.FirstPointUVPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(c.FirstPointUVPosition.y, 0.0f);
    // The first point has no earlier one to measure from, so its velocity is 0.
    EXPECT_EQ(c.BasePoints.Last()->point.Velocity, 0.0f);
    EXPECT_EQ(c.BasePoints.Last()->point.Size, line->Brush->BaseSize);

    StepSeconds(0.2f);
    input->ContinueLine(0, {-40, -40}, false);
    // Dividing by the full 0.2 s would give 50. The time is capped at 0.05 s, so 10 / 0.05 = 200,
    // while the point's Time below still shows the whole 0.2 s.
    EXPECT_FLOAT_EQ(c.BasePoints.Last()->point.Velocity, 200.0f);  // 10 units over at most 0.05 s
    EXPECT_NEAR(c.BasePoints.Last()->point.Time, 0.2f, 1e-3);
    input->EndLine(0, {-40, -40});

    input->BeginLine(line, 1, {0, 0}, false);
    // World zero is the middle of the 100 × 80 page, so both UV coordinates are 0.5. The second
    // line must get its own first touch, not the first line's.
    EXPECT_FLOAT_EQ(input->ContextByLineId().at(1)->FirstPointUVPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(input->ContextByLineId().at(1)->FirstPointUVPosition.y, 0.5f);
    input->EndLine(1, {0, 0});
}

TEST_F(StrokeInputTest, LongStrokesReuseThePooledPoints) {
    OpenBlank(300, 100);
    UseSolidBrush(2, 3);
    input->BeginLine(line, 0, Px(0, 50), false);
    for (int i = 1; i < 50; ++i) input->ContinueLine(0, Px(i * 2.0f, 50), false);
    // Fifty positions are enough to fill the pool to its working size. The 90 that follow must
    // manage with those nodes, or memory would grow with the length of the stroke.
    const size_t made = PointPool::TotalCount();
    for (int i = 50; i < 140; ++i) input->ContinueLine(0, Px(i * 2.0f, 50), false);
    input->EndLine(0, Px(280, 50));
    EXPECT_EQ(PointPool::TotalCount(), made);
    EXPECT_EQ(PointPool::FreeCount(), PointPool::TotalCount()) << "every node went back at the line's end";
}

}  // namespace
}  // namespace kivvo
