// The device screen as the game sees it: size in pixels, safe area,
// orientation, sleep time-out. Set by the window layer (or by tests).
#pragma once

#include <cstdint>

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

    // Counts changes of size, safe area or orientation since start-up.
    static uint64_t shapeVersion();
};

// A component that lays itself out for the screen's shape (sizes, anchors,
// tablet or phone rules read in Awake or a scene builder) implements this to
// lay itself out again when the shape changes: a resized window, full screen
// on or off, a turned device. The engine calls OnScreenShapeChanged on every
// active, enabled component that implements it, at the end of frame phase 1
// of the first frame that sees the new shape (after the platform events,
// before the pointer events, so taps of that frame meet the new layout).
// Canvases and RectTransform anchors follow the screen by themselves.
class IScreenShapeListener {
public:
    virtual ~IScreenShapeListener() = default;
    virtual void OnScreenShapeChanged() = 0;
};

}  // namespace kivvo
