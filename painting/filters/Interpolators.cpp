// Straight-line and spline interpolation of a line's input positions.
#include "painting/filters/Interpolators.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/LineConfig.h"

namespace kivvo {
namespace {
// More points than this from one input event means absurd settings (a
// spacing of a thousandth of a pixel); the rest of the segment is dropped.
constexpr int MAX_POINTS_PER_CALL = 20000;
}  // namespace

// Turns sparse input positions into swatch points spaced along the stroke. The linear filter walks
// the newest segment of BasePoints, while the spline filter lays dense Catmull-Rom samples into
// Points and then thins them with the linear filter's static resampler. FilterBody appends to
// Points, the rest of the chain works on them, and FilterFinalizer trims both lists to what the
// next input event needs, which is how spacing and curve shape carry over between events. An
// Adjustable spacing reads 0 when there is no LineConfig, a value the resampler answers with no
// points.
float SpacingProperty::GetSpacingValue(const BrushContext& context) const {
    if (PropertyType == BrushPropertyType::Adjustable) return context.LineConfig ? context.LineConfig->Spacing : 0.0f;
    return Value;
}

// ------------------------------------------------------------ IgnorePositionsCloseThanSpacing

bool IgnorePositionsCloseThanSpacing::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "Spacing", Spacing);
    return FilterWithNextNode::Configure(s, load);
}

// The answer is inverted: when the context did remove the newest base point, the body returns
// false and the chain stops for this event.
bool IgnorePositionsCloseThanSpacing::FilterBody(BrushContext& context) {
    return !context.RemoveLastBasePointIfDistanceToPreviousBasePointLessThan(Spacing.GetSpacingValue(context));
}

// ------------------------------------------------------------ LinearInterpolator

bool LinearInterpolator::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "Spacing", Spacing);
    return FilterWithNextNode::Configure(s, load);
}

// Works in the segment's own axes: u is p's distance along a→b and v its signed distance sideways,
// so the circle meets the line at u ± sqrt(d² - v²). With d = 5, p = (0, 3), a = (0, 0), b = (10,
// 0): u = 0, v = -3, the crossings are -4 and 4, so t0 = 0.4 and step = 0.5.
bool LinearInterpolator::GetFirstPointAndStep(float d, Vec2 p, Vec2 a, Vec2 b, float& t0, float& step) {
    const float len = Vec2::Distance(a, b);
    // Written as a negation so that a NaN length is refused too, along with segments too short to
    // divide by.
    if (!(len > 1e-6f)) return false;
    const float sinAB = (b.y - a.y) / len, cosAB = (b.x - a.x) / len;
    const float u = (p.x - a.x) * cosAB + (p.y - a.y) * sinAB;
    const float v = (p.x - a.x) * sinAB - (p.y - a.y) * cosAB;
    // The whole line lies outside the circle; returning here also keeps the square root below from
    // a negative argument.
    if (d < std::fabs(v)) return false;
    const float dp = std::sqrt(d * d - v * v);
    const float close = u - dp, far = u + dp;
    float r;
    // The nearer crossing wins if it lies on the segment. When p sits 2 before a on the same line,
    // with d = 5 and length 10, close is -7 and far is 3, so the first point lands at t = 0.3 and
    // the spacing runs on across the corner.
    if (close >= 0 && close <= len) r = close;
    else if (far >= 0 && far <= len) r = far;
    else return false;
    t0 = r / len;
    step = d / len;
    return true;
}

