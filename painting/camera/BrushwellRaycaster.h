// Hit tester on the drawing camera: every pointer over the camera hits its own
// object, so the screen input controller there receives every pointer event.
#pragma once

#include "engine/object/Handle.h"
#include "engine/ui/EventSystem.h"

namespace kivvo {

class CanvasController;

class BrushwellRaycaster : public BaseRaycaster {
public:
    Handle<CanvasController> _canvasController;

    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;

private:
    Vec3 _worldPosition{};
};

}  // namespace kivvo
