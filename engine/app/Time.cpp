// Frame clock.
#include "engine/app/Time.h"

#include <algorithm>
#include <chrono>

namespace kivvo {
namespace {

using Clock = std::chrono::steady_clock;

struct TimeState {
    bool stepped = true;
    float step = 1.0f / 60.0f;
    float delta = 1.0f / 60.0f;
    int64_t frames = 0;
    // Kept in double so that adding a small frame step stays accurate over a long run.
    double elapsed = 0.0;
    Clock::time_point lastFrame = Clock::now();
};

TimeState& S() {
    static TimeState s;
    return s;
}

}  // namespace

float Time::deltaTime() { return S().delta; }
int64_t Time::frameCount() { return S().frames; }
double Time::realtimeSinceStartup() { return S().elapsed; }
float Time::time() { return static_cast<float>(S().elapsed); }

void Time::UseSteppedClock(float seconds) {
    auto& s = S();
    s.stepped = true;
    // The comparison also fails for NaN, so zero, negative and NaN values all fall back to 1/60 s.
    s.step = seconds > 0.0f ? seconds : 1.0f / 60.0f;
    s.delta = s.step;
}

void Time::UseRealClock() {
    auto& s = S();
    s.stepped = false;
    // Without a new starting point, the first real frame would count the time spent on the stepped
    // clock.
    s.lastFrame = Clock::now();
}

bool Time::IsStepped() { return S().stepped; }

void Time::AdvanceFrame() {
    auto& s = S();
    if (s.stepped) {
        s.delta = s.step;
    } else {
        auto now = Clock::now();
        float d = std::chrono::duration<float>(now - s.lastFrame).count();
        s.lastFrame = now;
        // A 2 s stall moves the clock by 0.1 s, so elapsed may lag behind wall time.
        s.delta = std::clamp(d, 0.0f, 0.1f);
    }
    s.elapsed += s.delta;
    ++s.frames;
}

// Clock mode and step length survive a reset.
void Time::Reset() {
    auto& s = S();
    s.frames = 0;
    s.elapsed = 0.0;
    s.delta = s.step;
    s.lastFrame = Clock::now();
}

}  // namespace kivvo