// startPoint is taken by value because it moves along as segments produce points. A segment that
// yields none leaves it alone, so several short segments add up until one of them reaches the
// spacing circle.
std::vector<PointNode*>& LinearInterpolator::GetInterpolatedPoints(float spacing, Point startPoint,
                                                                   const PointNode* firstPointFromList) {
    static std::vector<PointNode*> result;
    result.clear();
    if (!(spacing > 0)) return result;
    for (const PointNode* n = firstPointFromList; n && n->next; n = n->next) {
        const PointNode* m = n->next;
        float t0, step;
        if (!GetFirstPointAndStep(spacing, startPoint.Position, n->point.Position, m->point.Position, t0, step))
            continue;
        const Point& a = n->point;
        const Point& b = m->point;
        size_t before = result.size();
        // The size test also ends the loop when step is so small that adding it no longer changes
        // t.
        for (float t = t0; t <= 1.0f && result.size() < MAX_POINTS_PER_CALL; t += step) {
            // The clone comes from the segment's far end, and the fields not blended below stay as
            // the clone has them.
            PointNode* node = BrushContext::GetNormalCloneFromBasePoint(m);
            Point& q = node->point;
            q.Position = a.Position + (b.Position - a.Position) * t;
            q.Size = a.Size + (b.Size - a.Size) * t;
            q.Offset = a.Offset + (b.Offset - a.Offset) * t;
            q.Time = a.Time + (b.Time - a.Time) * t;
            q.Velocity = a.Velocity + (b.Velocity - a.Velocity) * t;
            q.Scale = a.Scale + (b.Scale - a.Scale) * t;
            q.Rotation = a.Rotation + (b.Rotation - a.Rotation) * t;
            result.push_back(node);
        }
        // The next segment measures its spacing from the last point placed, not from the corner
        // between the segments.
        if (result.size() > before) startPoint = result.back()->point;
        if (result.size() >= MAX_POINTS_PER_CALL) {
            Log::Warning("too many swatch points for one input event; the rest of the segment is skipped");
            break;
        }
    }
    return result;
}

bool LinearInterpolator::FilterBody(BrushContext& context) {
    const float s = Spacing.GetSpacingValue(context);
    if (!(s > 0)) {
        Log::Error("Spacing must be greater than 0 (setup on canvas)");
        return false;
    }
    if (context.BasePoints.Empty()) return false;
    // The first input has no segment yet, so the line opens with a point exactly at that position,
    // whatever the spacing.
    if (context.IsFirstPointInLine) {
        PointNode* n = context.GetFirstBasePointNormalClone();
        n->point.Status = PointStatus::ReadyToApply;
        context.Points.AddLast(n);
        return true;
    }
    // The finalizer leaves one base point, so normally the list holds the previous input and the
    // new one, and a single segment is resampled.
    const PointNode* from = context.BasePoints.Last()->prev;
    if (!from) return true;
    // The last rendered point starts the segment; a line whose points were all
    // dropped starts again from the previous input position.
    const Point start = context.Points.Empty() ? from->point : context.Points.First()->point;
    for (PointNode* n : GetInterpolatedPoints(s, start, from)) context.Points.AddLast(n);
    return true;
}

// Keeps what the next event starts from: the last base point as the segment's beginning, and the
// last applied point as the centre from which spacing is measured.
void LinearInterpolator::FilterFinalizer(BrushContext& context) {
    context.RemoveAllBasePointsExceptLast(1);
    context.RemoveAllAppliedToCanvasPointsExceptLast();
    context.RemoveAllTempPoints();
}

// ------------------------------------------------------------ SplineInterpolator

bool SplineInterpolator::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "Spacing", Spacing);
    return FilterWithNextNode::Configure(s, load);
}

// Called from the first FilterBody, not the constructor, so that the helpers copy the Spacing that
// Configure has read. A later change to Spacing would not reach the copy in ignorePositions.
void SplineInterpolator::Init() {
    linearInterpolator = std::make_unique<LinearInterpolator>();
    linearInterpolator->Spacing = Spacing;
    ignorePositions = std::make_unique<IgnorePositionsCloseThanSpacing>();
    ignorePositions->Spacing = Spacing;
    initialized = true;
}

void SplineInterpolator::AddBaseCloneToPointsEnd(BrushContext& c, const PointNode* node, bool temporary) {
    PointNode* n = BrushContext::GetNormalCloneFromBasePoint(node);
    n->point.Status = temporary ? PointStatus::Temporary : PointStatus::ReadyToApply;
    c.Points.AddLast(n);
}

