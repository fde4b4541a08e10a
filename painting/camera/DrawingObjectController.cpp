// A moving object that draws a line while it is enabled.
#include "painting/camera/DrawingObjectController.h"

#include "engine/app/Time.h"
#include "engine/object/SceneObject.h"
#include "painting/brush/LineConfig.h"
#include "painting/camera/ScreenCameraController.h"

namespace kivvo {

void DrawingObjectController::Update() {
    // The scene settles (camera fit, page load) during its first 20 frames.
    if (Time::frameCount() <= 19) return;
    kivvo::ScreenCameraController* controller = ScreenCameraController.Get();
    if (!controller) return;
    Vec2 q = gameObject()->position().xy();
    if (IsEnabled && !_previousStatus) controller->BeginLine(LineConfig.Get(), LineId, q, false);
    else if (IsEnabled && _previousStatus) controller->ContinueLine(LineId, q, true);
    else if (!IsEnabled && _previousStatus) controller->EndLine(LineId, q);
    _previousStatus = IsEnabled;
}

}  // namespace kivvo
