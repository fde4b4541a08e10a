// Point-list and status filters.
#include "painting/filters/PointListFilters.h"

#include <nlohmann/json.hpp>

#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"

namespace kivvo {

// Trims and extends the context's two lists, Points and BasePoints, and moves their points between
// the stages Temporary, ReadyToApply and CopiedToCanvas. The filters share no state but the
// context, so what one leaves in the lists is what the next one finds, and their order matters.
// Configure overrides read their own keys and then pass the same JSON on to FilterWithNextNode.
bool RemoveAllTempPoints::FilterBody(BrushContext& c) {
    c.RemoveAllTempPoints();
    return true;
}

bool RemoveAppliedPointsExceptLast::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool RemoveAppliedPointsExceptLast::FilterBody(BrushContext& c) {
    auto trim = [](PointList& list) {
        // Needs two copied points at the front before removing one, so the newest copied point
        // stays as the predecessor of the first uncopied one. Copied, copied, copied, ready
        // becomes copied, ready; a fully copied list keeps one point.
        while (list.Count() >= 2 && list.First()->point.Status == PointStatus::CopiedToCanvas &&
               list.First()->next->point.Status == PointStatus::CopiedToCanvas)
            PointPool::Return(list.RemoveFirst());
    };
    if (HasFlag(PointType, PointType::InterpolatedPoint)) trim(c.Points);
    if (HasFlag(PointType, PointType::BasePoint)) trim(c.BasePoints);
    return true;
}

bool RemoveDuplicateLastInputPositions::FilterBody(BrushContext& c) {
    // Compares just the last two base points, and for exact equality; nearly equal positions both
    // stay.
    if (c.BasePoints.Count() >= 2 && c.BasePoints.Last()->point.Position == c.BasePoints.Last()->prev->point.Position)
        c.RemoveLastBaseNodePointAndReturnToPull();
    return true;
}

bool CloneLastBasePointToPoints::FilterBody(BrushContext& c) {
    if (!c.BasePoints.Empty()) c.Points.AddLast(c.GetLastBasePointNormalClone());
    return true;
}

bool DrawFirstPoint::FilterBody(BrushContext& c) {
    PointNode* first = c.BasePoints.First();
    // While it is the sole base point the first one is Temporary; once a second exists it becomes
    // ReadyToApply. A copied point keeps its status.
    if (first && first->point.IsFirstBasePointFromInput() && first->point.Status != PointStatus::CopiedToCanvas)
        first->point.Status = c.BasePoints.Count() == 1 ? PointStatus::Temporary : PointStatus::ReadyToApply;
    return true;
}

bool SetFixedAlpha::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    load.Read(s, "Alpha", Alpha);
    return FilterWithNextNode::Configure(s, load);
}

bool SetFixedAlpha::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.PointColor.SetAlpha(Alpha); });
    return true;
}

bool SetLastBasePointStatus::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointStatus", PointStatus);
    load.Read(s, "PointState", PointState);
    return FilterWithNextNode::Configure(s, load);
}

bool SetLastBasePointStatus::FilterBody(BrushContext& c) {
    const bool first = c.IsFirstPointInLine, last = c.IsLastPointInLine;
    // Before :: the name PointState means the enum, and alone it means this filter's bit mask. A
    // line's single point can be both first and last, so either bit is enough.
    const bool apply = (first && (PointState & static_cast<int32_t>(PointState::FirstPoint))) ||
                       (last && (PointState & static_cast<int32_t>(PointState::LastPoint))) ||
                       (!first && !last && (PointState & static_cast<int32_t>(PointState::MiddlePoints)));
    if (apply && c.BasePoints.Last()) c.BasePoints.Last()->point.Status = PointStatus;
    return true;
}

bool SetLastPointReadyToApply::FilterBody(BrushContext& c) {
    if (c.BasePoints.Last()) c.BasePoints.Last()->point.Status = PointStatus::ReadyToApply;
    return true;
}

bool SetReadyAllPointsExceptLast::FilterBody(BrushContext& c) {
    // Walks back from the tail, the tail included, and stops at the first copied point, so
    // anything before that is left untouched.
    for (PointNode* n = c.Points.Last(); n && n->point.Status != PointStatus::CopiedToCanvas; n = n->prev)
        n->point.Status = PointStatus::ReadyToApply;
    return true;
}

}  // namespace kivvo
