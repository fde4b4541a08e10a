// The engine's one random source. Tests seed it; the game seeds it from the clock.
#pragma once

#include <cstdint>
#include <random>

namespace kivvo {

class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
    // The generator itself, for std distributions.
    static std::mt19937_64& Engine();
};

}  // namespace kivvo
