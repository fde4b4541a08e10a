// Switches off the engine's mouse events made from touches when its scene starts.
#pragma once

#include "engine/input/Input.h"
#include "engine/object/Component.h"

namespace kivvo {

class DisableSimulateMouseAsTouch : public Component {
protected:
    void Start() override { Input::SetSimulateMouseWithTouches(false); }
};

}  // namespace kivvo
