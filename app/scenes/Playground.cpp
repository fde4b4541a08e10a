// The playground scene.
#include "app/scenes/Playground.h"

#include <string>

#include "engine/object/Scene.h"

namespace kivvo {

void BuildPlayground(Scene&) {}

void RegisterPlaygroundScene() { World::RegisterScene(std::string(PLAYGROUND_SCENE), BuildPlayground); }

}  // namespace kivvo
