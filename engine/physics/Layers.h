// Named object layers (0..31) and layer masks. Layers 0..7 are the engine's
// own ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); the game
// defines its layers from 8 up.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kivvo {

class Layers {
public:
    static constexpr uint32_t ALL = 0xFFFFFFFFu;
    // Index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of a layer ("" when unnamed or out of range).
    static std::string LayerToName(int layer);
    // Names layer `index` (8..31); false with a log line for a bad index or a
    // name already used by another layer.
    static bool Define(int index, const std::string& name);
    // Mask of the named layers; unknown names are logged and add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static bool InMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && (mask & (1u << layer)); }
};

}  // namespace kivvo
