// Camera control from a multi-finger gesture.
#include "painting/filters/CameraControllFilter.h"

#include <cmath>

#include "painting/brush/BrushContext.h"
#include "painting/brush/InputController.h"

namespace kivvo {

// Turns the fingers of a line group into camera zoom and pan. When the number of fingers changes,
// their positions and the camera size are captured as a start state; later calls with the same
// number are measured against that state, not against the previous call. Zoom is applied before
// pan, because the pan depends on the new size.
bool CameraControllFilter::FilterBody(BrushContext& c) {
    if (!c.IsFinalAcrossAllTouches() || !c.SourceInputHandler) return false;
    ICameraControl* cam = c.SourceInputHandler->CameraControl();
    if (!cam) return false;

    std::map<int32_t, WSPosition> current;
    for (const auto& [id, ctx] : c.SourceInputHandler->ContextByLineId()) {
        const PointNode* last = ctx->BasePoints.Last();
        const Vec2 world = last ? last->point.Position : Vec2{};
        current[id] = {world, cam->WorldToScreenPoint(world)};
    }

    if (startPositions.size() == current.size()) {
        // Lines 0 and 1 are the two fingers compared; with either missing the zoom waits.
        if (current.size() >= 2 && current.count(0) && current.count(1) && startPositions.count(0) &&
            startPositions.count(1)) {
            const Vec2 dNow = current[1].screenPosition - current[0].screenPosition;
            const Vec2 dStart = startPositions[1].screenPosition - startPositions[0].screenPosition;
            // Absolute spans make the result independent of which finger is left or lower.
            const Vec2 delta{std::fabs(dNow.x) - std::fabs(dStart.x), std::fabs(dNow.y) - std::fabs(dStart.y)};
            if (delta.x != 0 || delta.y != 0) {
                const float aspect = cam->aspect() > 0 ? cam->aspect() : 1.0f;
                // The axis that changed more decides. With aspect 2 and start size 300,
                // startCamSize is (600, 300); a span growing from 100 to 180 in x gives (600 − 80)
                // / 2 = 260, a closer view.
                const float size = std::fabs(delta.y) <= std::fabs(delta.x) ? (startCamSize.x - delta.x) / aspect
                                                                            : startCamSize.y - delta.y;
                cam->SetCameraNewOrthoSize(size);
            }
        }
        Vec2 a{}, b{};
        int common = 0;
        for (const auto& [id, now] : current) {
            auto it = startPositions.find(id);
            if (it == startPositions.end()) continue;
            a += it->second.worldPosition;
            b += now.screenPosition;
            ++common;
        }
        if (common > 0) {
            a = a / static_cast<float>(common);
            b = b / static_cast<float>(common);
            // Must follow the zoom, as it uses the current camera. If the start centre a is (10,
            // 0) and the fingers now lie over (14, 0), the camera moves by (−4, 0).
            const Vec2 w = cam->ScreenToWorldPoint(b);
            cam->MoveCamera(a - w);
        }
    } else {
        startPositions = current;
        cam->ForceDisableMove();
        startCamSize = {cam->aspect() * cam->orthographicSize(), cam->orthographicSize()};
    }
    if (c.IsLastPointInLine) {
        // An empty start state makes the next call with fingers capture afresh.
        startPositions.clear();
        cam->CheckBounds();
    }
    return true;
}

}  // namespace kivvo
