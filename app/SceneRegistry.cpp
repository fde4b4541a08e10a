// Scene registry: every scene the game can load, by name.
#include "app/SceneRegistry.h"

#include "engine/object/Scene.h"

namespace kivvo {

void RegisterScenes() {
    // The boot scene: the process-wide services and nothing else.
    World::RegisterScene("Boot", [](Scene&) {});
}

std::string DefaultSceneName() { return "Boot"; }

}  // namespace kivvo
