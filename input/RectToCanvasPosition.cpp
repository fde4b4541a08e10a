// Drawing camera viewport from a UI rectangle.
#include "input/RectToCanvasPosition.h"

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "painting/camera/ScreenCameraController.h"

namespace kivvo {

// Carries a UI rectangle's screen corners over to the drawing camera as distances from the four
// screen edges. Awake raises the change flag itself, so the first LateUpdate handles the rectangle
// even if it has not moved; after that, work is done only when the flag is up again.
void RectToCanvasPosition::Awake() {
    _rt = gameObject()->GetComponent<RectTransform>();
    _cs = gameObject()->GetComponentInParent<Canvas>();
    if (!_rt) Log::Errorf("RectToCanvasPosition on '{}' needs a RectTransform", gameObject()->name());
    else _rt->hasChanged = true;
}

void RectToCanvasPosition::GetScreenRect(const RectTransform* rt, Vec2& bottomLeft, Vec2& topRight) {
    Vec2 corners[4];
    rt->GetWorldCorners(corners);
    bottomLeft = corners[0];
    topRight = corners[2];
}

void RectToCanvasPosition::LateUpdate() {
    RectTransform* rt = _rt.Get();
    if (!rt || !rt->hasChanged) return;
    rt->hasChanged = false;
    ScreenCameraController* controller = _screenCameraController.Get();
    if (!controller) return;
    Vec2 bl, tr;
    GetScreenRect(rt, bl, tr);
    auto& off = controller->CameraSize.ViewPortOffset;
    // The casts cut to whole pixels: 100.7 on the left becomes 100, and a right corner at 1700.6
    // on a 1920 wide screen leaves 219.4, stored as 219.
    off.left = static_cast<float>(static_cast<int>(bl.x));
    off.bottom = static_cast<float>(static_cast<int>(bl.y));
    off.right = static_cast<float>(static_cast<int>(Screen::width() - tr.x));
    off.top = static_cast<float>(static_cast<int>(Screen::height() - tr.y));
    controller->CameraSize.ResetSize();
}

}  // namespace kivvo
