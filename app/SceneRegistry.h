// The game's scenes, registered by name with their builder functions.
#pragma once

#include <string>

namespace kivvo {

void RegisterScenes();
// The scene the game starts in when no --scene is given.
std::string DefaultSceneName();

}  // namespace kivvo
