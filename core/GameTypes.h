// The game's shared enumerations. A value's name text is used as a key
// (scene names are the names scenes load under, and go into analytics names).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivvo {

enum class SceneName : int32_t {
    None = -1,
    MainMenuScene = 0,
    ParentalScene = 1,
    NormalColorDrawing = 2,
    NeonColorDrawing = 3,
    ColoringImage = 4,
    ParentsArtGallery = 5,
};

enum class DrawingType : int32_t { None = -1, NormalColor = 0, NeonColor = 1, ColoringImage = 2 };

enum class BrushType : int32_t { None = -1, Standard = 0, Crayon = 1, Glitter = 2, Rainbow = 3, Stamp = 4, Eraser = 5 };

// Name text of each value ("MainMenuScene", "Crayon", ...).
std::string_view ToString(SceneName v);
std::string_view ToString(DrawingType v);
std::string_view ToString(BrushType v);

// Inverse of ToString; none for an unknown text.
std::optional<SceneName> SceneNameFromString(std::string_view text);
std::optional<BrushType> BrushTypeFromString(std::string_view text);
std::optional<DrawingType> DrawingTypeFromString(std::string_view text);

// The three drawing scenes may be loaded over themselves.
constexpr bool IsDrawingScene(SceneName s) {
    return s == SceneName::NormalColorDrawing || s == SceneName::NeonColorDrawing || s == SceneName::ColoringImage;
}

}  // namespace kivvo
