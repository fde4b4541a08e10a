// The two interpolators: they resample a line's input positions into swatch
// points one `Spacing` apart, along straight segments or a Catmull-Rom spline.
#pragma once

#include <vector>

#include "painting/brush/Brush.h"
#include "painting/filters/IFilter.h"

namespace kivvo {

struct Point;
struct PointNode;
class PointList;

// Drops the newest base point (from Points, as the chain expects) when it is
// closer than the spacing to the one before; answers false then.
class IgnorePositionsCloseThanSpacing : public FilterWithNextNode {
public:
    SpacingProperty Spacing;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class LinearInterpolator : public FilterWithNextNode {
public:
    SpacingProperty Spacing;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
    void FilterFinalizer(BrushContext& context) override;

    // Points every `spacing` along the list from `firstPointFromList` on,
    // starting where the circle of radius `spacing` around `startPoint` meets
    // the first segment. The answer is one list shared by all callers (pooled
    // nodes the caller must take or return), emptied at the start of each call.
    static std::vector<PointNode*>& GetInterpolatedPoints(float spacing, Point startPoint,
                                                          const PointNode* firstPointFromList);
    // t of the first point on segment a→b at distance d from p, and the step of t.
    static bool GetFirstPointAndStep(float d, Vec2 p, Vec2 a, Vec2 b, float& t0, float& step);
};

class SplineInterpolator : public FilterWithNextNode {
public:
    SpacingProperty Spacing;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
    void FilterFinalizer(BrushContext& context) override;

    // Node state (shared by every line of the brush).
    bool initialized = false;
    std::unique_ptr<LinearInterpolator> linearInterpolator;
    std::unique_ptr<IgnorePositionsCloseThanSpacing> ignorePositions;
    PointNode* P1 = nullptr;
    PointNode* P2 = nullptr;
    PointNode* P3 = nullptr;
    PointNode* P4 = nullptr;
    int numberOfBasePoints = 0;

private:
    void Init();
    void HandleTwoPoints(BrushContext& c, bool drawEnded);
    void HandleThreePoints(BrushContext& c, bool drawEnded);
    void HandleFourPoints(BrushContext& c, bool drawEnded);
    void DrawP3P4TempOrReadysegment(BrushContext& c, bool drawEnded);
    void AddSegmentSamples(BrushContext& c, const Point& p0, const Point& p1, const Point& p2, const Point& p3,
                           bool temporary);
    static void AddBaseCloneToPointsEnd(BrushContext& c, const PointNode* node, bool temporary);
    static void AddInterpolatedPoint(BrushContext& c, const Point& p0, const Point& p1, const Point& p2,
                                     const Point& p3, float t, bool temporary);
    void ApplyLinearInterpolation(BrushContext& c);
};

}  // namespace kivvo
