// Lets a moving scene object draw: while enabled, its position is a line of
// the screen input controller under LineId (the first 20 frames are skipped).
#pragma once

#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace kivvo {

class LineConfig;
class ScreenCameraController;

class DrawingObjectController : public Component {
public:
    int32_t LineId = 0;
    Handle<kivvo::LineConfig> LineConfig;
    Handle<kivvo::ScreenCameraController> ScreenCameraController;
    bool IsEnabled = true;

    void SetStatus(bool status) { IsEnabled = status; }

protected:
    void Update() override;

private:
    bool _previousStatus = false;
};

}  // namespace kivvo
