// Move, scale and resize tweens: an object's local position, local scale or a
// rectangle's size eased from its value at the start to a target over a
// duration, stepped by Time once per frame after Update (frame phase 5). The
// completion callback runs once, after the end value is set. A tween whose
// object dies stops quietly.
#pragma once

#include <functional>

#include "engine/math/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Easing.h"

namespace kivvo {

class SceneObject;
class RectTransform;

struct TweenOptions {
    TweenType ease = TweenType::Linear;
    float delay = 0;                      // seconds before the tween starts
    std::function<void()> onComplete;
};

class Tween {
public:
    // Local position → `to` (z included).
    static RoutineHandle Move(SceneObject* object, Vec3 to, float duration, TweenOptions options = {});
    // Local scale → `to`.
    static RoutineHandle Scale(SceneObject* object, Vec3 to, float duration, TweenOptions options = {});
    // Rectangle size → `to` (canvas units; anchors kept).
    static RoutineHandle Resize(RectTransform* rect, Vec2 to, float duration, TweenOptions options = {});
    // Any float: `apply` gets each eased value.
    static RoutineHandle Value(float from, float to, float duration, std::function<void(float)> apply,
                               TweenOptions options = {});

    // Stops every tween of `object` (no completion callbacks).
    static void Cancel(SceneObject* object);
    static bool IsTweening(SceneObject* object);
};

}  // namespace kivvo
