// Filters that manage the point lists and the points' stages.
#pragma once

#include "painting/brush/Point.h"
#include "painting/filters/IFilter.h"

namespace kivvo {

// Bits of the line positions SetLastBasePointStatus acts at.
enum class PointState : int32_t { FirstPoint = 1, MiddlePoints = 2, LastPoint = 4 };

class RemoveAllTempPoints : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

// Shortens the lists from the front and returns the removed nodes to PointPool.
class RemoveAppliedPointsExceptLast : public FilterWithNextNode {
public:
    // Flags tested with HasFlag: InterpolatedPoint selects Points, BasePoint selects BasePoints.
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class RemoveDuplicateLastInputPositions : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

// Appends one clone per run, so running it twice for the same base point adds two.
class CloneLastBasePointToPoints : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

class DrawFirstPoint : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

// Overwrites the alpha of points not yet copied to the canvas and leaves copied ones as drawn.
class SetFixedAlpha : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    float Alpha = 0.0f;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class SetLastBasePointStatus : public FilterWithNextNode {
public:
    // The type is qualified because the member's own name hides it inside the class.
    kivvo::PointStatus PointStatus = kivvo::PointStatus::ReadyToApply;
    // 7 is 1 + 2 + 4: first, middle and last positions all match. A value of 5 would skip the
    // middle points.
    int32_t PointState = 7;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class SetLastPointReadyToApply : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

class SetReadyAllPointsExceptLast : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

}  // namespace kivvo
