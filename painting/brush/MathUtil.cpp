// Value wrapping for hue offsets.
#include "painting/brush/MathUtil.h"

#include <cmath>

#include "engine/log/Log.h"

namespace kivvo::MathUtil {

float LoopValue(float value, float min, float max) {
    float range = max - min;
    if (range < 0) Log::Error("max must be greater than min");
    if (range == 0) return min;  // a zero range would divide by zero; every value maps onto it
    if (value > max) return value - range * (std::trunc((value - max) / range) + 1.0f);
    if (value < min) return value - range * (std::trunc((value - min) / range) - 1.0f);
    return value;
}

}  // namespace kivvo::MathUtil
