// Randomizers.
#include "painting/filters/Randomizers.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/LineConfig.h"
#include "painting/raster/Material.h"

namespace kivvo {
namespace {
// Gives uncopied points random offsets, scales, angles, colours and texture shifts as a brush's
// chain runs. Each Configure reads the node's settings and passes on to the base class, and each
// FilterBody answers true, so none of these nodes stops the chain. RandomIn maps one draw linearly
// onto a range: 0.5 between 0.1 and 1.0 gives 0.55. The draws come from one shared sequence, so
// adding, dropping or reordering a draw changes the results that follow it.
float RandomIn(float a, float b) { return a + (b - a) * Random::Value(); }
}  // namespace

bool JitterPosition::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    load.Read(s, "Offset", Offset);
    return FilterWithNextNode::Configure(s, load);
}

bool JitterPosition::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        const float theta = Random::Value() * 2.0f * 3.14159265358979f;
        // Folding the sum of two draws at 1 makes larger radii proportionally likelier, which
        // spreads points evenly over the disc; a single draw would crowd the centre. Draws 0.9 and
        // 0.7 add up to 1.6, fold to 0.4, and with Offset 5 give a radius of 2.
        const float u = Random::Value() + Random::Value();
        const float r = Offset * (u > 1 ? 2 - u : u);
        p.Offset = {r * std::cos(theta), r * std::sin(theta)};
    });
    return true;
}

bool JitterScale::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    load.Read(s, "ScaleMax", ScaleMax);
    load.Read(s, "ScaleMin", ScaleMin);
    return FilterWithNextNode::Configure(s, load);
}

bool JitterScale::FilterBody(BrushContext& c) {
    // Multiplies the scale the point already has, so earlier scaling in the chain is kept, unlike
    // in RandomScale.
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.Scale *= RandomIn(ScaleMin, ScaleMax); });
    return true;
}

bool RandomScale::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    load.Read(s, "ScaleMax", ScaleMax);
    load.Read(s, "ScaleMin", ScaleMin);
    return FilterWithNextNode::Configure(s, load);
}

bool RandomScale::FilterBody(BrushContext& c) {
    const float lineScale = c.LineConfig ? c.LineConfig->Scale : 1.0f;
    // Replaces the point's scale, so the line's own scale has to be multiplied in again: a draw of
    // 0.55 on a line of scale 2 gives 1.1.
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.Scale = RandomIn(ScaleMin, ScaleMax) * lineScale; });
    return true;
}

bool RandomRotation::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    load.Read(s, "MinAngle", MinAngle);
    load.Read(s, "MaxAngle", MaxAngle);
    return FilterWithNextNode::Configure(s, load);
}

bool RandomRotation::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.Rotation = RandomIn(MinAngle, MaxAngle); });
    return true;
}

bool RandomColor::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool RandomColor::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        // Separate declarators are evaluated left to right, which fixes the order of the draws as
        // red, green, blue.
        const float r = Random::Value(), g = Random::Value(), b = Random::Value();
        p.PointColor.SetColor({r, g, b, 1});
    });
    return true;
}

bool RandomHue::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool RandomHue::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.PointColor.SetH(Random::Value()); });
    return true;
}

bool RandomClippingMaskOnBegining::FilterBody(BrushContext& c) {
    const PointNode* first = c.BasePoints.First();
    // Both tests must hold for a new start; any other call continues from the offset the node
    // already holds.
    if (c.IsFirstPointInLine && first && first->point.IsFirstBasePointFromInput()) {
        const float x = Random::Value() * 100.0f;
        baseVector = {x, Random::Value() * 100.0f};
    } else {
        // Drifts with the line's own clock (not the frame's), so a line drawn
        // again at another pace moves its mask the same way.
        baseVector.y += c.timeDiff * 0.01f;
    }
    // Published on every call, not just at the start, because MaterialCache::GetMaterial copies it
    // from the context into the material; this node must therefore run before the renderer that
    // asks for one.
    c.ClippingMaskOffset = baseVector;
    return true;
}

bool RandomTileTexOffsetOnBegining::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool RandomTileTexOffsetOnBegining::FilterBody(BrushContext& c) {
    const PointNode* first = c.BasePoints.First();
    // Later calls of the line leave the materials alone and let the chain go on.
    if (!(c.IsFirstPointInLine && first && first->point.IsFirstBasePointFromInput())) return true;
    const float x = Random::Value() * 100.0f;
    // Drawn once outside the loop, so all points visited get the same shift, including those that
    // share a material.
    const Vec2 offset{x, Random::Value() * 100.0f};
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        // Points without a material are skipped, so a node that assigns one has to come earlier in
        // the chain.
        if (p.Material) p.Material->SetTextureOffset("_TileTex", offset);
    });
    return true;
}

}  // namespace kivvo
