// Conversions between RGB and HSV, all channels 0..1.
#pragma once

namespace kivvo {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
struct Hsv {
    float h = 0, s = 0, v = 0;
};

namespace ColorUtil {
// Hue 0..1 (a hue of 1.0 or more, or of -1/6 or less, gives black).
Rgb HsvToRgb(float h, float s, float v);
// Black answers h = -1, s = 0, v = 0 (HsvToRgb turns that hue back into black).
Hsv RgbToHsv(float r, float g, float b);
}  // namespace ColorUtil

}  // namespace kivvo
