// Every pointer over the drawing camera hits the camera's own object.
#include "painting/camera/BrushwellRaycaster.h"

#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {

// Reports a single hit on the camera's own object for a pointer inside the camera's pixel
// rectangle. Raycast adds nothing when the camera is missing or inactive, the canvas is missing or
// the pointer lies outside; otherwise it appends to the results and leaves earlier entries in
// place.
Camera* BrushwellRaycaster::eventCamera() const { return gameObject()->GetComponent<Camera>(); }

void BrushwellRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
    Camera* cam = eventCamera();
    CanvasController* canvas = _canvasController.Get();
    if (!cam || !cam->isActiveAndEnabled() || !canvas || !canvas->gameObject()) return;
    if (!cam->pixelRect().Contains(e.position)) return;
    Vec3 canvasPosition = canvas->gameObject()->position();
    _worldPosition = {0, 0, canvasPosition.z};
    RaycastResult r;
    r.gameObject = gameObject();
    r.module = this;
    // Measured between the canvas and camera positions, so it does not depend on where the pointer
    // is.
    r.distance = (canvasPosition - cam->gameObject()->position()).Length();
    r.index = int(results.size());
    r.worldPosition = cam->ScreenToWorldPoint({e.position.x, e.position.y, 0});
    r.worldNormal = {0, 0, -1};
    r.screenPosition = e.position;
    results.push_back(r);
}

}  // namespace kivvo
