// Material values and their property names.
#include "painting/raster/Material.h"

#include <atomic>

namespace kivvo {

// Hands out instance ids and holds a material's values in arrays indexed by ShaderProperty. The
// accessors that take a name go through Declared(), which turns the name into an index or -1, so a
// property the material lacks is ignored on writing and reads as a default. The counter is relaxed
// because ids need only be unique and order no other memory.
int32_t NewInstanceId() {
    static std::atomic<int32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// `out` is written only on a match, so a caller must test the result before reading it.
bool ShaderPropertyFromName(std::string_view name, ShaderProperty& out) {
    static constexpr std::pair<std::string_view, ShaderProperty> kNames[] = {
        {"_MainTex", ShaderProperty::MainTex},         {"_TileTex", ShaderProperty::TileTex},
        {"_ClippingMask", ShaderProperty::ClippingMask}, {"_RegionTex", ShaderProperty::RegionTex},
        {"_OriginX", ShaderProperty::OriginX},         {"_OriginY", ShaderProperty::OriginY},
    };
    for (auto& [n, p] : kNames)
        if (n == name) {
            out = p;
            return true;
        }
    return false;
}

Material::Material(std::string name, BlendMode blend, uint32_t properties)
    : m_Id(NewInstanceId()), m_Name(std::move(name)), m_Blend(blend), m_Properties(WithOrigin(properties)) {}

// Textures are shared with the source, not duplicated; only the id is new.
Material::Material(const Material& other)
    : m_Id(NewInstanceId()),
      m_Name(other.m_Name),
      m_Blend(other.m_Blend),
      m_Properties(other.m_Properties) {
    for (int i = 0; i < static_cast<int>(ShaderProperty::Count); ++i) {
        m_Slots[i] = other.m_Slots[i];
        m_Floats[i] = other.m_Floats[i];
    }
}

// m_Id is left alone: the target remains the same material and merely takes on new values, unlike
// in the copy constructor.
Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    m_Name = other.m_Name;
    m_Blend = other.m_Blend;
    m_Properties = other.m_Properties;
    for (int i = 0; i < static_cast<int>(ShaderProperty::Count); ++i) {
        m_Slots[i] = other.m_Slots[i];
        m_Floats[i] = other.m_Floats[i];
    }
    return *this;
}

int Material::Declared(std::string_view name) const {
    ShaderProperty p;
    // `p` is uninitialised until the lookup succeeds, so the order around && matters. An unknown
    // name and a known but undeclared one both give -1.
    return ShaderPropertyFromName(name, p) && HasProperty(p) ? static_cast<int>(p) : -1;
}

bool Material::HasProperty(std::string_view name) const { return Declared(name) >= 0; }

void Material::SetTexture(std::string_view name, RasterTexture t) {
    if (int i = Declared(name); i >= 0) m_Slots[i].texture = std::move(t);
}
RasterTexture Material::GetTexture(std::string_view name) const {
    int i = Declared(name);
    return i >= 0 ? m_Slots[i].texture : RasterTexture{};
}
void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
    if (int i = Declared(name); i >= 0) m_Slots[i].offset = offset;
}
Vec2 Material::GetTextureOffset(std::string_view name) const {
    int i = Declared(name);
    return i >= 0 ? m_Slots[i].offset : Vec2{};
}
void Material::SetTextureScale(std::string_view name, Vec2 scale) {
    if (int i = Declared(name); i >= 0) m_Slots[i].scale = scale;
}
Vec2 Material::GetTextureScale(std::string_view name) const {
    int i = Declared(name);
    // The fallback is 1, not 0, matching a fresh TextureSlot, so a missing property reads as
    // unscaled.
    return i >= 0 ? m_Slots[i].scale : Vec2{1, 1};
}
void Material::SetFloat(std::string_view name, float v) {
    if (int i = Declared(name); i >= 0) m_Floats[i] = v;
}
float Material::GetFloat(std::string_view name) const {
    int i = Declared(name);
    return i >= 0 ? m_Floats[i] : 0.0f;
}

}  // namespace kivvo
