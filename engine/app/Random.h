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
    // The generator itself, for std distributions (the scoped one while a
    // Scope is alive on this thread).
    static std::mt19937_64& Engine();

    // While alive, every draw on this thread comes from `engine` instead of
    // the shared source: a stroke keeps a stream of its own, so drawing it
    // again from its seed draws the same numbers whatever ran in between.
    class Scope {
    public:
        explicit Scope(std::mt19937_64& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::mt19937_64* m_Previous;
    };
};

}  // namespace kivvo
