// The scene loader: the one place that changes scenes after the loading
// screen. A request is taken at once (CurrentScene changes immediately), the
// engine builds the scene in the background and the completion is seen at the
// end of a frame. A scene other than the three drawing scenes is never loaded
// over itself.
#pragma once

#include <functional>
#include <memory>

#include "core/GameTypes.h"
#include "engine/object/Scene.h"

namespace kivvo {

class SceneLoadManager : public Component, public Singleton<SceneLoadManager> {
public:
    // True from the moment a load is requested until that load has completed.
    static inline bool IsSceneLoading = false;
    // Called with the scene when a load completes (nothing in the game listens).
    static inline std::function<void(SceneName)> OnSceneLoadCompleted;

    // The engine's background load most recently started.
    std::shared_ptr<SceneLoadOperation> m_AsyncOperation;

    void LoadScene(SceneName scene, bool allowSceneActivation);
    // Sets the activation permission of the latest load.
    void SceneActivate(bool allowSceneActivation);

    // The process's loader: the existing instance, or a new one on an object of its own.
    static SceneLoadManager* CreateDefault();

    // Back to a fresh process's static state (tests).
    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine LoadSceneCompleted(std::shared_ptr<SceneLoadOperation> operation, SceneName scene);
};

}  // namespace kivvo
