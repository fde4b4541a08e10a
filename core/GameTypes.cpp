// Enumeration names.
#include "core/GameTypes.h"

#include <array>
#include <utility>

namespace kivvo {
namespace {

// Converts enumeration values to text and back by a linear search through one constant table per
// type. Both directions read the same pairs, so they stay inverse to each other for each listed
// value. The public functions only choose the table; an unlisted value becomes "None", and an
// unlisted text becomes an empty optional.
template <typename E, size_t N>
std::string_view Name(const std::array<std::pair<E, std::string_view>, N>& table, E v) {
    for (auto& [value, name] : table)
        if (value == v) return name;
    return "None";
}

// The match is exact, case included: "Crayon" is found, "crayon" is not. "None" is listed, so it
// returns an optional that holds None, not an empty one.
template <typename E, size_t N>
std::optional<E> Parse(const std::array<std::pair<E, std::string_view>, N>& table, std::string_view text) {
    for (auto& [value, name] : table)
        if (name == text) return value;
    return std::nullopt;
}

// A new entry needs the count raised too. Too small a count does not compile; too large a one
// leaves a last pair with value 0 and an empty name, so an empty text would parse as
// MainMenuScene.
constexpr std::array<std::pair<SceneName, std::string_view>, 7> kScenes{{
    {SceneName::None, "None"},
    {SceneName::MainMenuScene, "MainMenuScene"},
    {SceneName::ParentalScene, "ParentalScene"},
    {SceneName::NormalColorDrawing, "NormalColorDrawing"},
    {SceneName::NeonColorDrawing, "NeonColorDrawing"},
    {SceneName::ColoringImage, "ColoringImage"},
    {SceneName::ParentsArtGallery, "ParentsArtGallery"},
}};

constexpr std::array<std::pair<DrawingType, std::string_view>, 4> kDrawingTypes{{
    {DrawingType::None, "None"},
    {DrawingType::NormalColor, "NormalColor"},
    {DrawingType::NeonColor, "NeonColor"},
    {DrawingType::ColoringImage, "ColoringImage"},
}};

constexpr std::array<std::pair<BrushType, std::string_view>, 7> kBrushes{{
    {BrushType::None, "None"},
    {BrushType::Standard, "Standard"},
    {BrushType::Crayon, "Crayon"},
    {BrushType::Glitter, "Glitter"},
    {BrushType::Rainbow, "Rainbow"},
    {BrushType::Stamp, "Stamp"},
    {BrushType::Eraser, "Eraser"},
}};

}  // namespace

// The returned views point at literals and never expire.
std::string_view ToString(SceneName v) { return Name(kScenes, v); }
std::string_view ToString(DrawingType v) { return Name(kDrawingTypes, v); }
std::string_view ToString(BrushType v) { return Name(kBrushes, v); }
std::optional<SceneName> SceneNameFromString(std::string_view t) { return Parse(kScenes, t); }
std::optional<BrushType> BrushTypeFromString(std::string_view t) { return Parse(kBrushes, t); }
std::optional<DrawingType> DrawingTypeFromString(std::string_view t) { return Parse(kDrawingTypes, t); }

}  // namespace kivvo
