// Filters that choose the swatch materials and set up their pictures.
#pragma once

#include <memory>

#include "painting/filters/IFilter.h"

namespace kivvo {

class Material;

enum class TextureName : int32_t { Main = 0, Tile = 1 };
// "_MainTex" or "_TileTex".
const char* ShaderPropertyName(TextureName name);

// One copy of Material, made by the first line that reaches the node and
// used by every later line; the points' Material.
class SetMaterial : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    kivvo::Material* Material = nullptr;
    std::unique_ptr<kivvo::Material> copy;  // node state
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class SetDifferentMaterials : public FilterWithNextNode {
public:
    Material* FirstPointMaterial = nullptr;
    Material* RemainingPointsMaterial = nullptr;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class BindMainTexToLineConfig : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class BindTileTexToLineConfig : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

class BindTileTexToStartImage : public FilterWithNextNode {
public:
    bool FilterBody(BrushContext& context) override;
};

// Texture scale so that one texel covers one page pixel (at scale 1).
class SyncTextureRatioWithCanvas : public FilterWithNextNode {
public:
    int32_t PointType = 3;
    TextureName TextureNameInShader = TextureName::Main;
    float HorizontalScale = 1.0f;
    float VerticalScale = 1.0f;
    bool Configure(const nlohmann::json& s, BrushLoadContext& load) override;
    bool FilterBody(BrushContext& context) override;
};

}  // namespace kivvo
