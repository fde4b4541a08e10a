// Objects the touch input manager can tap.
#pragma once

#include "engine/math/Vec.h"

namespace kivvo {

class ITapable {
public:
    virtual ~ITapable() = default;
    // The object's own gate: cleared while it plays a tap reaction.
    virtual bool IsTapable() const = 0;
    virtual void SetIsTapable(bool value) = 0;
    // Screen position of the lift in pixels, z = 0.
    virtual void OnTap(Vec3 mousePosition) = 0;
};

}  // namespace kivvo
