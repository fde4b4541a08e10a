// RGB/HSV conversions used by the point colour record.
#include "painting/brush/ColorUtil.h"

#include <algorithm>

namespace kivvo::ColorUtil {

// Converts colours through the six sectors of the hue circle. HsvToRgb splits h * 6 into a sector
// number and a fraction f, then decides which channels get v, the low value p, the falling q or
// the rising t; RgbToHsv works back from the largest and smallest channels.
Rgb HsvToRgb(float h, float s, float v) {
    int i = static_cast<int>(h * 6.0f);  // truncation toward zero
    float f = h * 6.0f - static_cast<float>(i);
    float p = v * (1.0f - s);
    float q = v * (1.0f - f * s);
    float t = v * (1.0f - (1.0f - f) * s);
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        case 5: return {v, p, q};
        default: return {0, 0, 0};
    }
}

Hsv RgbToHsv(float r, float g, float b) {
    float mn = std::min({r, g, b});
    float mx = std::max({r, g, b});
    Hsv out;
    out.v = mx;
    if (mx == 0.0f) {
        out.s = 0;
        out.h = -1;
        return out;
    }
    float d = mx - mn;
    out.s = d / mx;
    float deg;
    if (d == 0.0f) deg = 0;  // grey: any hue describes it; 0 avoids a NaN
    else if (mx == r) deg = 60.0f * ((g - b) / d);
    else if (mx == g) deg = 60.0f * ((b - r) / d + 2.0f);
    else deg = 60.0f * ((r - g) / d + 4.0f);
    // Negative when red is largest and blue exceeds green: (1, 0, 0.5) gives -30, which becomes
    // 330 and is stored as about 0.917.
    if (deg < 0) deg += 360.0f;
    out.h = deg / 360.0f;
    return out;
}

}  // namespace kivvo::ColorUtil
