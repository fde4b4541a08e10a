// Property binders.
#include "painting/filters/PropertyBinders.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Random.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/brush/MathUtil.h"
#include "painting/raster/Material.h"

namespace kivvo {
namespace {
// Writes colour, scale, size, rotation and offset into points that are not yet copied to the
// canvas. Configure reads a binder's settings from the brush JSON, and FilterBody then applies
// them to the lists chosen by PointType. Most go through ForEachUncopiedToCanvasPoint;
// AlignAlongPath walks the lists itself because it needs a point's neighbours. Order in the chain
// matters: BindColorToScale reads the Scale left by earlier filters, the scale binders replace it,
// and the hue and random offset binders add to what is already there.
constexpr float kDegPerRad = 57.29577951308232f;

bool ReadPointType(const nlohmann::json& s, BrushLoadContext& load, int32_t& pointType) {
    return load.Read(s, "PointType", pointType);
}

// Reads one end of a velocity ramp, an object holding valueKey and "Velocity". A missing key
// leaves both outputs as they were, and so does a value that is not an object, which is also
// reported.
void ReadPair(const nlohmann::json& s, BrushLoadContext& load, const char* key, const char* valueKey, float& value,
              float& velocity) {
    // Must come first: indexing a const JSON object with an absent key is undefined.
    if (!s.contains(key)) return;
    const nlohmann::json& o = s[key];
    if (!o.is_object()) {
        load.Error(std::string(key) + " must be an object");
        return;
    }
    load.Read(o, valueKey, value);
    load.Read(o, "Velocity", velocity);
}
}  // namespace

bool BindColorToLineConfig::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool BindColorToLineConfig::FilterBody(BrushContext& c) {
    // Without a line configuration the points keep the colour they have.
    if (!c.LineConfig) return true;
    const PointColor& color = c.LineConfig->Color;
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.PointColor.CopyFrom(color); });
    return true;
}

bool BindColorToDefaultCanvasColor::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool BindColorToDefaultCanvasColor::FilterBody(BrushContext& c) {
    // Fetched once before the loop, so the points of one run get the same colour.
    const Color bg = CanvasAccess::DefaultBGColor(c.Canvas);
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.PointColor.SetColor(bg); });
    return true;
}

bool BindColorToScale::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    int32_t t = static_cast<int32_t>(ChangeType);
    // The names stand in the order of the enum values, Red = 0 to Value = 6; keep the two in step.
    load.ReadEnum(s, "ChangeType", {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"}, t);
    // Holds the number within 0..6 so that the cast gives a value the switch in FilterBody
    // handles.
    ChangeType = static_cast<kivvo::ChangeType>(std::clamp(t, 0, 6));
    return FilterWithNextNode::Configure(s, load);
}

bool BindColorToScale::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        // Scale is passed on unscaled and unclamped: 0.5 sets the chosen channel to 0.5, and a
        // Scale above 1 reaches the setter as it is.
        PointColor& col = p.PointColor;
        switch (ChangeType) {
            case ChangeType::Red: col.SetR(p.Scale); break;
            case ChangeType::Green: col.SetG(p.Scale); break;
            case ChangeType::Blue: col.SetB(p.Scale); break;
            case ChangeType::Alpha: col.SetAlpha(p.Scale); break;
            case ChangeType::Hue: col.SetH(p.Scale); break;
            case ChangeType::Saturation: col.SetS(p.Scale); break;
            case ChangeType::Value: col.SetV(p.Scale); break;
        }
    });
    return true;
}

bool BindScaleToLineConfig::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool BindScaleToLineConfig::FilterBody(BrushContext& c) {
    // Falls back to 1 when the line has no configuration, so Scale is still overwritten.
    const float scale = c.LineConfig ? c.LineConfig->Scale : 1.0f;
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.Scale = scale; });
    return true;
}

// Linear between the two ends and constant outside them. With 1.0 at 500 and 0.1 at 10000,
// velocity 5250 is halfway and gives 0.55. Equal velocities never reach the division, because one
// of the two early returns takes every ordinary number.
float BindScaleToVelocity::Ramp(float v, float minValue, float minVelocity, float maxValue, float maxVelocity) {
    if (v <= minVelocity) return minValue;
    if (v >= maxVelocity) return maxValue;
    return minValue + (maxValue - minValue) * (v - minVelocity) / (maxVelocity - minVelocity);
}

bool BindScaleToVelocity::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    ReadPair(s, load, "Min", "Scale", Min.Scale, Min.Velocity);
    ReadPair(s, load, "Max", "Scale", Max.Scale, Max.Velocity);
    return FilterWithNextNode::Configure(s, load);
}

bool BindScaleToVelocity::FilterBody(BrushContext& c) {
    const float lineScale = c.LineConfig ? c.LineConfig->Scale : 1.0f;
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        // Assigns rather than multiplies, so an earlier Scale is lost. A ramp value of 0.55 on a
        // line of scale 2 gives 1.1.
        p.Scale = Ramp(p.Velocity, Min.Scale, Min.Velocity, Max.Scale, Max.Velocity) * lineScale;
    });
    return true;
}

bool BindHueOffsetToVelocity::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    ReadPair(s, load, "Min", "Hue", Min.Hue, Min.Velocity);
    ReadPair(s, load, "Max", "Hue", Max.Hue, Max.Velocity);
    return FilterWithNextNode::Configure(s, load);
}

