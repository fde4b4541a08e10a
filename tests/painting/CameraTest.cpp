// The drawing camera: fit to page and screen, zoom limits, the eased move
// back inside the page, pointer input into lines, wheel and pinch zoom.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/render/ImageRenderer.h"
#include "painting/filters/MeshUtil.h"
#include "painting/raster/CommandBuffer.h"
#include "painting/camera/DrawingObjectController.h"
#include "painting/filters/CameraControllFilter.h"
#include "tests/painting/CameraFixture.h"

namespace kivvo {
namespace {

using test::FingerDown;
using test::FingerMove;
using test::FingerUp;

// Drives the drawing camera through simulated frames and checks what it leaves behind: its size
// and position, the points a stroke hands to the recording filter, the undo history and the
// preview image. Build opens every test except the one about missing references, because it
// creates the shared scene objects and runs the step in which the controller fits the camera.
// Finger and wheel calls are followed by a Step, and the checks read the result of that frame.
// Tests that reason in window pixels call UnitScale after Build, so that the fit cannot replace
// its scale.
class CameraTest : public test::DrawingSceneTest {};

// One screen and roll with the two sizes expected from it. They are separate because the fit is
// not held to the zoom-out limit: on the landscape phone it gives 567 while the limit is 465.
struct FitCase {
    const char* what;
    int screenW, screenH;
    CameraOrientation orientation;
    float halfHeight;  // after the fit
    float maxHalf;     // zoom-out limit; the zoom-in limit is a fifth of it
};

// The limit is the larger of the half-heights needed to show the page's full height and its full
// width. At 1920 × 1080 the height needs 465 and the width 1322 / 1.778 / 2 ≈ 372, so 465 wins; at
// aspect 0.75 the width needs about 881 and wins. Rolled by 90 degrees, the page width lies along
// the screen height, giving 661.
TEST_F(CameraTest, HalfHeightAndZoomLimitsFollowScreenAndOrientation) {
    const float W = PAGE_W, H = PAGE_H;
    const FitCase cases[] = {
        {"landscape phone", 1920, 1080, CameraOrientation::Horizontal, 567.0f, H * 0.5f},
        {"portrait, aspect 0.75", 810, 1080, CameraOrientation::Horizontal, W / 0.75f * 0.5f, W / 0.75f * 0.5f},
        {"landscape, rolled 90", 1920, 1080, CameraOrientation::Vertical90, W * 0.5f, W * 0.5f},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Build makes a whole new scene on each pass, so the previous one is cleared first. The
        // screen size must be set before Build, since the fit happens inside it.
        World::Reset();
        Screen::SetSize(c.screenW, c.screenH);
        Build(nullptr, {PAGE_W, PAGE_H}, c.orientation);
        EXPECT_NEAR(camera->orthographicSize, c.halfHeight, 1e-3f);
        EXPECT_FLOAT_EQ(camera->gameObject()->localRotation, CameraRotationDegrees(c.orientation));
        // Requests far outside the range land on the limits: 465 and 465 / 5 = 93 in the first
        // case.
        controller->CameraSize.SetCameraNewOrthoSize(1e6f);
        EXPECT_NEAR(camera->orthographicSize, c.maxHalf, 1e-3f);
        controller->CameraSize.SetCameraNewOrthoSize(1.0f);
        EXPECT_NEAR(camera->orthographicSize, c.maxHalf / 5.0f, 1e-3f);
    }
}

TEST_F(CameraTest, ViewportOffsetsInsetThePixelRectangle) {
    Build();
    // The first and fourth offsets become the rectangle's x and y. The width loses the first two,
    // 100 + 20, and the height the last two, 30 + 40.
    controller->CameraSize.ViewPortOffset = {100, 20, 30, 40};
    controller->CameraSize.ResetSize();
    Rect px = camera->pixelRect();
    EXPECT_NEAR(px.x, 100, 1e-3f);
    EXPECT_NEAR(px.y, 40, 1e-3f);
    EXPECT_NEAR(px.width, 1920 - 120, 1e-3f);
    EXPECT_NEAR(px.height, 1080 - 70, 1e-3f);
}

TEST_F(CameraTest, EasedMoveBringsThePageBackWithEaseInQuad) {
    Build();
    CameraSizeHandler& size = controller->CameraSize;
    // Zoomed out (the whole page height shows): the target is the page centre.
    camera->gameObject()->SetPosition({300, 200, 0});
    // CheckBounds only starts the move; the frames that follow carry it out, and enabled stays
    // true until it is finished.
    size.CheckBounds();
    ASSERT_TRUE(size.enabled);
    Step(10);  // eased at t = 9/60 s = half of the 0.3 s move: a quarter of the way
    EXPECT_NEAR(camera->gameObject()->position().x, 225, 1e-2f);
    EXPECT_NEAR(camera->gameObject()->position().y, 150, 1e-2f);
    StepSeconds(0.3f);
    EXPECT_FALSE(size.enabled);
    // The comparison is exact because the finished move must land on its target, not merely near
    // it.
    EXPECT_EQ(camera->gameObject()->position().xy(), Vec2(0, 0));

    // Zoomed in at half-height 200: x stops at the page edge plus the 22 margin.
    size.SetCameraNewOrthoSize(200);
    camera->gameObject()->SetPosition({1000, 0, 0});
    size.CheckBounds();
    StepSeconds(0.4f);
    // The aspect is 16/9, so the half-width is about 355.6 and the camera stops at 661 + 22 −
    // 355.6 ≈ 327.4.
    const float halfWidth = 200 * camera->aspect();
    EXPECT_NEAR(camera->gameObject()->position().x, PAGE_W / 2.0f + 22 - halfWidth, 1e-2f);
    EXPECT_NEAR(camera->gameObject()->position().y, 0, 1e-3f);

    // A move stopped by hand stays where it is.
    camera->gameObject()->SetPosition({-1000, 0, 0});
    size.CheckBounds();
    Step(3);
    size.ForceDisableMove();
    Vec3 held = camera->gameObject()->position();
    // Thirty frames are half a second, longer than the whole 0.3 s move, so a move that was still
    // running would show.
    Step(30);
    EXPECT_EQ(camera->gameObject()->position().x, held.x);
}

// The bounds come from the three marker objects made by Build. Both axes are half-open: −480 ≤ x <
// 480 and −270 ≤ y < 270.
TEST_F(CameraTest, InputRectangleIncludesLowerAndLeftEdgesOnly) {
    Build();
    struct Case {
        Vec3 p;
        bool inside;
    } cases[] = {
        {{-480, 0, 0}, true},    // left edge
        {{0, -270, 0}, true},    // bottom edge
        {{-480, -270, 7}, true}, // corner; z is ignored
        {{480, 0, 0}, false},    // right edge
        {{0, 270, 0}, false},    // top edge
        {{479.9f, 269.9f, 0}, true},
        {{-480.1f, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas->IsWithinInputRect(c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST_F(CameraTest, PressOutsideTheRectangleDrawsNothingEvenWhenDraggedInside) {
    Build();
    UnitScale();
    test::EventCounter<StartDrawingLine> started;
    const size_t history = History();
    FingerDown(0, 200, 540);  // world x −760: left of the rectangle
    Step();
    // The drag runs from world x −660 to 0 and crosses the left edge at pixel 480, so many of its
    // positions are valid drawing points. It is the press that decides whether a finger draws.
    for (float x = 300; x <= 960; x += 60) {
        FingerMove(0, x, 540);
        Step();
    }
    FingerUp(0, 960, 540);
    Step();
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(started.count, 0);
    EXPECT_EQ(History(), history);
    EXPECT_EQ(controller->ActiveDragCount(), 0u);
}

// The rectangle matters for the press alone; once a line has begun, later points are taken
// wherever they fall.
TEST_F(CameraTest, StrokeFollowsTheFingerAndEndsAtTheLiftPointOutside) {
    Build();
    UnitScale();
    test::EventCounter<EndDrawingLine> ended;
    const size_t history = History();
    FingerDown(0, 960, 540);
    Step();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].first);
    EXPECT_EQ(points[0].position, WorldOf(960, 540));
    FingerMove(0, 1200, 500);
    Step();
    EXPECT_EQ(points.back().position, WorldOf(1200, 500));
    FingerMove(0, 1800, 500);  // beyond the rectangle: still part of the line
    Step();
    // The lift is at a place no move reported, world (890, 440), so the last point can only have
    // come from the lift itself.
    FingerUp(0, 1850, 100);
    Step();
    ASSERT_TRUE(points.back().last);
    EXPECT_EQ(points.back().position, WorldOf(1850, 100));
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(History(), history + 1);
    EXPECT_TRUE(controller->ContextByLineId().empty());
}

// Each finger has its own line context, but the start event, the end event and the undo step
// belong to the group: they happen once, from the first press to the last lift.
TEST_F(CameraTest, TwoFingersMakeOneUndoStepAndEachLiftWakesTheInterface) {
    Build();
    UnitScale();
    test::EventCounter<StartDrawingLine> started;
    test::EventCounter<EndDrawingLine> ended;
    const size_t history = History();

    FingerDown(0, 800, 540);
    Step();
    EXPECT_FALSE(uiRaycaster->enabled()) << "interface must not react while a finger draws";
    FingerDown(1, 1100, 540);
    Step();
    EXPECT_EQ(controller->ContextByLineId().size(), 2u);
    FingerMove(0, 820, 560);
    FingerMove(1, 1120, 560);
    Step();
    FingerUp(0, 820, 560);
    Step();
    EXPECT_TRUE(uiRaycaster->enabled()) << "one lift switches the interface on again";
    EXPECT_EQ(controller->ContextByLineId().size(), 1u);
    EXPECT_EQ(History(), history) << "the undo step waits for the last finger";
    FingerUp(1, 1120, 560);
    Step();
    EXPECT_EQ(History(), history + 1);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(ended.count, 1);
}

TEST_F(CameraTest, WheelZoomsInsideTheCameraAndIsClamped) {
    Build();
    controller->ZoomOnMouseScroll = true;
    controller->CameraSize.SetCameraNewOrthoSize(400);
    test::PushWheel(1);  // 0.1 of the wheel axis per notch: 10 world units
    Step();
    EXPECT_NEAR(camera->orthographicSize, 390, 1e-3f);
    // Unclamped this would be 390 + 1000 = 1390; the zoom-out limit holds it at 465.
    test::PushWheel(-100);
    Step();
    EXPECT_NEAR(camera->orthographicSize, PAGE_H * 0.5f, 1e-3f);

    controller->ZoomOnMouseScroll = false;
    // With zooming on, three notches would bring the size down to 435, so an unchanged 465 shows
    // the wheel is ignored.
    test::PushWheel(3);
    Step();
    EXPECT_NEAR(camera->orthographicSize, PAGE_H * 0.5f, 1e-3f);
}

TEST_F(CameraTest, PinchZoomsByFingerSpreadAndEasesBackInsideThePage) {
    // The camera filter becomes the brush's start filter and hands on to the recorder, so touches
    // go through the same line input as drawing.
    Build(std::make_unique<CameraControllFilter>());
    controller->CameraSize.SetCameraNewOrthoSize(400);
    FingerDown(0, 860, 540);
    Step();
    FingerDown(1, 1060, 540);
    Step();
    // 100 pixels more spread along x: the half-height shrinks by 100 / aspect
    // (to within the sixteenth of a page pixel input positions are snapped to).
    FingerMove(0, 810, 540);
    // The spread grows from 200 to 300 pixels about the same midpoint, 960. With aspect 16/9 the
    // half-height goes from 400 to 400 − 56.25 = 343.75.
    FingerMove(1, 1110, 540);
    Step();
    EXPECT_NEAR(camera->orthographicSize, 400 - 100 / camera->aspect(), 0.1f);
    // Fingers still: the zoom holds.
    Step(5);
    EXPECT_NEAR(camera->orthographicSize, 400 - 100 / camera->aspect(), 0.1f);

    // Pan far off the page with both fingers, lift, and the camera eases back.
    for (int i = 1; i <= 10; ++i) {
        // Both fingers shift by the same 40 pixels a frame, so the spread stays at 300 and the
        // movement is a pure pan.
        FingerMove(0, 810 - 40.0f * i, 540);
        FingerMove(1, 1110 - 40.0f * i, 540);
        Step();
    }
    // The world point first touched stays under the fingers: 400 pixels of pan.
    const float unitsPerPixel = 2 * camera->orthographicSize / 1080;
    // The camera moves right as the fingers go left, by 400 × 0.637 ≈ 255 units. That is past the
    // page limit of about 72, so the bounds are not applied while the fingers are down.
    EXPECT_NEAR(camera->gameObject()->position().x, 400 * unitsPerPixel, 0.5f);
    FingerUp(0, 410, 540);
    FingerUp(1, 710, 540);
    Step();
    StepSeconds(0.5f);
    const float o = camera->orthographicSize, a = camera->aspect();
    EXPECT_LE(camera->gameObject()->position().x, PAGE_W / 2.0f + 22 - o * a + 1e-2f);
}

// The list stays attached to the camera between frames, so commands left in it would be drawn
// again.
TEST_F(CameraTest, PreviewListIsEmptiedAtTheEndOfEveryFrame) {
    Build();
    ASSERT_TRUE(controller->commandBuffer());
    ASSERT_EQ(camera->commandLists().size(), 1u);
    controller->commandBuffer()->DrawCustom([](const RenderContext&) {});
    EXPECT_EQ(controller->commandBuffer()->size(), 1u);
    Step();
    EXPECT_EQ(controller->commandBuffer()->size(), 0u);
}

// A preview is shown for its frame only, over the picture and never in it.
TEST_F(CameraTest, PreviewSwatchesShowForOneFrameAndLeaveThePictureAlone) {
    Build();
    SceneObject* previewObject = canvas->gameObject()->Find("BrushPreview");
    ASSERT_NE(previewObject, nullptr);
    auto* display = previewObject->GetComponent<ImageRenderer>();
    ASSERT_NE(display, nullptr);
    // The picture is held by reference and the pixel by value, so the later comparison sees any
    // paint that reached the page.
    const Image& picture = canvas->BackLayerController()->RenderTexture().image;
    const Rgba8 before = picture.At(PAGE_W / 2 + 100, PAGE_H / 2 + 50);

    SwatchMesh mesh = MeshUtil::CreatePlaneMesh(20, 20);
    MeshUtil::ChangeMeshColor(mesh, {1, 0, 0, 1});
    Material material;
    // A swatch centred on world (100, 50): drawn in the frame's late update.
    struct Hook {
        int id;
        // The callback refers to the local mesh and material. The hook is declared after them and
        // so destroyed before them, which removes the callback in time even when an assertion
        // leaves the test early.
        ~Hook() { App::RemoveHook(id); }
    } hook{App::AddHook(FramePhase::PointerEvents, [&] {
        if (Time::frameCount() == 5) PreviewLayer::Add(mesh, Affine2::TRS({100, 50}, 0, {1, 1}), material);
    })};
    // Build has already run one step, so these four bring the test to just before the frame in
    // which the swatch is added.
    Step(4);
    EXPECT_EQ(display->color.a, 0.0f) << "nothing previewed: nothing shown";
    Step();
    EXPECT_EQ(display->color.a, 1.0f);
    EXPECT_NEAR(previewObject->localPosition.x, 100, 1.0f);
    EXPECT_NEAR(previewObject->localPosition.y, 50, 1.0f);
    ASSERT_NE(display->source(), nullptr);
    EXPECT_NEAR(display->source()->width(), 20, 2);
    // World (100, 50) is measured from the page centre, which is pixel (661, 465), so the swatch
    // centre is at pixel (761, 515).
    EXPECT_EQ(controller->PreviewImage().At(PAGE_W / 2 + 100, PAGE_H / 2 + 50).a, 255);
    EXPECT_EQ(picture.At(PAGE_W / 2 + 100, PAGE_H / 2 + 50), before) << "a preview never paints";
    Step();
    EXPECT_EQ(display->color.a, 0.0f) << "gone the next frame";
    EXPECT_EQ(controller->PreviewImage().At(PAGE_W / 2 + 100, PAGE_H / 2 + 50).a, 0);
}

TEST_F(CameraTest, MissingCanvasOrCameraIsLogged) {
    LogCapture log;
    SceneObject* o = SceneObject::Create("NoCamera");
    // The object has neither a Camera nor a Canvas link, and both messages must appear after a
    // single step.
    o->AddComponent<ScreenCameraController>();
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "you have to provide link to the Canvas for this component"));
    EXPECT_TRUE(log.Contains("you have to add camera component to this object"));
}

TEST_F(CameraTest, DrawingObjectDrawsWhileEnabledAfterTheFirstTwentyFrames) {
    Build();
    SceneObject* pen = SceneObject::Create("Pen");
    auto* drawer = pen->AddComponent<DrawingObjectController>();
    drawer->LineId = 7;
    drawer->LineConfig = config;
    drawer->ScreenCameraController = controller;
    // The checks stand on either side of the twenty-frame wait: nothing after 15 steps, a line
    // with id 7 after 25.
    Step(15);
    EXPECT_TRUE(points.empty());
    Step(10);
    EXPECT_EQ(controller->ContextByLineId().count(7), 1u);
    pen->localPosition = {50, 60, 0};
    Step();
    EXPECT_EQ(points.back().position, Vec2(50, 60));
    drawer->SetStatus(false);
    // The pen moves after being switched off, and the line still ends at the new place: the ending
    // happens in the next step, not inside SetStatus.
    pen->localPosition = {70, 80, 0};
    Step();
    EXPECT_TRUE(points.back().last);
    EXPECT_EQ(points.back().position, Vec2(70, 80));
    EXPECT_TRUE(controller->ContextByLineId().empty());
}

}  // namespace
}  // namespace kivvo
