// The state of one line being drawn: its input points (BasePoints), the
// swatch points derived from them (Points), and what the filters share about
// the line (first touch, timing, clipping-mask offset). The brush's filter
// chain runs on it once per input position.
#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Vec.h"
#include "painting/brush/Point.h"

namespace kivvo {

class CanvasController;
class LineConfig;
class InputController;
class Material;

class BrushContext {
public:
    BrushContext(CanvasController* canvas, LineConfig* lineConfig, InputController* source);
    ~BrushContext();  // returns its remaining nodes to the pool
    BrushContext(const BrushContext&) = delete;
    BrushContext& operator=(const BrushContext&) = delete;

    CanvasController* Canvas = nullptr;
    kivvo::LineConfig* LineConfig = nullptr;
    PointList Points;
    PointList BasePoints;
    kivvo::Material* Material = nullptr;  // free slot for filters
    InputController* SourceInputHandler = nullptr;
    Vec2 FirstPointPixelPosition{};  // relative to the canvas centre
    Vec2 FirstPointUVPosition{};     // page UV 0..1
    Vec2 ClippingMaskOffset{};       // (0, 0): none
    bool IsFirstPointInLine = false;
    bool IsLastPointInLine = false;
    float pointTime = 0;          // time the line began, seconds
    int64_t lineStartMs = 0;      // the same on the line's millisecond clock
    float previousPointTime = 0;  // Time of the previous base point
    float timeDiff = 0;
    Vec2 previouPointPosition{};
    int32_t pointId = 0;
    bool firstPointSetup = true;
    // The line's own random stream: the filters draw from it alone, so a line
    // drawn again from the same seed, times and positions paints the same pixels.
    std::mt19937_64 random;

    // A new line at `startMs` (milliseconds on the input's clock) whose
    // filters draw random numbers from `seed`.
    void ResetBrushContext(int64_t startMs, uint64_t seed);
    // The same at the engine's current time, seeded from the engine's source.
    void ResetBrushContext();
    // Adds the world position `worldPoint`, reached at `timeMs` on the line's
    // clock, as the next base point.
    void AddPoint(Vec2 worldPoint, int64_t timeMs);
    // The same at the engine's current time.
    void AddPoint(Vec2 worldPoint);
    // Runs the brush's start filter; `lastPoint` marks the line's end.
    void ApplyFilters(bool lastPoint);

    // The engine's time in whole milliseconds: the clock lines are timed by.
    static int64_t NowMs();

    // Visits the trailing run of points not yet in the canvas, newest first:
    // Points (InterpolatedPoint), then BasePoints (BasePoint).
    template <typename F>
    void ForEachUncopiedToCanvasPoint(int32_t pointType, F&& action) {
        auto walk = [&](PointList& list) {
            for (PointNode* n = list.Last(); n; n = n->prev) {
                if ((static_cast<int32_t>(n->point.Status) & ~static_cast<int32_t>(PointStatus::NotCopiedToCanvas)) != 0)
                    break;
                action(n->point);
            }
        };
        if (HasFlag(pointType, PointType::InterpolatedPoint)) walk(Points);
        if (HasFlag(pointType, PointType::BasePoint)) walk(BasePoints);
    }

    // This context is the one under the largest line id of its controller.
    bool IsFinalAcrossAllTouches() const;

    PointNode* GetLastBasePointNormalClone();
    PointNode* GetFirstBasePointNormalClone();
    static PointNode* GetNormalCloneFromBasePoint(const PointNode* node);
    static PointNode* GetPointNode();

    void RemoveLastNodePointAndReturnToPull();
    void RemoveFirstNodePointAndReturnToPull();
    void RemoveLastBaseNodePointAndReturnToPull();
    void RemoveFirstBaseNodePointAndReturnToPull();
    void RemoveAllAppliedToCanvasPointsExceptLast();
    void RemoveAllTempPoints();
    void RemoveAllBasePointsExceptLast(int count);
    bool IsDistanceBetweenLastTwoBasePointLessThan(float d) const;
    bool RemoveLastBasePointIfDistanceToPreviousBasePointLessThan(float d);
    void Reset();
    static void ClearPointList(PointList& list);
};

}  // namespace kivvo
