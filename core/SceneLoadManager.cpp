// Scene loading.
#include "core/SceneLoadManager.h"

#include "core/GameDataContainer.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"

namespace kivvo {

// Starts asynchronous scene loads and follows each to its end. LoadScene records the target,
// starts the operation and launches a routine that waits for it, logs a failure and calls the
// completion callback. That routine keeps its own shared pointer, while the member holds the
// newest operation, so SceneActivate acts on the latest request.
void SceneLoadManager::Awake() {
    if (!ClaimInstance(this, DuplicatePolicy::DestroyObject)) return;
}

void SceneLoadManager::Start() {
    // A child drawing must never see the screen dim.
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
}

void SceneLoadManager::OnDestroy() { ReleaseInstance(this); }

void SceneLoadManager::LoadScene(SceneName scene, bool allowSceneActivation) {
    // Asking for the current scene again does nothing, except for drawing scenes, which may be
    // loaded anew.
    if (scene == GameDataContainer::CurrentScene && !IsDrawingScene(scene)) return;
    std::string_view name = ToString(scene);
    if (name.empty() || scene == SceneName::None) {
        Log::Errorf("LoadScene: {} is not a scene", static_cast<int>(scene));
        return;
    }
    // Recorded at the request and not on completion, so a repeated request is already dropped
    // while the first is still loading.
    GameDataContainer::CurrentScene = scene;
    m_AsyncOperation = World::LoadSceneAsync(std::string(name));
    StartRoutine(LoadSceneCompleted(m_AsyncOperation, scene));
    m_AsyncOperation->allowSceneActivation = allowSceneActivation;
}

void SceneLoadManager::SceneActivate(bool allowSceneActivation) {
    if (m_AsyncOperation) m_AsyncOperation->allowSceneActivation = allowSceneActivation;
}

Routine SceneLoadManager::LoadSceneCompleted(std::shared_ptr<SceneLoadOperation> operation, SceneName scene) {
    IsSceneLoading = true;
    co_await NextFrame{};
    while (!operation->isDone) co_await EndOfFrame{};
    if (operation->failed) Log::Errorf("Scene '{}' could not be loaded", ToString(scene));
    // The callback also runs after a failed load, and IsSceneLoading is still true while it runs.
    if (OnSceneLoadCompleted) OnSceneLoadCompleted(scene);
    IsSceneLoading = false;
}

SceneLoadManager* SceneLoadManager::CreateDefault() {
    if (SceneLoadManager* existing = Instance()) return existing;
    return SceneObject::Create("SceneLoadManager")->AddComponent<SceneLoadManager>();
}

void SceneLoadManager::ResetForTests() {
    IsSceneLoading = false;
    OnSceneLoadCompleted = nullptr;
}

}  // namespace kivvo
