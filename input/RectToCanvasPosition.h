// Keeps the drawing camera's viewport on a rectangle of the user interface:
// whenever the rectangle changes, its screen corners become the camera-size
// handler's viewport offsets and the camera is resized.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kivvo {

class ScreenCameraController;
class Camera;

class RectToCanvasPosition : public Component {
public:
    Handle<ScreenCameraController> _screenCameraController;

    // Screen pixels of the rectangle's bottom-left and top-right corners (the
    // canvas is a screen overlay, so its world space is the screen).
    static void GetScreenRect(const RectTransform* rectTransform, Vec2& bottomLeft, Vec2& topRight);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Handle<RectTransform> _rt;
    Handle<Canvas> _cs;
};

}  // namespace kivvo
