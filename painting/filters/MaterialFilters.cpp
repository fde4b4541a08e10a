// Material filters.
#include "painting/filters/MaterialFilters.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/LineConfig.h"
#include "painting/raster/Material.h"

namespace kivvo {

// Gives a line's points their materials and fills in the pictures, offsets and scales those
// materials draw with. The Set filters assign material pointers; the Bind and Sync filters change
// whatever material a point already holds, so they have to come later in the chain and skip points
// without one. Because points share material objects, a change made through one point shows on the
// others using the same object. Each body here answers true, so none of them stops the chain.
const char* ShaderPropertyName(TextureName name) { return name == TextureName::Tile ? "_TileTex" : "_MainTex"; }

bool SetMaterial::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    Material = load.MaterialRef(s.value("Material", nlohmann::json()), "Material");
    if (!Material) load.Error("SetMaterial needs a Material");
    return FilterWithNextNode::Configure(s, load);
}

bool SetMaterial::FilterBody(BrushContext& c) {
    // With no material configured, the points keep what they have.
    if (!Material) return true;
    // Made by the first line that reaches the node, whatever its point.
    if (!copy) copy = std::make_unique<kivvo::Material>(*Material);
    // Region values are refreshed at the start of a line and then hold for its remaining points.
    if (c.IsFirstPointInLine && copy->HasProperty("_RegionTex")) {
        // The copy outlives pages: a page without regions must not keep the last page's.
        RasterTexture region = CanvasAccess::RegionTexture(c.Canvas);
        copy->SetTexture("_RegionTex", region);
        if (region) {
            copy->SetFloat("_OriginX", c.FirstPointUVPosition.x);
            copy->SetFloat("_OriginY", c.FirstPointUVPosition.y);
        }
    }
    // The type is qualified because the member named Material hides it inside this class.
    kivvo::Material* m = copy.get();
    // Points get a plain pointer to a copy the node owns, so the node has to outlive them.
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) { p.Material = m; });
    return true;
}

bool SetDifferentMaterials::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    FirstPointMaterial = load.MaterialRef(s.value("FirstPointMaterial", nlohmann::json()), "FirstPointMaterial");
    RemainingPointsMaterial =
        load.MaterialRef(s.value("RemainingPointsMaterial", nlohmann::json()), "RemainingPointsMaterial");
    return FilterWithNextNode::Configure(s, load);
}

// Walks from the newest point back. The first one met that is not a base point gets
// FirstPointMaterial, and the rest, base points included, get RemainingPointsMaterial. For A, B
// and a final base point C, B is the one singled out. The brush's materials are assigned directly,
// without a copy.
bool SetDifferentMaterials::FilterBody(BrushContext& c) {
    bool firstGiven = false;
    for (PointNode* n = c.Points.Last(); n; n = n->prev) {
        if (!firstGiven && !n->point.IsBasePoint) {
            n->point.Material = FirstPointMaterial;
            firstGiven = true;
        } else {
            n->point.Material = RemainingPointsMaterial;
        }
    }
    return true;
}

namespace {
// A line without a pattern picture keeps the brush's own.
void BindTexture(BrushContext& c, int32_t pointType, const char* property) {
    if (!c.LineConfig || !c.LineConfig->Texture) return;
    const RasterTexture& t = c.LineConfig->Texture;
    c.ForEachUncopiedToCanvasPoint(pointType, [&](Point& p) {
        // Writes into the material itself, so behind SetMaterial the picture lands in that node's
        // copy and stays there for later lines until replaced.
        if (p.Material) p.Material->SetTexture(property, t);
    });
}
}  // namespace

bool BindMainTexToLineConfig::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    return FilterWithNextNode::Configure(s, load);
}
bool BindMainTexToLineConfig::FilterBody(BrushContext& c) {
    BindTexture(c, PointType, "_MainTex");
    return true;
}

bool BindTileTexToLineConfig::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    return FilterWithNextNode::Configure(s, load);
}
bool BindTileTexToLineConfig::FilterBody(BrushContext& c) {
    BindTexture(c, PointType, "_TileTex");
    return true;
}

bool BindTileTexToStartImage::FilterBody(BrushContext& c) {
    // The start picture is bound once per line, on its first input.
    if (!c.IsFirstPointInLine) return true;
    RasterTexture start = CanvasAccess::StartTexture(c.Canvas);
    if (!start) return true;
    // Either list may have no first node, and the two nodes may hold different materials, so both
    // are handled.
    for (PointNode* n : {c.BasePoints.First(), c.Points.First()}) {
        if (!n || !n->point.Material) continue;
        n->point.Material->SetTexture("_TileTex", start);
        // Clears any offset and scale left on the material, which were meant for another picture.
        n->point.Material->SetTextureOffset("_TileTex", {0, 0});
        n->point.Material->SetTextureScale("_TileTex", {1, 1});
    }
    return true;
}

bool SyncTextureRatioWithCanvas::Configure(const nlohmann::json& s, BrushLoadContext& load) {
    load.Read(s, "PointType", PointType);
    int32_t t = static_cast<int32_t>(TextureNameInShader);
    // The order of the names must match the values of TextureName, since t is used as its number.
    load.ReadEnum(s, "TextureNameInShader", {"Main", "Tile"}, t);
    TextureNameInShader = t == 1 ? TextureName::Tile : TextureName::Main;
    load.Read(s, "HorizontalScale", HorizontalScale);
    load.Read(s, "VerticalScale", VerticalScale);
    return FilterWithNextNode::Configure(s, load);
}

bool SyncTextureRatioWithCanvas::FilterBody(BrushContext& c) {
    const Vec2 page = CanvasAccess::PageSize(c.Canvas);
    const char* property = ShaderPropertyName(TextureNameInShader);
    c.ForEachUncopiedToCanvasPoint(PointType, [&](Point& p) {
        if (!p.Material) return;
        RasterTexture t = p.Material->GetTexture(property);
        // An empty picture or a zero scale would divide by zero below; such points keep their
        // present texture scale.
        if (!t || t->IsEmpty() || HorizontalScale == 0 || VerticalScale == 0) return;
        // A 1024×768 page with a 256×256 picture gives (4, 3) at scale 1; a HorizontalScale of 2
        // halves the first to 2, so the picture repeats half as often across.
        p.Material->SetTextureScale(property, {(page.x / t->width()) / HorizontalScale,
                                               (page.y / t->height()) / VerticalScale});
    });
    return true;
}

}  // namespace kivvo