// Weights p0 to p3 with the Catmull-Rom polynomials, which sum to 1 and pass through p1 at t = 0
// and p2 at t = 1. At t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625; the negative ones let
// size or scale overshoot the input values. Rotation is blended as a plain number, with no
// wrap-around.
void SplineInterpolator::AddInterpolatedPoint(BrushContext& c, const Point& p0, const Point& p1, const Point& p2,
                                              const Point& p3, float t, bool temporary) {
    const float w0 = ((2 - t) * t - 1) * t / 2;
    const float w1 = ((3 * t - 5) * t * t + 2) / 2;
    const float w2 = ((4 - 3 * t) * t + 1) * t / 2;
    const float w3 = (t - 1) * t * t / 2;
    PointNode* n = BrushContext::GetPointNode();
    Point& q = n->point;
    auto mix2 = [&](Vec2 a, Vec2 b, Vec2 cc, Vec2 d) { return a * w0 + b * w1 + cc * w2 + d * w3; };
    auto mix1 = [&](float a, float b, float cc, float d) { return a * w0 + b * w1 + cc * w2 + d * w3; };
    q.Position = mix2(p0.Position, p1.Position, p2.Position, p3.Position);
    q.Size = mix2(p0.Size, p1.Size, p2.Size, p3.Size);
    q.Offset = mix2(p0.Offset, p1.Offset, p2.Offset, p3.Offset);
    q.Time = mix1(p0.Time, p1.Time, p2.Time, p3.Time);
    q.Velocity = mix1(p0.Velocity, p1.Velocity, p2.Velocity, p3.Velocity);
    q.Scale = mix1(p0.Scale, p1.Scale, p2.Scale, p3.Scale);
    q.Rotation = mix1(p0.Rotation, p1.Rotation, p2.Rotation, p3.Rotation);
    q.Material = p0.Material;
    q.Status = temporary ? PointStatus::Temporary : PointStatus::ReadyToApply;
    c.Points.AddLast(n);
}

// Samples of the segment p1 → p2: three per world unit of chord length.
void SplineInterpolator::AddSegmentSamples(BrushContext& c, const Point& p0, const Point& p1, const Point& p2,
                                           const Point& p3, bool temporary) {
    const float chord = Vec2::Distance(p1.Position, p2.Position);
    // A zero chord would divide by zero, and an infinite one would give a step of 0.
    if (!(chord > 0) || !std::isfinite(chord)) return;
    const float step = 1.0f / (3.0f * chord);
    int count = 0;
    // Both ends are left out because the callers add them as clones. A chord of 4 gives steps of
    // 1/12, so about 11 samples; a chord under 1/3 gives none.
    for (float t = step; t < 1.0f && count < MAX_POINTS_PER_CALL; t += step, ++count)
        AddInterpolatedPoint(c, p0, p1, p2, p3, t, temporary);
}

// With no outer neighbours, each end point stands in for its own, which makes the path straight.
// It stays temporary while drawing goes on, since a third point will bend it.
void SplineInterpolator::HandleTwoPoints(BrushContext& c, bool drawEnded) {
    const bool temp = !drawEnded;
    AddBaseCloneToPointsEnd(c, P3, temp);
    AddSegmentSamples(c, P3->point, P3->point, P4->point, P4->point, temp);
    AddBaseCloneToPointsEnd(c, P4, temp);
}

// P4 now supplies the neighbour that P2→P3 lacked, so that segment becomes final. P2 has no
// predecessor and doubles as its own.
void SplineInterpolator::HandleThreePoints(BrushContext& c, bool drawEnded) {
    AddBaseCloneToPointsEnd(c, P2, false);
    AddSegmentSamples(c, P2->point, P2->point, P3->point, P4->point, false);
    AddBaseCloneToPointsEnd(c, P3, false);
    DrawP3P4TempOrReadysegment(c, drawEnded);
}

