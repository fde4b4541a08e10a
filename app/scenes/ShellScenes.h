// The scenes the game starts with: the splash, the loading screen and the
// home room.
#pragma once

#include <string_view>

namespace kivvo {

class Scene;

inline constexpr std::string_view SPLASH_SCENE = "Splash";
inline constexpr std::string_view LOADING_SCENE = "LoadingScene";
inline constexpr std::string_view MAIN_MENU_SCENE = "MainMenuScene";

void BuildSplash(Scene& scene);
void BuildLoadingScene(Scene& scene);
void BuildMainMenuScene(Scene& scene);

}  // namespace kivvo
