// Filters that tie point properties to the line configuration, the input
// speed, the touch pressure, the canvas or the path.
#pragma once

#include <vector>

#include "painting/filters/IFilter.h"

namespace kivvo {

// Declares binders that overwrite or shift properties of uncopied points as a brush's filters run.
// Field initialisers hold the settings a binder has before Configure reads the brush JSON, and
// FilterBody uses them on the context's points. The velocity binders describe their ramps as a Min
// and a Max end and share BindScaleToVelocity::Ramp.
enum class ChangeType : int32_t { Red = 0, Green = 1, Blue = 2, Alpha = 3, Hue = 4, Saturation = 5, Value = 6 };

// One end of a ramp: Scale holds at this Velocity and beyond it, away from the other end.
struct VelocityScaleProp {
    float Scale = 1.0f;
    float Velocity = 0.0f;
};

class BindColorToLineConfig : public FilterWithNextNode {
public:
    // Flags for the point lists to work on, passed to ForEachUncopiedToCanvasPoint.
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

// The eraser: the canvas's default colour.
class BindColorToDefaultCanvasColor : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class BindColorToScale : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    // Qualified because the member hides the enum's name within the class.
    kivvo::ChangeType ChangeType = kivvo::ChangeType::Red;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class BindScaleToLineConfig : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class BindScaleToVelocity : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    // Min and Max order the velocities, not the scales: by default slow strokes get scale 1 and
    // fast ones shrink to 0.1.
    VelocityScaleProp Min{1.0f, 500.0f};
    VelocityScaleProp Max{0.1f, 10000.0f};
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
    // s × LineConfig.Scale for a velocity (the rule both velocity binders share).
    static float Ramp(float velocity, float minValue, float minVelocity, float maxValue, float maxVelocity);
};

// Shifts the hue a point already has, so the base colour has to be set earlier in the chain.
class BindHueOffsetToVelocity : public FilterWithNextNode {
public:
    struct VelocityHueProp {
        float Hue = 0.0f;
        float Velocity = 0.0f;
    };
    int32_t PointType = 3;
    VelocityHueProp Min{0.0f, 500.0f};
    // At 1000 and above the hue moves by 0.1, a tenth of the 0..1 hue circle.
    VelocityHueProp Max{0.1f, 1000.0f};
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

// Scale from the touch pressure through a curve of (pressure, scale) keys.
class BindScaleToPressure : public FilterWithNextNode {
public:
    static constexpr float DefaultPressure = 1.0f;
    int32_t PointType = 3;
    std::vector<Vec2> Curve{{0, 1}, {1, 1}};  // keys sorted by pressure, linear between
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
    float Evaluate(float pressure) const;
};

// Takes Size from the pixel dimensions of the material's main texture; a 64 × 32 texture gives
// {64, 32}.
class BindSizeToSourceTexture : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class AlignAlongPath : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    // Degrees added to the path direction, for textures that do not point along +x.
    float AngleAdd = 0.0f;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class MoveToRandomOffset : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    // Largest distance of one random shift, before the optional line scale.
    float Radius = 50.0f;
    bool MultiplyToBrushSize = false;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

}  // namespace kivvo
