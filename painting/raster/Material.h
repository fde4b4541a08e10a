// Swatch materials: a small value naming a blend mode and the shader
// properties the brush shaders read. The property names are the keys:
//   "_MainTex"      swatch picture, tinted by the vertex colour
//   "_TileTex"      pattern picture sampled at page UV (texture scale, offset)
//   "_ClippingMask" mask picture sampled at page UV; its alpha gates the paint
//   "_RegionTex"    the page's region picture; paint only where it has the
//                   colour found at the line's first touch
//   "_OriginX", "_OriginY"  page UV of the line's first touch (floats)
// A material only has the properties its shader declares (HasProperty).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/image/Image.h"
#include "engine/math/Vec.h"

namespace kivvo {

// Pictures are shared, immutable once handed to a material.
using RasterTexture = std::shared_ptr<const Image>;

// A process-unique id for engine-like objects (materials, line configurations).
int32_t NewInstanceId();

enum class BlendMode : uint8_t {
    Alpha,     // straight-alpha "over"
    Additive,  // colour × alpha added (glow on a dark board)
    Erase,     // destination alpha reduced by the swatch alpha
};

enum class ShaderProperty : uint8_t { MainTex, TileTex, ClippingMask, RegionTex, OriginX, OriginY, Count };

// "_MainTex" → MainTex ...; none for a name no brush shader declares.
bool ShaderPropertyFromName(std::string_view name, ShaderProperty& out);

struct TextureSlot {
    RasterTexture texture;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
};

class Material {
public:
    // `properties`: bit set of ShaderProperty values the shader declares.
    explicit Material(std::string name = "Brush", BlendMode blend = BlendMode::Alpha,
                      uint32_t properties = Bit(ShaderProperty::MainTex));
    // A copy is a new material (its own id) with the same values.
    Material(const Material& other);
    Material& operator=(const Material& other);

    static constexpr uint32_t Bit(ShaderProperty p) { return 1u << static_cast<uint32_t>(p); }

    int32_t GetInstanceID() const { return m_Id; }
    const std::string& name() const { return m_Name; }
    void SetName(std::string n) { m_Name = std::move(n); }
    BlendMode blend() const { return m_Blend; }
    void SetBlend(BlendMode b) { m_Blend = b; }

    bool HasProperty(std::string_view name) const;
    bool HasProperty(ShaderProperty p) const { return (m_Properties & Bit(p)) != 0; }
    void AddProperty(ShaderProperty p) { m_Properties = WithOrigin(m_Properties | Bit(p)); }

    // Setters on a property the shader lacks are ignored (as a GPU material would).
    void SetTexture(std::string_view name, RasterTexture t);
    RasterTexture GetTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vec2 scale);
    Vec2 GetTextureScale(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;

    // Direct slot access for the rasteriser (no name lookups per swatch).
    const TextureSlot& Slot(ShaderProperty p) const { return m_Slots[static_cast<int>(p)]; }
    TextureSlot& Slot(ShaderProperty p) { return m_Slots[static_cast<int>(p)]; }
    float Float(ShaderProperty p) const { return m_Floats[static_cast<int>(p)]; }

private:
    // Index of the named property when this material's shader declares it, else -1.
    int Declared(std::string_view name) const;
    // A region shader also has the two origin values.
    static constexpr uint32_t WithOrigin(uint32_t props) {
        return (props & Bit(ShaderProperty::RegionTex)) ? props | Bit(ShaderProperty::OriginX) | Bit(ShaderProperty::OriginY)
                                                       : props;
    }
    int32_t m_Id;
    std::string m_Name;
    BlendMode m_Blend;
    uint32_t m_Properties;
    TextureSlot m_Slots[static_cast<int>(ShaderProperty::Count)];
    float m_Floats[static_cast<int>(ShaderProperty::Count)] = {};
};

}  // namespace kivvo
