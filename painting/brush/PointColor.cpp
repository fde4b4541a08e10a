// Point colour record.
#include "painting/brush/PointColor.h"

#include "painting/brush/ColorUtil.h"

namespace kivvo {

// Keeps two copies of one colour, RGB and HSV: changing a channel stores it and then recomputes
// the whole other model from its three values, while alpha takes no part.
void PointColor::SetColor(const kivvo::Color& c) {
    _alpha = c.a;
    _r = c.r;
    _g = c.g;
    _b = c.b;
    UpdateHSVBaseOnRGB();
}

void PointColor::SetR(float r) {
    if (r == _r) return;
    _r = r;
    UpdateHSVBaseOnRGB();
}
void PointColor::SetG(float g) {
    if (g == _g) return;
    _g = g;
    UpdateHSVBaseOnRGB();
}
void PointColor::SetB(float b) {
    if (b == _b) return;
    _b = b;
    UpdateHSVBaseOnRGB();
}
void PointColor::SetH(float h) {
    if (h == _h) return;
    // With S at 0 a new hue leaves the RGB grey but is still remembered: from white, SetH(0.5)
    // then SetS(1) gives (0, 1, 1).
    _h = h;
    UpdateRGBBaseOnHSV();
}
void PointColor::SetS(float s) {
    if (s == _s) return;
    _s = s;
    UpdateRGBBaseOnHSV();
}
void PointColor::SetV(float v) {
    if (v == _v) return;
    _v = v;
    UpdateRGBBaseOnHSV();
}

void PointColor::UpdateHSVBaseOnRGB() {
    Hsv hsv = ColorUtil::RgbToHsv(_r, _g, _b);
    _h = hsv.h;
    _s = hsv.s;
    _v = hsv.v;
}

void PointColor::UpdateRGBBaseOnHSV() {
    Rgb rgb = ColorUtil::HsvToRgb(_h, _s, _v);
    _r = rgb.r;
    _g = rgb.g;
    _b = rgb.b;
}

void PointColor::SetSelfWhite() {
    // The HSV values below equal what RgbToHsv gives for white, so no conversion is needed.
    _alpha = _r = _g = _b = 1;
    _h = 0;
    _s = 0;
    _v = 1;
}

PointColor PointColor::White() {
    PointColor c;
    c.SetColor({1, 1, 1, 1});
    return c;
}

}  // namespace kivvo
