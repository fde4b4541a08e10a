// Roll of the drawing camera, and the rotation about the viewing axis each
// orientation stands for.
#pragma once

#include <cstdint>

namespace kivvo {

enum class CameraOrientation : int32_t {
    Horizontal = 0,
    Horizontal180 = 1,
    Vertical90 = 2,
    VerticalMinus90 = 3,
};

// Degrees about the viewing axis: 0, 180, 90, −90; 0 for an unknown value.
float CameraRotationDegrees(CameraOrientation orientation);

// Horizontal and Horizontal180.
inline bool IsHorizontal(CameraOrientation o) {
    return o == CameraOrientation::Horizontal || o == CameraOrientation::Horizontal180;
}

}  // namespace kivvo
