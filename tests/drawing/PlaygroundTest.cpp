// The playground scene: one finger paints, two fingers zoom without painting,
// and the view eases back inside the page afterwards.
#include <optional>

#include <gtest/gtest.h>

#include "app/scenes/Playground.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "painting/camera/ScreenCameraController.h"
#include "painting/canvas/CanvasController.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

using test::FingerDown;
using test::FingerMove;
using test::FingerUp;

// Sends finger events to the real playground scene, one frame at a time, and judges the result by
// the picture's pixels, the camera and the undo history. SetUp loads the scene and finds its
// controller, from which the canvas and camera are taken. Window points are converted through the
// live camera, so a pixel check stays meaningful after zooming or panning. A second test changes
// the window size and reads the layout again.
class PlaygroundTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1920, 1080);
        // Held in an optional so that the hooks start before the scene loads and TearDown can end
        // them ahead of the base class.
        m_Hooks.emplace();
        RegisterPlaygroundScene();
        ASSERT_TRUE(World::LoadSceneNow(std::string(PLAYGROUND_SCENE)));
        Step(2);
        controller = World::FindObjectOfType<ScreenCameraController>();
        ASSERT_NE(controller, nullptr);
        canvas = controller->Canvas.Get();
        camera = controller->Camera();
        ASSERT_TRUE(canvas && camera);
    }
    void TearDown() override {
        m_Hooks.reset();
        EngineTest::TearDown();
    }

    // The picture's pixel under a window pixel (the camera may have moved).
    Rgba8 PictureAt(float x, float y) const {
        // Window y runs down and the camera's screen y runs up, hence 1080 - y. This holds just
        // while the window is 1080 high.
        Vec3 w = camera->ScreenToWorldPoint({x, 1080 - y, 0});
        Vec3 k = canvas->gameObject()->position();
        // One world unit is one picture pixel, and the canvas position is its centre. A point at
        // that centre gives half the width and half the height. The point must lie on the page,
        // since nothing here clamps the result.
        int px = int(w.x - k.x + canvas->Width() / 2.0f), py = int(w.y - k.y + canvas->Height() / 2.0f);
        return canvas->BackLayerController()->RenderTexture().image.At(px, py);
    }
    static bool IsBlank(Rgba8 c) { return c.r == 255 && c.g == 255 && c.b == 255; }

    std::optional<test::InputHooks> m_Hooks;
    ScreenCameraController* controller = nullptr;
    CanvasController* canvas = nullptr;
    Camera* camera = nullptr;
};

TEST_F(PlaygroundTest, OneFingerPaintsTwoFingersZoomAndThePageComesBack) {
    ASSERT_TRUE(IsBlank(PictureAt(900, 500)));
    FingerDown(0, 700, 500);
    Step();
    for (float x = 720; x <= 1100; x += 20) {
        FingerMove(0, x, 500);
        Step();
    }
    FingerUp(0, 1100, 500);
    Step();
    EXPECT_FALSE(IsBlank(PictureAt(900, 500))) << "one finger paints";

    // Taken after the first stroke, so that the stroke's own undo step is not counted against the
    // two-finger gesture.
    const size_t history = canvas->UndoManager()->HistoryCount();
    const float before = camera->orthographicSize;
    // Both fingers land before the next frame, so the scene never sees the first one alone.
    FingerDown(0, 860, 750);
    FingerDown(1, 1060, 750);
    Step();
    // The gap grows from 200 to 500 pixels (710 to 1210) while the midpoint stays at 960, so this
    // is zoom without sideways pan.
    for (int i = 1; i <= 10; ++i) {
        FingerMove(0, 860 - 15.0f * i, 750);
        FingerMove(1, 1060 + 15.0f * i, 750);
        Step();
    }
    EXPECT_LT(camera->orthographicSize, before - 50) << "spreading the fingers zooms in";
    EXPECT_TRUE(IsBlank(PictureAt(750, 750))) << "fingers that zoom do not paint";
    EXPECT_TRUE(IsBlank(PictureAt(1150, 750)));
    // Pan the page away with both fingers, lift, and it eases back.
    for (int i = 1; i <= 10; ++i) {
        // The gap stays at 500 while both fingers move 600 pixels left, ending at 110 and 610.
        // That is pan without zoom, and it pushes the view beyond the page's right edge.
        FingerMove(0, 710 - 60.0f * i, 750);
        FingerMove(1, 1210 - 60.0f * i, 750);
        Step();
    }
    FingerUp(0, 110, 750);
    FingerUp(1, 610, 750);
    Step();
    EXPECT_EQ(canvas->UndoManager()->HistoryCount(), history) << "fingers that only zoomed leave no undo step";
    StepSeconds(0.5f);
    const float o = camera->orthographicSize, a = camera->aspect();
    // The orthographic size is half the view's height, so o * a is half its width. The camera's
    // furthest centre is the page's right edge plus the margin, less that half width. With o = 300
    // on a 1920 × 1080 window, the half width is about 533.
    const float maxX = canvas->Width() / 2.0f + controller->CameraSize.CanvasMargin.x - o * a;
    EXPECT_LE(camera->gameObject()->position().x, maxX + 0.01f);
    // Together with the upper bound this shows that the view stopped at the edge and did not jump
    // back to the page's centre.
    EXPECT_GT(camera->gameObject()->position().x, maxX - 1) << "eased back to the page's right edge";

    // One finger paints again afterwards.
    FingerDown(0, 900, 300);
    Step();
    FingerMove(0, 1000, 300);
    Step();
    FingerUp(0, 1000, 300);
    Step();
    // The finger was reported at 900 and 1000 but not at 950, so the stroke has to be filled in
    // between events.
    EXPECT_FALSE(IsBlank(PictureAt(950, 300)));
}

TEST_F(PlaygroundTest, ANewWindowShapeLaysTheSlidersAndTheCameraOutAgain) {
    // Looks at the direct children of each canvas. A missing name records a failure and returns a
    // zero point, so the test carries on to its other checks.
    auto sliderAt = [](const char* name) {
        for (Canvas* c : Canvas::All())
            for (auto& child : c->gameObject()->children())
                if (child->name() == name) return child->GetComponent<RectTransform>()->anchoredPosition();
        ADD_FAILURE() << "no " << name;
        return Vec2{};
    };
    EXPECT_EQ(sliderAt("Spacing slider"), Vec2(540, -70)) << "one row on a wide screen";
    // A portrait window: two rows, and the whole page's width in view.
    Screen::SetSize(1000, 1400);
    Step();
    EXPECT_EQ(sliderAt("Spacing slider"), Vec2(200, -180));
    EXPECT_EQ(sliderAt("Alpha slider"), Vec2(-200, -70));
    Rect view = camera->VisibleWorldRect();
    EXPECT_GE(view.width + 0.5f, float(canvas->Width())) << "the page fits the narrow window";
    // Going back to the first size must give the first position again, so the layout depends on
    // the current window and not on earlier ones.
    Screen::SetSize(1920, 1080);
    Step();
    EXPECT_EQ(sliderAt("Spacing slider"), Vec2(540, -70));
}

}  // namespace
}  // namespace kivvo
