// Screen state.
#include "engine/app/Screen.h"

#include <algorithm>

namespace kivvo {
namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    Rect safe{0, 0, 1920, 1080};
    bool safeSet = false;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool orientationSet = false;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    // The shape at start-up counts as the first: the main loop takes the
    // first version it reads for the shape the scenes were built for, and a
    // later change (even the first resize of a window opened at the default
    // size) as a change.
    uint64_t version = 1;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
Rect Screen::safeArea() { return S().safe; }
ScreenOrientation Screen::orientation() { return S().orientation; }
SleepTimeout Screen::sleepTimeout() { return S().sleep; }

void Screen::SetSize(int width, int height) {
    auto& s = S();
    // Clamping keeps both sides at 1 or more, so code that divides by them, as
    // ScriptRunner::PushFinger does, never meets zero.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != s.width || height != s.height) ++s.version;
    s.width = width;
    s.height = height;
    if (!s.safeSet) s.safe = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    if (!s.orientationSet)
        s.orientation = s.width >= s.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetSafeArea(Rect area) {
    auto& s = S();
    // The comparison must come before the store, since afterwards old and new would be equal.
    if (area.x != s.safe.x || area.y != s.safe.y || area.width != s.safe.width || area.height != s.safe.height) ++s.version;
    s.safe = area;
    s.safeSet = true;
}

void Screen::SetOrientation(ScreenOrientation o) {
    if (o != S().orientation) ++S().version;
    S().orientation = o;
    S().orientationSet = true;
}

uint64_t Screen::shapeVersion() { return S().version; }

void Screen::SetSleepTimeout(SleepTimeout t) { S().sleep = t; }

void Screen::Reset() {
    const uint64_t version = S().version;
    S() = ScreenState{};
    S().version = version + 1;  // listeners re-read the shape; never counts backwards
}

}  // namespace kivvo
