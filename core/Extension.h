// Small free functions the scenes share.
#pragma once

#include <utility>
#include <vector>

#include "engine/app/Random.h"

namespace kivvo {

namespace Extension {

inline constexpr float TABLET_MAX_ASPECT_RATIO = 1.6f;
inline constexpr float TABLET_MINIMUM_SIZE = 6.5f;

// True when max(w, h) / min(w, h) < 1.6 and the diagonal in pixels > 6.5
// (pixels, not inches: on a real screen only the aspect decides). Evaluated
// anew on every call against the current screen.
bool IsTablet();
bool IsTablet(int width, int height);

// Reorders in place: for i from 0 to count − 1, j uniform in [0, i) (0 for
// i = 0), swap i and j. With two or more elements no element keeps its place.
template <typename T>
void Shuffle(std::vector<T>& list) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        int j = Random::Range(0, i);  // [0, i); 0 when i is 0
        using std::swap;
        swap(list[i], list[j]);
    }
}

}  // namespace Extension
}  // namespace kivvo
