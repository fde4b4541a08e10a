// Line state, point lists and the filter run.
#include "painting/brush/BrushContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "painting/brush/Brush.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/filters/IFilter.h"

namespace kivvo {

// Keeps the state of one drawn line: a list of base points, one for each input position, and a
// list of points that can be copied from them. A line begins with ResetBrushContext, which empties
// both lists and sets the clock and random seed; AddPoint then appends timed base points, and
// ApplyFilters runs the brush's filter graph on this context. Nodes come from PointPool and go
// back to it when they are removed, so the lists own them in between.
BrushContext::BrushContext(CanvasController* canvas, kivvo::LineConfig* lineConfig, InputController* source)
    : Canvas(canvas), LineConfig(lineConfig), SourceInputHandler(source) {}

BrushContext::~BrushContext() { Reset(); }

int64_t BrushContext::NowMs() { return std::llround(Time::realtimeSinceStartup() * 1000.0); }

void BrushContext::ResetBrushContext(int64_t startMs, uint64_t seed) {
    Reset();
    pointId = 0;
    lineStartMs = startMs;
    pointTime = static_cast<float>(static_cast<double>(startMs) * 0.001);
    firstPointSetup = true;
    random.seed(seed);
}

// The seed is drawn from the shared engine, so lines differ; passing a fixed start and seed to the
// other overload repeats a line's random stream.
void BrushContext::ResetBrushContext() { ResetBrushContext(NowMs(), Random::Engine()()); }

void BrushContext::AddPoint(Vec2 w) { AddPoint(w, NowMs()); }

void BrushContext::AddPoint(Vec2 w, int64_t timeMs) {
    const Vec3 canvasPos = CanvasAccess::Position(Canvas);
    if (firstPointSetup) {
        firstPointSetup = false;
        const Vec2 size = CanvasAccess::PageSize(Canvas);
        FirstPointPixelPosition = {w.x - canvasPos.x, w.y - canvasPos.y};
        // The canvas position is the middle of the page, hence the 0.5: on a page 200 wide, a
        // point 50 right of it gets 0.75. A page without size gives 0.5 instead of a division by
        // zero.
        FirstPointUVPosition = {size.x > 0 ? (w.x - canvasPos.x) / size.x + 0.5f : 0.5f,
                                size.y > 0 ? (w.y - canvasPos.y) / size.y + 0.5f : 0.5f};
        IsFirstPointInLine = true;
    } else {
        IsFirstPointInLine = false;
    }
    PointNode* node = GetPointNode();
    Point& p = node->point;
    p.basePointId = pointId++;
    p.IsBasePoint = true;
    p.Position = w;
    p.Scale = 1;
    p.Size = (LineConfig && LineConfig->Brush) ? LineConfig->Brush->BaseSize : Vec2{100, 100};
    // Whole milliseconds since the line began: what a recorded line keeps.
    p.Time = static_cast<float>(timeMs - lineStartMs) * 0.001f;
    // Ids restart at 0 with each line, so id 0 has no previous point to measure a speed from.
    if (p.basePointId == 0) {
        p.Velocity = 0;
    } else {
        // At least a millisecond, so two points with the same time don't divide by zero.
        timeDiff = std::max(p.Time - previousPointTime, 0.001f);
        // The divisor stops at 0.05 s, so a pause doesn't flatten the speed: 30 units after 0.2 s
        // give 600 a second, not 150. timeDiff itself keeps the 0.2.
        p.Velocity = Vec2::Distance(previouPointPosition, w) / std::clamp(timeDiff, 0.0f, 0.05f);
    }
    BasePoints.AddLast(node);
    previouPointPosition = w;
    previousPointTime = p.Time;
}

void BrushContext::ApplyFilters(bool lastPoint) {
    IsLastPointInLine = lastPoint;
    if (!LineConfig || !LineConfig->Brush || !LineConfig->Brush->StartFilter) {
        Log::Error("you must provide default Brush tool here ");
        return;
    }
    // A named local, so it lasts until Apply has returned.
    Random::Scope stream(random);
    LineConfig->Brush->StartFilter->Apply(*this);
}

bool BrushContext::IsFinalAcrossAllTouches() const {
    if (!SourceInputHandler) return false;
    const auto& map = SourceInputHandler->ContextByLineId();
    int32_t maxKey = INT32_MIN;
    const BrushContext* found = nullptr;
    // The highest line id wins: of 3, 7 and 5, only the context of 7 answers true.
    for (const auto& [id, ctx] : map)
        if (!found || id >= maxKey) {
            maxKey = id;
            found = ctx.get();
        }
    return found == this;
}

PointNode* BrushContext::GetPointNode() { return PointPool::Get(); }

PointNode* BrushContext::GetNormalCloneFromBasePoint(const PointNode* node) {
    PointNode* n = GetPointNode();
    if (node) n->point.CopyFrom(node->point);
    // Cleared after the copy, which would otherwise carry over the base point's flag.
    n->point.IsBasePoint = false;
    return n;
}
PointNode* BrushContext::GetLastBasePointNormalClone() { return GetNormalCloneFromBasePoint(BasePoints.Last()); }
PointNode* BrushContext::GetFirstBasePointNormalClone() { return GetNormalCloneFromBasePoint(BasePoints.First()); }

void BrushContext::RemoveLastNodePointAndReturnToPull() { PointPool::Return(Points.RemoveLast()); }
void BrushContext::RemoveFirstNodePointAndReturnToPull() { PointPool::Return(Points.RemoveFirst()); }
void BrushContext::RemoveLastBaseNodePointAndReturnToPull() { PointPool::Return(BasePoints.RemoveLast()); }
void BrushContext::RemoveFirstBaseNodePointAndReturnToPull() { PointPool::Return(BasePoints.RemoveFirst()); }

// Drops a copied point only while the next one is copied too, so the last of the leading run
// stays: copied, copied, temporary becomes copied, temporary.
void BrushContext::RemoveAllAppliedToCanvasPointsExceptLast() {
    while (PointNode* first = Points.First()) {
        if (first->point.Status != PointStatus::CopiedToCanvas || !first->next ||
            first->next->point.Status != PointStatus::CopiedToCanvas)
            break;
        RemoveFirstNodePointAndReturnToPull();
    }
}

void BrushContext::RemoveAllTempPoints() {
    while (Points.Last() && Points.Last()->point.Status == PointStatus::Temporary) RemoveLastNodePointAndReturnToPull();
}

// Drops the oldest first: with five points and a count of 2, three go. A negative count empties
// the list.
void BrushContext::RemoveAllBasePointsExceptLast(int count) {
    while (BasePoints.Count() > std::max(count, 0)) RemoveFirstBaseNodePointAndReturnToPull();
}

bool BrushContext::IsDistanceBetweenLastTwoBasePointLessThan(float d) const {
    if (Points.Count() < 2 || BasePoints.Count() < 2) return false;
    const PointNode* last = BasePoints.Last();
    return Vec2::Distance(last->point.Position, last->prev->point.Position) < d;
}

bool BrushContext::RemoveLastBasePointIfDistanceToPreviousBasePointLessThan(float d) {
    if (!IsDistanceBetweenLastTwoBasePointLessThan(d)) return false;
    RemoveLastNodePointAndReturnToPull();
    return true;
}

void BrushContext::ClearPointList(PointList& list) {
    while (PointNode* n = list.RemoveFirst()) PointPool::Return(n);
}

// Ids, times and the seed stay as they are; ResetBrushContext sets those.
void BrushContext::Reset() {
    ClearPointList(Points);
    ClearPointList(BasePoints);
}

}  // namespace kivvo
