// Tablet test.
#include "core/Extension.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"

namespace kivvo::Extension {

// Orders the two sides first, so portrait and landscape agree: 2048 x 1536 gives 1.33 and passes,
// 1920 x 1080 gives 1.78 and fails.
bool IsTablet(int width, int height) {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    float lo = std::min(w, h), hi = std::max(w, h);
    // Keeps a zero side out of the division.
    if (lo <= 0) return false;
    return hi / lo < TABLET_MAX_ASPECT_RATIO && std::sqrt(w * w + h * h) > TABLET_MINIMUM_SIZE;
}

bool IsTablet() { return IsTablet(Screen::width(), Screen::height()); }

}  // namespace kivvo::Extension
