// The 41 easing curves, as functions of (t, start, change, duration): the
// value at time t of a move from `start` to `start + change` lasting
// `duration` seconds. Linear = 0, then for each family Quad, Cubic, Quart,
// Quint, Sine, Expo, Circ, Elastic, Back, Bounce the four kinds EaseIn,
// EaseOut, EaseInOut, EaseOutIn, up to EaseOutInBounce = 40.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Vec.h"

namespace kivvo {

enum class TweenType : int32_t {
    Linear = 0,
    EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseOutInQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic, EaseOutInCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart, EaseOutInQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint, EaseOutInQuint,
    EaseInSine, EaseOutSine, EaseInOutSine, EaseOutInSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo, EaseOutInExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc, EaseOutInCirc,
    EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseOutInElastic,
    EaseInBack, EaseOutBack, EaseInOutBack, EaseOutInBack,
    EaseInBounce, EaseOutBounce, EaseInOutBounce, EaseOutInBounce,
};

inline constexpr int TWEEN_TYPE_COUNT = 41;

namespace Easing {

// The curve `type` at time t (t is clamped to [0, duration]; a duration of 0
// or less answers the end value). An out-of-range type is eased linearly.
float Ease(TweenType type, float t, float start, float change, float duration);
Vec3 Ease(TweenType type, float t, Vec3 start, Vec3 change, float duration);
Vec2 Ease(TweenType type, float t, Vec2 start, Vec2 change, float duration);

// "Linear", "EaseInQuad", ...; empty for an out-of-range value.
std::string_view Name(TweenType type);
std::optional<TweenType> FromName(std::string_view name);

}  // namespace Easing
}  // namespace kivvo
