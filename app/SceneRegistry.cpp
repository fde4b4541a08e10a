// Scene registry: every scene the game can load, by name.
#include "app/SceneRegistry.h"

#include "app/scenes/AdsPlayground.h"
#include "app/scenes/Playground.h"
#include "drawing/free/NormalColorDrawingScene.h"
#include "engine/object/Scene.h"
#include "gallery/ParentArtGalleryManager.h"

namespace kivvo {

void RegisterScenes() {
    // The boot scene: the process-wide services and nothing else.
    World::RegisterScene("Boot", [](Scene&) {});
    World::RegisterScene("Playground", BuildPlayground);
    World::RegisterScene(std::string(ADS_PLAYGROUND_SCENE), BuildAdsPlayground);
    World::RegisterScene("NormalColorDrawing", BuildNormalColorDrawing);
    World::RegisterScene("ParentsArtGallery", BuildParentsArtGallery);
}

// Until the home screen exists the game opens on the playground.
std::string DefaultSceneName() { return "Playground"; }

}  // namespace kivvo
