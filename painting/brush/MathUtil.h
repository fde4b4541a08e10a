// Small numeric helpers of the brush engine.
#pragma once

namespace kivvo::MathUtil {

// Wraps `value` into [min, max] by whole ranges (1.3 in [0, 1] gives 0.3).
// max < min logs an error and still computes.
float LoopValue(float value, float min, float max);

}  // namespace kivvo::MathUtil
