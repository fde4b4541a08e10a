// Drawing camera fit, zoom limits and the eased move back inside the page.
#include "painting/camera/CameraSizeHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {
namespace {

// The landscape fit shows 1134 world units of height whatever the page.
constexpr float LANDSCAPE_HALF_HEIGHT = 567.0f;

// Works on the camera's half-height and position. Init stores the handles and applies the first
// fit, after which SetCameraNewOrthoSize clamps each zoom request to limits derived from the
// current page and aspect. CheckBounds only computes a target and stores the start and
// displacement; Step then plays that move one frame at a time until the enabled flag drops.
Vec2 PageSize(const CanvasController* canvas) {
    if (!canvas) return {};
    return {float(canvas->Width()), float(canvas->Height())};
}

float SafeAspect(const Camera* cam) {
    // A zero, negative or non-finite aspect would spoil the divisions by it in the fit and the
    // limits, so 1 is used instead.
    float a = cam ? cam->aspect() : 1.0f;
    return a > 0 && std::isfinite(a) ? a : 1.0f;
}

}  // namespace

void CameraSizeHandler::Init(Camera* cam, CanvasController* canvasController) {
    camera = cam;
    canvas = canvasController;
    SetupCameraParameters();
}

void CameraSizeHandler::SetupCameraParameters() {
    Camera* cam = camera.Get();
    if (!cam) {
        Log::Error("CameraSizeHandler: no camera to set up");
        return;
    }
    SceneObject* o = cam->gameObject();
    o->localPosition = {0, 0, 0};
    cam->ResetAspect();
    o->localRotation = CameraRotationDegrees(Orientation);
    cam->backgroundColor = BackgroundColor;
    cam->clearFlags = CameraClearFlags::SolidColor;
    SetupCameraViewPort();
}

void CameraSizeHandler::SetupCameraViewPort() {
    Camera* cam = camera.Get();
    if (!cam) return;
    Vec2 page = PageSize(canvas.Get());
    float aspect = SafeAspect(cam);
    float half;
    // The orthographic size is half the view's height, so fitting the page width means dividing by
    // the aspect: a page 1000 wide at aspect 0.5 needs a half-height of 1000. With the camera
    // rolled by 90 degrees its height runs along the page's width, so half the width is enough.
    if (IsHorizontal(Orientation))
        half = aspect > 1.0f ? LANDSCAPE_HALF_HEIGHT : page.x / aspect * 0.5f;
    else
        half = page.x * 0.5f;
    // A canvas without a page yet would give 0; keep the camera usable.
    if (half > 0 && std::isfinite(half)) cam->orthographicSize = half;

    // Assigned before the pixel rectangle is read, so the insets start from the full viewport and
    // do not add up over repeated calls.
    cam->rect = ViewPortRect;
    Rect px = cam->pixelRect();
    px.x += ViewPortOffset.left;
    px.y += ViewPortOffset.bottom;
    // Keeps at least one pixel when the insets are larger than the viewport.
    px.width = std::max(1.0f, px.width - (ViewPortOffset.left + ViewPortOffset.right));
    px.height = std::max(1.0f, px.height - (ViewPortOffset.top + ViewPortOffset.bottom));
    cam->SetPixelRect(px);
}

float CameraSizeHandler::MaxOrthoSize() const {
    Vec2 page = PageSize(canvas.Get());
    float aspect = SafeAspect(camera.Get());
    float base = page.x;
    if (IsHorizontal(Orientation)) base = aspect > 1.0f ? page.y : page.x / aspect;
    return base * 0.5f;
}

float CameraSizeHandler::MinOrthoSize() const {
    const CanvasController* c = canvas.Get();
    float percent = c ? c->CamMaxZoomInPercent : 500.0f;
    // Below 100 % the limits would cross (and 0 would divide by zero): no zoom-in then.
    if (!(percent >= 100.0f)) percent = 100.0f;
    // With a maximum of 600, 500 percent gives a minimum of 120, while 100 percent gives 600 and
    // leaves a single allowed size.
    return MaxOrthoSize() / (percent / 100.0f);
}

void CameraSizeHandler::SetCameraNewOrthoSize(float s) {
    Camera* cam = camera.Get();
    if (!cam) return;
    float mx = MaxOrthoSize(), mn = MinOrthoSize();
    if (!(mx > 0)) return;  // no page yet
    // Clamping would let a NaN through, because every comparison with it is false.
    if (!std::isfinite(s)) s = mx;
    cam->orthographicSize = std::clamp(s, mn, mx);
}

void CameraSizeHandler::CheckBounds() {
    Camera* cam = camera.Get();
    const CanvasController* c = canvas.Get();
    if (!cam || !c || !c->gameObject()) return;
    Vec3 K = c->gameObject()->position();
    Vec2 page = PageSize(c);
    float W = page.x, H = page.y;
    Vec2 m = CanvasMargin;
    float o = cam->orthographicSize;
    float a = SafeAspect(cam);
    Vec3 P = cam->gameObject()->position();

    // Limits for the camera's centre: the page edge plus the margin, less half the view. With the
    // canvas at 0, a page 1000 high, a margin of 22 and o = 300, top is 222 and bottom is -222.
    float top = K.y + H / 2 + m.y - o;
    float bottom = K.y - H / 2 - m.y + o;
    float left = K.x - W / 2 - m.x + o * a;
    float right = K.x + W / 2 + m.x - o * a;

    // On an axis where the view covers the whole page, the target is the page centre instead of
    // the camera's present position.
    float ty = o >= H / 2 ? K.y : P.y;
    float tx = W / 2 <= o * a ? K.x : P.x;
    // The limits swap places when the view exceeds the page plus its margins (o = 600 above gives
    // top -78 and bottom 78), and std::clamp needs the lower bound first.
    tx = std::clamp(tx, std::min(left, right), std::max(left, right));
    ty = std::clamp(ty, std::min(bottom, top), std::max(bottom, top));

    startPosition = P;
    cameraMoveVector = Vec3{tx, ty, P.z} - P;
    easeTime = 0;
    // A zero displacement starts nothing, and it also stops a move that was still running.
    enabled = cameraMoveVector.x != 0 || cameraMoveVector.y != 0 || cameraMoveVector.z != 0;
}

void CameraSizeHandler::Step() {
    if (!enabled) return;
    Camera* cam = camera.Get();
    if (!cam) {
        enabled = false;
        return;
    }
    Vec3 p;
    // Time advances after the camera is placed, so the first step is evaluated at 0. The first
    // step past MovementTime skips the easing and lands on the exact target, then ends the move.
    if (easeTime <= MovementTime) {
        p = Easing::Ease(MovementType, easeTime, startPosition, cameraMoveVector, MovementTime);
    } else {
        enabled = false;
        p = startPosition + cameraMoveVector;
    }
    cam->gameObject()->SetPosition(p);
    easeTime += Time::deltaTime();
}

}  // namespace kivvo
