// The game's constants: folder and file names, page and icon sizes, tablet
// positions, counts and messages.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/math/Vec.h"

namespace kivvo {

// Gives the rest of the program one set of compile-time values: an integer pair for pixel sizes,
// then names, sizes, positions, counts and messages. As inline constexpr objects they are shared
// by all source files that include them and need no start-up code, so static initialisers can use
// them. The texts are views of string literals and stay valid for the whole run, but joining them
// with + needs a std::string first.
struct Int2 {
    int32_t x = 0, y = 0;
    constexpr bool operator==(const Int2&) const = default;
};

namespace Constants {

inline constexpr float SCROLL_ANIMATION_TIME = 0.5f;
inline constexpr std::string_view BLANK_PAGE_JSON_PATH = "BlankPages";
inline constexpr std::string_view NEON_PAGE_JSON_PATH = "NeonPages";
inline constexpr std::string_view BLANK_PAGE = "BlankPage";
inline constexpr std::string_view NEON_PAGE = "NeonPage";
inline constexpr std::string_view JSON_PATH = "JSON";
inline constexpr std::string_view BLANK_PAGE_JSON_FILE = "BlankPageDatas.json";
inline constexpr std::string_view NEON_PAGE_JSON_FILE = "NeonPageDatas.json";
inline constexpr std::array<std::string_view, 2> COLLISION_LAYER = {"InteractableElements", "Kivvo"};
inline constexpr Int2 CANVAS_SIZE = {1322, 930};
// Equal to CANVAS_SIZE, so an icon of this size is not smaller than its page.
inline constexpr Int2 ICON_SIZE = {1322, 930};
inline constexpr Vec3 TABLET_BOARD_POSITION = {-86, -29, 0};
inline constexpr Vec3 TABLET_BOARD_FRAME_POSITION = {-0.76f, 1.45f, -5};
inline constexpr Vec3 TABLET_NEON_BOARD_MASK_POSITION = {-0.76f, -0.26f, -5};
inline constexpr int32_t PAINT_ANIMATION_PROBABILITY = 3;
// Negative, so it differs from 0, the ID a new BlankPageData starts with.
inline constexpr int32_t NO_ID = -1;
inline constexpr int32_t INTERSTETIAL_ADCOUNT = 3;
inline constexpr std::string_view NETWORK_ISSUE_MESSAGE = "Please check your internet connection and try again.";
inline constexpr std::string_view SAVE_MESSAGE = "Save changes?";

}  // namespace Constants
}  // namespace kivvo
