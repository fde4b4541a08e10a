// The drawing camera's viewport follows a rectangle of the interface.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"
#include "input/RectToCanvasPosition.h"
#include "painting/camera/ScreenCameraController.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

class RectToCanvasPositionTest : public test::EngineTest {};

TEST_F(RectToCanvasPositionTest, ViewportInsetFollowsTheRectangleWhenItChanges) {
    LogCapture quiet;  // the camera has no canvas here; it says so
    SceneObject* camObject = SceneObject::Create("Drawing camera");
    camObject->localPosition = {0, 0, -10};
    auto* cam = camObject->AddComponent<Camera>();
    auto* controller = camObject->AddComponent<ScreenCameraController>();

    Canvas* ui = ui::CreateCanvas("UI");
    SceneObject* area = ui::CreateUIObject("Drawing area", ui->gameObject());
    auto* rt = area->GetComponent<RectTransform>();
    rt->Stretch();
    rt->sizeDelta = {-400, -200};  // 200 in from left and right, 100 from top and bottom
    auto* follow = area->AddConfigured<RectToCanvasPosition>(
        [&](RectToCanvasPosition& r) { r._screenCameraController = controller; });
    (void)follow;
    Step();

    const auto& off = controller->CameraSize.ViewPortOffset;
    EXPECT_EQ(off.left, 200);
    EXPECT_EQ(off.right, 200);
    EXPECT_EQ(off.top, 100);
    EXPECT_EQ(off.bottom, 100);
    Rect px = cam->pixelRect();
    EXPECT_NEAR(px.x, 200, 0.01f);
    EXPECT_NEAR(px.y, 100, 0.01f);
    EXPECT_NEAR(px.width, 1520, 0.01f);
    EXPECT_NEAR(px.height, 880, 0.01f);

    // Unchanged rectangle: the camera is left as it is.
    cam->rect = {0, 0, 1, 1};
    Step();
    EXPECT_NEAR(cam->pixelRect().width, 1920, 0.01f);

    rt->SetAnchoredPosition({100.5f, 0});  // moved: offsets are truncated to whole pixels
    Step(2);
    EXPECT_EQ(off.left, 300);
    EXPECT_EQ(off.right, 99);
    EXPECT_NEAR(cam->pixelRect().x, 300, 0.01f);
}

}  // namespace
}  // namespace kivvo
