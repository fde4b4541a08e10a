// Seeded random source.
#include "engine/app/Random.h"

namespace kivvo {

namespace {
// Keeps one generator shared by the whole program and lets a Scope put another in its place for
// the current thread, with Engine choosing between them on each draw.
thread_local std::mt19937_64* t_Scoped = nullptr;

std::mt19937_64& Shared() {
    static std::mt19937_64 engine(20261223u);
    return engine;
}
}  // namespace

std::mt19937_64& Random::Engine() { return t_Scoped ? *t_Scoped : Shared(); }

// Scopes nest: each restores the engine it replaced, so they must end in reverse order.
Random::Scope::Scope(std::mt19937_64& engine) : m_Previous(t_Scoped) { t_Scoped = &engine; }

Random::Scope::~Scope() { t_Scoped = m_Previous; }

// Reseeds the shared generator even inside a Scope.
void Random::Seed(uint64_t seed) { Shared().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Both ends are included, hence the - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(Engine());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace kivvo
