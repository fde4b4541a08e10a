// The objects every drawing scene stands on, built in one place: the
// background, the board (frame, mask, dummy board) that drops in, the canvas
// with its drawing camera, the three particle effects, and the interface
// canvas with its left and right control columns. The scene builders add
// their own controls on top (see drawing/common/DrawingControls.h).
//
// Two worlds share the screen. The canvas world has one unit per page pixel
// and is seen by the drawing camera (half-height 567 units over its
// viewport); the board world has 100 pixels per unit and is seen by cameras
// of half-height 5 (STANDARD_CAMERA_SIZE). With both cameras on the same
// viewport, one board unit is 113.4 canvas units, so the board art is drawn at
// 113.4 pixels per unit and lines up with the page. Where the side controls
// leave too little room (tablets, narrow screens) the viewport of these
// cameras is inset at the top and bottom; the background camera always fills
// the screen.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vec.h"

namespace kivvo {

class Camera;
class Canvas;
class CanvasController;
class CanvasGroup;
class IPageConfig;
class ImageRenderer;
class LineConfig;
class ParticleEmitter;
class SceneObject;
class ScreenCameraController;

struct DrawingStageArt {
    std::string Background = "drawing/bg_free.png";
    std::string Frame = "drawing/board_frame.png";
    std::string Mask = "drawing/board_mask.png";
    std::string Dummy = "drawing/board_dummy.png";
    // The cleared page.
    Color Paper = Color::White();
    // The page shown when the scene starts without one chosen in a popup.
    std::shared_ptr<IPageConfig> StartPage;
};

// Where the board stands on this screen.
struct DrawingStageLayout {
    // Canvas units per board unit with both cameras on one viewport.
    static constexpr float CANVAS_UNITS_PER_BOARD_UNIT = 113.4f;
    // The page's place on phones (tablets: midway between the side columns,
    // at the height of TABLET_BOARD_POSITION).
    static constexpr Vec3 PHONE_BOARD_POSITION = {-70, -29, 0};
    // Interface units (screen height 1080) the side columns keep free of the board.
    static constexpr float LEFT_RESERVE = 310;
    static constexpr float RIGHT_RESERVE_PHONE = 450;
    static constexpr float RIGHT_RESERVE_TABLET = 305;
    // Tablets keep a band this high free below the board for the size and history rows.
    static constexpr float BOTTOM_RESERVE_TABLET = 190;

    bool Tablet = false;
    Vec3 CanvasPosition{};
    // Top and bottom inset of the board cameras' viewport, screen pixels.
    float ViewportInset = 0;

    static DrawingStageLayout Compute(int screenWidth, int screenHeight);
    // The same for a given arrangement and page place.
    static DrawingStageLayout Compute(int screenWidth, int screenHeight, bool tablet, Vec3 canvasPosition);
    // The board-world position that shows over canvas-world `p`.
    static Vec3 BoardPoint(Vec3 canvasPoint, float z);
};

struct DrawingStage {
    DrawingStageLayout Layout;
    LineConfig* Line = nullptr;
    CanvasController* Canvas = nullptr;
    // Shows the page picture (the back layer) on the board.
    ImageRenderer* Display = nullptr;
    ScreenCameraController* ScreenInput = nullptr;
    Camera* DrawingCamera = nullptr;
    Camera* BGCamera = nullptr;     // the background, whole screen
    Camera* BoardCamera = nullptr;  // mask and dummy board, behind the page
    Camera* FrontCamera = nullptr;  // frame, effects and the mascot, over the page
    SceneObject* BG = nullptr;
    SceneObject* BoardParent = nullptr;
    SceneObject* BoardFrame = nullptr;
    SceneObject* Mask = nullptr;
    SceneObject* DummyBoard = nullptr;
    ParticleEmitter* PaintEffect = nullptr;
    ParticleEmitter* EraseEffect = nullptr;
    ParticleEmitter* StampEffect = nullptr;
    kivvo::Canvas* Ui = nullptr;
    CanvasGroup* UiGroup = nullptr;
    // Interface roots: the whole screen, and columns pinned to the left and right edges.
    SceneObject* UiRoot = nullptr;
    SceneObject* Left = nullptr;
    SceneObject* Right = nullptr;
};

// Object layers of the two worlds (defined on first use).
namespace DrawingLayers {
int Background();
int Board();
int BoardFront();
}  // namespace DrawingLayers

// Builds the stage in the active scene for the current screen.
DrawingStage BuildDrawingStage(const DrawingStageArt& art);

}  // namespace kivvo
