// Sizes the drawing camera to the screen and the page, limits its zoom and
// eases it back inside the page after a pan or zoom. A plain record kept by
// the screen input controller (its CameraSize); positions are world units,
// times seconds.
#pragma once

#include "engine/math/Vec.h"
#include "engine/object/Handle.h"
#include "engine/render/Camera.h"
#include "engine/tween/Easing.h"
#include "painting/camera/CameraOrientation.h"

namespace kivvo {

class CanvasController;

// Inset of the camera's viewport, in output pixels.
struct ViewPortOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class CameraSizeHandler {
public:
    CameraOrientation Orientation = CameraOrientation::Horizontal;
    Color BackgroundColor{0.5f, 0.5f, 0.5f, 1};
    Rect ViewPortRect{0, 0, 1, 1};
    kivvo::ViewPortOffset ViewPortOffset;
    // How far the camera may show beyond the page edge, world units.
    Vec2 CanvasMargin{22, 22};
    Handle<CanvasController> canvas;
    Handle<Camera> camera;

    // The eased move: running flag, displacement, start, seconds since start.
    bool enabled = false;
    Vec3 cameraMoveVector{};
    Vec3 startPosition{};
    float easeTime = 0;
    float MovementTime = 0.3f;
    TweenType MovementType = TweenType::EaseInQuad;

    void Init(Camera* cam, CanvasController* canvasController);
    // Local position (0, 0, 0), rotation by Orientation, clear colour, then the viewport.
    void SetupCameraParameters();
    // Fits the half-height to the page and screen, then sets and insets the viewport.
    void SetupCameraViewPort();
    void ResetSize() { SetupCameraViewPort(); }
    // Half-height = s clamped into the zoom limits.
    void SetCameraNewOrthoSize(float s);
    // Starts an eased move that brings the view back inside the page (plus margin).
    void CheckBounds();
    // One frame of the eased move (the screen input controller calls it every frame).
    void Step();
    void ForceDisableMove() { enabled = false; }

    // Zoom limits of SetCameraNewOrthoSize for the current page and aspect.
    float MaxOrthoSize() const;
    float MinOrthoSize() const;
};

}  // namespace kivvo
