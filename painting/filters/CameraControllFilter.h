// Pinch zoom and pan of the drawing camera from the fingers of a line group.
#pragma once

#include <map>

#include "painting/filters/IFilter.h"

namespace kivvo {

class CameraControllFilter : public FilterWithNextNode {
public:
    struct WSPosition {
        Vec2 worldPosition{};
        Vec2 screenPosition{};
    };
    // Node state: captured when the number of fingers changes.
    std::map<int32_t, WSPosition> startPositions;
    Vec2 startCamSize{};

    bool FilterBody(BrushContext& context) override;
};

}  // namespace kivvo
