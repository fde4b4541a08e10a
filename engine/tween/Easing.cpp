// Penner's easing equations.
#include "engine/tween/Easing.h"

#include <array>
#include <cmath>

namespace kivvo::Easing {
namespace {

// Computes a tween's value from elapsed time t, start b, change c and duration d. Ease() clamps
// the time, picks a function from TABLE by the enum's number and calls it; the vector forms do
// this per axis. The curve functions divide by d and count on Ease() for a positive d and a t
// within 0..d.
constexpr float PI = 3.14159265358979f;
using Fn = float (*)(float, float, float, float);

float Linear(float t, float b, float c, float d) { return c * t / d + b; }

float InQuad(float t, float b, float c, float d) { t /= d; return c * t * t + b; }
float OutQuad(float t, float b, float c, float d) { t /= d; return -c * t * (t - 2) + b; }
float InOutQuad(float t, float b, float c, float d) {
    // Time now runs 0..2, so each half of the move spans 1. With b 0, c 1, d 1 and t 0.75 it
    // becomes 1.5, then 0.5 below, and the result is 0.875.
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
float InCubic(float t, float b, float c, float d) { t /= d; return c * t * t * t + b; }
float OutCubic(float t, float b, float c, float d) { t = t / d - 1; return c * (t * t * t + 1) + b; }
float InOutCubic(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    // The second half runs from -1 to 0, so the cube climbs from -1 to 0 and the result from c / 2
    // to c.
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
float InQuart(float t, float b, float c, float d) { t /= d; return c * t * t * t * t + b; }
float OutQuart(float t, float b, float c, float d) { t = t / d - 1; return -c * (t * t * t * t - 1) + b; }
float InOutQuart(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    // An even power loses the sign of t, hence the negated form here, unlike the cubic and quintic
    // curves.
    return -c / 2 * (t * t * t * t - 2) + b;
}
float InQuint(float t, float b, float c, float d) { t /= d; return c * t * t * t * t * t + b; }
float OutQuint(float t, float b, float c, float d) { t = t / d - 1; return c * (t * t * t * t * t + 1) + b; }
float InOutQuint(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
float InSine(float t, float b, float c, float d) { return -c * std::cos(t / d * (PI / 2)) + c + b; }
float OutSine(float t, float b, float c, float d) { return c * std::sin(t / d * (PI / 2)) + b; }
float InOutSine(float t, float b, float c, float d) { return -c / 2 * (std::cos(PI * t / d) - 1) + b; }
// The power is 2^-10 at t = 0, not 0, so the start is answered exactly by the test. OutExpo does
// the same at its end.
float InExpo(float t, float b, float c, float d) { return t == 0 ? b : c * std::pow(2.0f, 10 * (t / d - 1)) + b; }
float OutExpo(float t, float b, float c, float d) { return t == d ? b + c : c * (-std::pow(2.0f, -10 * t / d) + 1) + b; }
float InOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + b;
    t -= 1;
    return c / 2 * (-std::pow(2.0f, -10 * t) + 2) + b;
}
// The max keeps a ratio rounded past 1 from giving the root of a negative number, which is NaN.
float InCirc(float t, float b, float c, float d) { t /= d; return -c * (std::sqrt(std::max(0.0f, 1 - t * t)) - 1) + b; }
float OutCirc(float t, float b, float c, float d) { t = t / d - 1; return c * std::sqrt(std::max(0.0f, 1 - t * t)) + b; }
float InOutCirc(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(std::max(0.0f, 1 - t * t)) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(std::max(0.0f, 1 - t * t)) + 1) + b;
}
float InElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    // p is the length of one swing and s a quarter of it. At the end the sine is then sin(-PI / 2)
    // = -1, which makes the result exactly b + c.
    float p = d * 0.3f, s = p / 4;
    t -= 1;
    return -(c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
}
float OutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    float p = d * 0.3f, s = p / 4;
    return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) + c + b;
}
float InOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    // A longer swing than in the one-sided curves, 0.45 of d instead of 0.3. Both halves give c /
    // 2 at the middle, so they join without a jump.
    float p = d * (0.3f * 1.5f), s = p / 4;
    if (t < 1) {
        t -= 1;
        return -0.5f * (c * std::pow(2.0f, 10 * t) * std::sin((t * d - s) * (2 * PI) / p)) + b;
    }
    t -= 1;
    return c * std::pow(2.0f, -10 * t) * std::sin((t * d - s) * (2 * PI) / p) * 0.5f + c + b;
}
// Sets how far the curve overshoots: InBack dips to about -0.1 of c at 42% of the time.
constexpr float BACK = 1.70158f;
float InBack(float t, float b, float c, float d) { t /= d; return c * t * t * ((BACK + 1) * t - BACK) + b; }
float OutBack(float t, float b, float c, float d) { t = t / d - 1; return c * (t * t * ((BACK + 1) * t + BACK) + 1) + b; }
float InOutBack(float t, float b, float c, float d) {
    // Each half covers only c / 2, so the larger factor keeps the dip at about 0.1 of the whole c.
    float s = BACK * 1.525f;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
float OutBounce(float t, float b, float c, float d) {
    t /= d;
    // Four arcs of the same parabola. The first reaches the full change at t = 1 / 2.75, about
    // 0.36; the later ones dip to 0.75, 0.9375 and 0.984375 of it before returning.
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return c * (7.5625f * t * t + 0.75f) + b; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return c * (7.5625f * t * t + 0.9375f) + b; }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
// OutBounce played backwards in time and turned upside down.
float InBounce(float t, float b, float c, float d) { return c - OutBounce(d - t, 0, c, d) + b; }
float InOutBounce(float t, float b, float c, float d) {
    // With b 0, c 1, d 1 and t 0.25 this takes InBounce at 0.5, which is 0.234375, and halves it
    // to about 0.117.
    if (t < d / 2) return InBounce(t * 2, 0, c, d) * 0.5f + b;
    return OutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

// Out for the first half, In for the second.
template <Fn Out, Fn In>
float OutIn(float t, float b, float c, float d) {
    // Each half is a full curve over half the change, the second starting at b + c / 2 where the
    // first ended.
    if (t < d / 2) return Out(t * 2, b, c / 2, d);
    return In(t * 2 - d, b + c / 2, c / 2, d);
}

struct Entry {
    std::string_view name;
    Fn fn;
};

// The order In, Out, InOut, OutIn has to match the enum's order within a family.
#define KIVVO_FAMILY(F) \
    {"EaseIn" #F, In##F}, {"EaseOut" #F, Out##F}, {"EaseInOut" #F, InOut##F}, {"EaseOutIn" #F, OutIn<Out##F, In##F>}

// Indexed by the TweenType value: 1 + 10 families of 4 = 41 entries. EaseOutCubic is 6, after
// Linear, the four Quad entries and InCubic. A missing entry would still compile and leave a null
// function at the end.
constexpr std::array<Entry, TWEEN_TYPE_COUNT> TABLE = {{
    {"Linear", Linear},
    KIVVO_FAMILY(Quad), KIVVO_FAMILY(Cubic), KIVVO_FAMILY(Quart), KIVVO_FAMILY(Quint), KIVVO_FAMILY(Sine),
    KIVVO_FAMILY(Expo), KIVVO_FAMILY(Circ), KIVVO_FAMILY(Elastic), KIVVO_FAMILY(Back), KIVVO_FAMILY(Bounce),
}};
#undef KIVVO_FAMILY

}  // namespace

float Ease(TweenType type, float t, float start, float change, float duration) {
    // Written as a negation so that a NaN duration also answers the end value.
    if (!(duration > 0)) return start + change;
    // A late t becomes exactly duration, which the equality tests in the Expo and Elastic curves
    // rely on.
    t = std::clamp(t, 0.0f, duration);
    int i = static_cast<int>(type);
    Fn fn = i >= 0 && i < TWEEN_TYPE_COUNT ? TABLE[size_t(i)].fn : Linear;
    return fn(t, start, change, duration);
}

Vec3 Ease(TweenType type, float t, Vec3 s, Vec3 c, float d) {
    return {Ease(type, t, s.x, c.x, d), Ease(type, t, s.y, c.y, d), Ease(type, t, s.z, c.z, d)};
}

Vec2 Ease(TweenType type, float t, Vec2 s, Vec2 c, float d) {
    return {Ease(type, t, s.x, c.x, d), Ease(type, t, s.y, c.y, d)};
}

std::string_view Name(TweenType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < TWEEN_TYPE_COUNT ? TABLE[size_t(i)].name : std::string_view{};
}

std::optional<TweenType> FromName(std::string_view name) {
    // Exact, case-sensitive match.
    for (int i = 0; i < TWEEN_TYPE_COUNT; ++i)
        if (TABLE[size_t(i)].name == name) return static_cast<TweenType>(i);
    return std::nullopt;
}

}  // namespace kivvo::Easing
