// Scene registry: every scene the game can load, by name.
#include "app/SceneRegistry.h"

#include "app/scenes/AdsPlayground.h"
#include "app/scenes/Playground.h"
#include "app/scenes/ShellScenes.h"
#include "drawing/coloring/ColoringImageScene.h"
#include "drawing/free/NormalColorDrawingScene.h"
#include "drawing/neon/NeonColorDrawingScene.h"
#include "engine/object/Scene.h"
#include "gallery/ParentArtGalleryManager.h"
#include "parent/ParentalHUDManager.h"

namespace kivvo {

void RegisterScenes() {
    // The boot scene: the process-wide services and nothing else.
    World::RegisterScene("Boot", [](Scene&) {});
    World::RegisterScene("Playground", BuildPlayground);
    World::RegisterScene(std::string(ADS_PLAYGROUND_SCENE), BuildAdsPlayground);
    World::RegisterScene(std::string(SPLASH_SCENE), BuildSplash);
    World::RegisterScene(std::string(LOADING_SCENE), BuildLoadingScene);
    World::RegisterScene(std::string(MAIN_MENU_SCENE), BuildMainMenuScene);
    World::RegisterScene("NormalColorDrawing", BuildNormalColorDrawing);
    World::RegisterScene("NeonColorDrawing", BuildNeonColorDrawing);
    World::RegisterScene("ColoringImage", BuildColoringImage);
    World::RegisterScene("ParentsArtGallery", BuildParentsArtGallery);
    World::RegisterScene("ParentalScene", BuildParentalScene);
}

// The game opens on the splash, as on a device.
std::string DefaultSceneName() { return std::string(SPLASH_SCENE); }

}  // namespace kivvo
