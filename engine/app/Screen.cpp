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
    s.width = std::max(1, width);
    s.height = std::max(1, height);
    if (!s.safeSet) s.safe = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    if (!s.orientationSet)
        s.orientation = s.width >= s.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetSafeArea(Rect area) {
    S().safe = area;
    S().safeSet = true;
}

void Screen::SetOrientation(ScreenOrientation o) {
    S().orientation = o;
    S().orientationSet = true;
}

void Screen::SetSleepTimeout(SleepTimeout t) { S().sleep = t; }

void Screen::Reset() { S() = ScreenState{}; }

}  // namespace kivvo
