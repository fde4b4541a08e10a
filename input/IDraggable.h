// Objects the touch input manager can drag (nothing in the game is one yet).
#pragma once

#include <cstdint>

#include "engine/math/Vec.h"

namespace kivvo {

enum class DraggingState : int32_t { None = 0, DragStarted = 1, Dragging = 2 };

class IDraggable {
public:
    virtual ~IDraggable() = default;
    virtual DraggingState State() const = 0;
    virtual void SetState(DraggingState state) = 0;
    virtual bool IsDraggable() const = 0;
    virtual void SetIsDraggable(bool value) = 0;
    // Screen positions in pixels, z = 0.
    virtual void DragStarted(Vec3 mousePos) = 0;
    virtual void Dragging(Vec3 mousePos) = 0;
    virtual void DragEnded(Vec3 mousePos) = 0;
    virtual void ResetAtInitialPlace() = 0;
};

}  // namespace kivvo
