// The one owner of the clock. The game runs on the real clock; tests and
// headless runs on a stepped clock with a fixed frame duration.
#pragma once

#include <cstdint>

namespace kivvo {

class Time {
public:
    // Seconds the last frame took (the stepped value on a stepped clock).
    static float deltaTime();
    // Frames completed since start-up (0 during the first frame).
    static int64_t frameCount();
    // Seconds since start-up, advanced once per frame.
    static double realtimeSinceStartup();
    // Same as realtimeSinceStartup, as float (scaled game time; no time scale yet).
    static float time();

    // --- used by the app loop and by tests ---
    // Switches to a stepped clock: every frame lasts `seconds` (clamped to > 0).
    static void UseSteppedClock(float seconds);
    // Switches to the real clock (a monotonic clock; long frames are clamped to 0.1 s).
    static void UseRealClock();
    static bool IsStepped();
    // Ends a frame: advances frameCount and the time by one frame duration.
    static void AdvanceFrame();
    // Back to frame 0 at time 0 (tests).
    static void Reset();
};

}  // namespace kivvo
