// Filters that vary the points at random (the engine's seeded random source).
#pragma once

#include "painting/filters/IFilter.h"

namespace kivvo {

// Offset uniform over a disc of radius Offset.
class JitterPosition : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    float Offset = 5.0f;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class JitterScale : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    float ScaleMax = 1.0f;
    float ScaleMin = 0.1f;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class RandomScale : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    float ScaleMax = 1.0f;
    float ScaleMin = 0.1f;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class RandomRotation : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    float MinAngle = 0.0f;
    float MaxAngle = 360.0f;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class RandomColor : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class RandomHue : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

// A new clipping-mask offset at each line's first point, drifting slowly.
class RandomClippingMaskOnBegining : public FilterWithNextNode {
public:
    Vec2 baseVector{};  // node state, shared by every line of the brush
    bool FilterBody(BrushContext& context) override;
};

class RandomTileTexOffsetOnBegining : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

}  // namespace kivvo
