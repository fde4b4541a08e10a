// Rotation of each drawing-camera orientation.
#include "painting/camera/CameraOrientation.h"

namespace kivvo {

// Maps each orientation to its roll; the switch has no default, and the return after it catches
// values outside the enum.
float CameraRotationDegrees(CameraOrientation orientation) {
    switch (orientation) {
        case CameraOrientation::Horizontal: return 0;
        case CameraOrientation::Horizontal180: return 180;
        case CameraOrientation::Vertical90: return 90;
        case CameraOrientation::VerticalMinus90: return -90;
    }
    return 0;
}

}  // namespace kivvo