// P1→P2 was settled by the previous event, so work resumes at P2 with P1 now shaping the curve.
void SplineInterpolator::HandleFourPoints(BrushContext& c, bool drawEnded) {
    AddBaseCloneToPointsEnd(c, P2, false);
    AddSegmentSamples(c, P1->point, P2->point, P3->point, P4->point, false);
    AddBaseCloneToPointsEnd(c, P3, false);
    DrawP3P4TempOrReadysegment(c, drawEnded);
}

// The newest segment lacks its following neighbour, so P4 is doubled; it is final when the line
// has ended and provisional otherwise.
void SplineInterpolator::DrawP3P4TempOrReadysegment(BrushContext& c, bool drawEnded) {
    AddSegmentSamples(c, P2->point, P3->point, P4->point, P4->point, !drawEnded);
    AddBaseCloneToPointsEnd(c, P4, !drawEnded);
}

void SplineInterpolator::ApplyLinearInterpolation(BrushContext& c) {
    if (c.Points.Count() <= 1) {
        Log::Warning("not enough points for linear interpolation");
        return;
    }
    const float s = Spacing.GetSpacingValue(c);
    if (!(s > 0)) {
        Log::Error("Spacing must be greater than 0 (setup on canvas)");
        return;
    }
    PointNode* first = c.Points.First();
    // A first point already on the canvas only sets where spacing starts; the path itself begins
    // at the node after it.
    const PointNode* from = first->point.Status == PointStatus::CopiedToCanvas ? first->next : first;
    // Must run before the removal below, because it reads the dense samples that are about to go
    // back to the pool.
    std::vector<PointNode*>& result = LinearInterpolator::GetInterpolatedPoints(s, first->point, from);
    while (c.Points.Count() > 1) c.RemoveLastNodePointAndReturnToPull();
    for (PointNode* n : result) c.Points.AddLast(n);
    // The nodes now belong to Points, so the shared list must let go of them.
    result.clear();
}

bool SplineInterpolator::FilterBody(BrushContext& c) {
    if (!initialized) Init();
    // Called directly as a helper, outside the chain driver; a dropped input ends this event
    // before any points are made.
    if (!ignorePositions->FilterBody(c)) return false;

    P1 = P2 = P3 = P4 = nullptr;
    numberOfBasePoints = 0;
    PointNode* n = c.BasePoints.Last();
    // Slots fill from the newest backwards, so P4 is always the latest input. With three base
    // points P2, P3 and P4 are set and P1 stays null.
    PointNode** slots[4] = {&P4, &P3, &P2, &P1};
    for (int i = 0; i < 4 && n; ++i, n = n->prev) {
        *slots[i] = n;
        ++numberOfBasePoints;
    }
    if (P4) P4->point.Status = c.IsLastPointInLine ? PointStatus::ReadyToApply : PointStatus::Temporary;
    if (numberOfBasePoints > 1) P3->point.Status = PointStatus::ReadyToApply;

    const bool drawEnded = c.IsLastPointInLine;
    switch (numberOfBasePoints) {
        case 0: Log::Warning("No input base points here"); return false;
        case 1: AddBaseCloneToPointsEnd(c, P4, !drawEnded); break;
        case 2: HandleTwoPoints(c, drawEnded); break;
        case 3: HandleThreePoints(c, drawEnded); break;
        default: HandleFourPoints(c, drawEnded); break;
    }
    // A single point has no path to resample and is kept as it is.
    if (numberOfBasePoints > 1) ApplyLinearInterpolation(c);
    return true;
}

void SplineInterpolator::FilterFinalizer(BrushContext& c) {
    c.RemoveAllAppliedToCanvasPointsExceptLast();
    // Three old base points plus the next input make the four that a full spline segment needs.
    c.RemoveAllBasePointsExceptLast(3);
    c.RemoveAllTempPoints();
    P1 = P2 = P3 = P4 = nullptr;  // they point into this line's lists
}

}  // namespace kivvo
