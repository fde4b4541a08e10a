// The device screen as the game sees it: size in pixels, safe area,
// orientation, sleep time-out. Set by the window layer (or by tests).
#pragma once

#include "engine/math/Vec.h"

namespace kivvo {

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

// Sleep time-out values: never dim, or the system's setting.
enum class SleepTimeout { NeverSleep = -1, SystemSetting = -2 };

class Screen {
public:
    static int width();
    static int height();
    // Safe area in pixels (x, y from the lower-left corner); the whole screen by default.
    static Rect safeArea();
    static ScreenOrientation orientation();
    static SleepTimeout sleepTimeout();

    // Sets the size; the safe area follows unless set apart. Orientation follows the
    // aspect (landscape when wider than high) unless set apart.
    static void SetSize(int width, int height);
    static void SetSafeArea(Rect area);
    static void SetOrientation(ScreenOrientation o);
    static void SetSleepTimeout(SleepTimeout t);
    // Back to 1920 × 1080 landscape, whole-screen safe area (tests).
    static void Reset();
};

}  // namespace kivvo
