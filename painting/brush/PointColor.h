// A point's colour: alpha, RGB and HSV kept in step (every setter of one
// model recomputes the other; alpha is independent). All values 0..1.
#pragma once

#include "engine/math/Vec.h"

namespace kivvo {

class PointColor {
public:
    // A new record: alpha, R, G, B = 1 with H 0.5, S 0.97, V 0.97 (not in step
    // with the RGB until the first assignment).
    PointColor() = default;

    kivvo::Color Color() const { return {_r, _g, _b, _alpha}; }
    // Stores alpha, R, G, B, then recomputes H, S, V.
    void SetColor(const kivvo::Color& c);

    float Alpha() const { return _alpha; }
    void SetAlpha(float a) { _alpha = a; }
    float R() const { return _r; }
    float G() const { return _g; }
    float B() const { return _b; }
    float H() const { return _h; }
    float S() const { return _s; }
    float V() const { return _v; }
    // A setter given the stored value does nothing; otherwise it stores and
    // recomputes the other model.
    void SetR(float r);
    void SetG(float g);
    void SetB(float b);
    void SetH(float h);
    void SetS(float s);
    void SetV(float v);

    void UpdateHSVBaseOnRGB();
    void UpdateRGBBaseOnHSV();
    void CopyFrom(const PointColor& other) { *this = other; }
    // Alpha, R, G, B = 1; H = 0, S = 0, V = 1.
    void SetSelfWhite();
    // All seven values as stored, unchecked (a recorded colour drawn again).
    void SetStored(float alpha, float r, float g, float b, float h, float s, float v) {
        _alpha = alpha, _r = r, _g = g, _b = b, _h = h, _s = s, _v = v;
    }
    static PointColor White();

    bool operator==(const PointColor&) const = default;

private:
    float _alpha = 1, _r = 1, _g = 1, _b = 1;
    float _h = 0.5f, _s = 0.97f, _v = 0.97f;
};

}  // namespace kivvo
