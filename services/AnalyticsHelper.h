// Event-name pieces the game's analytics events are built from. "Scene" below
// is the current scene's SceneName text, joined without separator:
//   Scene + GAMEPLAY_OPENED          "NormalColorDrawing-started"
//   BACK_FROM_GAMEPLAY + Scene       "back-from-NormalColorDrawing"
//   Scene + brush name + BRUSH_USED  "NormalColorDrawingCrayon-used"
//   Scene + TICK_MARKED_USED         "NormalColorDrawingtick-mark-used"
#pragma once

#include <string_view>

namespace kivvo::AnalyticsHelper {

inline constexpr std::string_view ABOUTUS_OPENED = "About_Us_Opened";
inline constexpr std::string_view SHARE_APP_CLICKED = "App_Shared_clicked";
inline constexpr std::string_view MORE_GAME_CLICKED = "More_Games_clicked";
inline constexpr std::string_view MORE_GAMES_TRY_NOW_CLICKED = "_try_now_clicked";  // after the game's name
inline constexpr std::string_view RATE_US_CLICKED = "Rate_Us_clicked";
inline constexpr std::string_view RATE_US_CANCLE_CLICKED = "Rate_Us_cancelled_clicked";
inline constexpr std::string_view LEARN_MORE_CLICKED = "Learn_More_clicked";
inline constexpr std::string_view ANY_LINK_CLICKED = "_link_clicked";  // after the link's name
// SDK name sent with every ad event: the ad platform the game uses.
inline constexpr std::string_view AD_SDK = "KidsAdNetwork";
inline constexpr std::string_view BRUSH_USED = "-used";
inline constexpr std::string_view NEON_COLOR_USED = "neon-color-used";
inline constexpr std::string_view UNDO_USED = "-undo-used";
inline constexpr std::string_view REDO_USED = "-redo-used";
inline constexpr std::string_view PICTURE_DISCARDED = "-picture-discarded";
inline constexpr std::string_view TICK_MARKED_USED = "tick-mark-used";
inline constexpr std::string_view BACK_FROM_GAMEPLAY = "back-from-";
inline constexpr std::string_view GAMEPLAY_OPENED = "-started";
inline constexpr std::string_view ART_GALLERY_OPENED = "art-gallery-opned";
inline constexpr std::string_view ART_GALLERY_PICTURE_CLICKED = "art-gallery-picture-clicked";
inline constexpr std::string_view PARENT_SECTION_OPNED_FROM_ART_GALLERY = "parents-section-opened-from-art-gallery";
inline constexpr std::string_view PARENT_SECTION_OPNED_FROM_HOME_SCREEN = "parents-section-opened-from-homescreen";
inline constexpr std::string_view PICTURE_SHARED_BY_PARENT = "picture-shared-by-parent";
inline constexpr std::string_view PICTURE_DOWNLOADED_BY_PARENT = "picture-downloaded-by-parent";
inline constexpr std::string_view PICTURE_DELETED_BY_PARENT = "picture-deleted-by-parent";
inline constexpr std::string_view INTRO_ANIMATION_PLAYED = "_IntroAnimation_Played";  // after the mascot's name

}  // namespace kivvo::AnalyticsHelper