bool BindHueOffsetToVelocity::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        // With the default ends, 0 at 500 and 0.1 at 1000, velocity 750 gives an offset of 0.05.
        const float offset = BindScaleToVelocity::Ramp(p.Velocity, Min.Hue, Min.Velocity, Max.Hue, Max.Velocity);
        // The offset is relative to the point's current hue, so each pass over a point that is
        // still uncopied shifts it again. The sum can leave 0..1, hence the LoopValue call.
        p.PointColor.SetH(MathUtil::LoopValue(p.PointColor.H() + offset, 0, 1));
    });
    return true;
}

bool BindScaleToPressure::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    if (s.contains("Curve")) {
        const nlohmann::json& keys = s["Curve"];
        std::vector<Vec2> curve;
        if (keys.is_array())
            for (const auto& k : keys)
                if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                    curve.push_back({k[0].get<float>(), k[1].get<float>()});
        // One malformed pair makes the sizes differ and rejects the whole list, leaving the
        // previous Curve in use. An empty list is rejected too.
        if (curve.empty() || curve.size() != keys.size()) load.Error("Curve must be a list of [pressure, scale] pairs");
        else {
            // Evaluate scans from the front and takes the first key at or above the pressure, so
            // the keys must ascend.
            std::sort(curve.begin(), curve.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
            Curve = std::move(curve);
        }
    }
    return FilterWithNextNode::Configure(s, load);
}

// Interpolates between neighbouring keys and holds the end values outside them; no keys at all
// gives 1. With keys (0, 0.2) and (1, 1), pressure 0.25 gives 0.2 + 0.8 × 0.25 = 0.4.
float BindScaleToPressure::Evaluate(float pressure) const {
    if (Curve.empty()) return 1.0f;
    if (pressure <= Curve.front().x) return Curve.front().y;
    for (size_t i = 1; i < Curve.size(); ++i)
        if (pressure <= Curve[i].x) {
            // The earlier tests failed, so pressure lies above a.x and at most at b.x.
            const Vec2 a = Curve[i - 1], b = Curve[i];
            return b.x > a.x ? a.y + (b.y - a.y) * (pressure - a.x) / (b.x - a.x) : b.y;
        }
    return Curve.back().y;
}

// Evaluates the curve once, so the points of a run share one scale. The line's own Scale is not
// multiplied in.
bool BindScaleToPressure::FilterBody(BrushContext& c) {
    // The platform layer reports no touch pressure, so every touch reads as
    // the default pressure.
    const float scale = Evaluate(DefaultPressure);
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.Scale = scale; });
    return true;
}

bool BindSizeToSourceTexture::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    return FilterWithNextNode::Configure(s, load);
}

bool BindSizeToSourceTexture::FilterBody(BrushContext& c) {
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        // Leaves the lambda only: a point without a material, or whose material has no _MainTex,
        // keeps its Size and the loop goes on.
        if (!p.Material) return;
        if (RasterTexture t = p.Material->GetTexture("_MainTex"))
            p.Size = {static_cast<float>(t->width()), static_cast<float>(t->height())};
    });
    return true;
}

bool AlignAlongPath::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    load.Read(s, "AngleAdd", AngleAdd);
    return FilterWithNextNode::Configure(s, load);
}

bool AlignAlongPath::FilterBody(BrushContext& c) {
    auto align = [&](PointList& list) {
        // Goes back from the tail and stops at the first copied point. A point that was last in an
        // earlier run is turned again towards its new successor, provided it is still uncopied.
        for (PointNode* n = list.Last(); n && n->point.Status != PointStatus::CopiedToCanvas; n = n->prev) {
            Vec2 d;
            // The direction runs to the next point, and the tail reuses the one from its
            // predecessor. A lone point has neither and keeps its Rotation.
            if (n->next) d = n->next->point.Position - n->point.Position;
            else if (n->prev) d = n->point.Position - n->prev->point.Position;  // as the point before it
            else continue;
            // A step straight along +y gives 90 degrees plus AngleAdd. Two equal positions give
            // atan2(0, 0) = 0, so just AngleAdd remains.
            n->point.Rotation = AngleAdd + std::atan2(d.y, d.x) * kDegPerRad;
        }
    };
    if (HasFlag(PointType, PointType::InterpolatedPoint)) align(c.Points);
    if (HasFlag(PointType, PointType::BasePoint)) align(c.BasePoints);
    return true;
}

bool MoveToRandomOffset::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    ReadPointType(s, load, PointType);
    load.Read(s, "Radius", Radius);
    load.Read(s, "MultiplyToBrushSize", MultiplyToBrushSize);
    return FilterWithNextNode::Configure(s, load);
}

bool MoveToRandomOffset::FilterBody(BrushContext& c) {
    // The line scale counts only when MultiplyToBrushSize is set and a configuration exists:
    // Radius 50 at scale 2 reaches 100.
    const float radius = Radius * (MultiplyToBrushSize && c.LineConfig ? c.LineConfig->Scale : 1.0f);
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        // The square root spreads points evenly over the disc instead of crowding the centre: a
        // draw of 0.25 gives half the radius, which encloses a quarter of the area.
        const float r = std::sqrt(Random::Value());
        const float theta = Random::Value() * 2.0f * 3.14159265358979f;
        // Adds to the existing Offset, so a repeated pass over an uncopied point moves it further.
        p.Offset += Vec2{r * std::cos(theta), r * std::sin(theta)} * radius;
    });
    return true;
}

}  // namespace kivvo
