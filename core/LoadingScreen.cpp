// Loading screen controller.
#include "core/LoadingScreen.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/SceneLoadManager.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "services/AdvertisementManager.h"

namespace kivvo::KivvoDrawingGame::LoadingScreen {

// Runs the start-up screen. Start hides the app-wide indicator, prepares the game data and
// launches three routines: one animates the bar and then requests the home screen, the other two
// each bring one page index into GameDataContainer. They do not wait for one another, so code on
// the home screen can meet an index that is still unset.
void LoadingScreen::Awake() {
    if (SceneObject* ads = m_AdNetworkObject.Get()) ads->SetActive(true);
}

void LoadingScreen::Start() {
    if (Loading* loading = Loading::Instance()) loading->Hide();
    GameDataContainer::Init();
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) ads->SetEnableAdvertisement(true);
    StartRoutine(ProgressBar());
    // Both arguments stay valid while the routine is suspended: the kind is a function-local
    // static and the target is a static member.
    StartRoutine(LoadPageIndex(PageIndexFile::BlankPages(), &GameDataContainer::BlankPageRootData));
    StartRoutine(LoadPageIndex(PageIndexFile::NeonPages(), &GameDataContainer::NeonPageRootData));
}

Routine LoadingScreen::ProgressBar() {
    float t = 0;
    RectTransform* bar = m_LoadingImage.Get();
    const float height = bar ? bar->size().y : 0;
    if (bar) bar->SetSize({0, height});
    while (t <= START_LOADING_TIME) {
        // The handle is resolved again after each wait, as the bar may be gone by then; the
        // countdown runs on without it. At t = 0.4 the width is 414, and from t = 1 it stays at
        // 1035.
        if ((bar = m_LoadingImage.Get())) bar->SetSize({MAX_LOADING_WIDTH * std::clamp(t, 0.0f, 1.0f), height});
        t += Time::deltaTime();
        co_await EndOfFrame{};
    }
    // One long frame can carry t from 0.3 past 2.5 and end the loop with the bar at 310.5, so the
    // full width is set once more.
    if ((bar = m_LoadingImage.Get())) bar->SetSize({MAX_LOADING_WIDTH, height});
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(SceneName::MainMenuScene, true);
    else Log::Error("Loading screen: no scene loader; the home screen cannot be loaded");
}

Routine LoadingScreen::LoadPageIndex(const PageIndexKind& kind, std::shared_ptr<BlankPageRootData>* target) {
    PageIndexFile file(kind);
    std::error_code ec;
    std::filesystem::create_directories(file.Folder(), ec);
    if (ec) Log::Errorf("Could not create the folder \"{}\": {}", file.Folder().string(), ec.message());
    if (!file.Exists()) {
        file.CreateEmptyFile();
        co_await WaitSeconds{FIRST_WRITE_DELAY};
        if (!file.WriteText(std::string(EMPTY_JSON_TEXT_DATA)))
            Log::Errorf("Could not write the first page index \"{}\"", file.Path().string());
    }
    PageIndexLoad loaded = file.Load();
    // Empty, Missing and Unreadable results carry no root, and the target then keeps what it held.
    if (loaded.root) *target = std::move(loaded.root);
}

}  // namespace kivvo::KivvoDrawingGame::LoadingScreen
