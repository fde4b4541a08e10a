// The app-wide spinning loading indicator (one instance that survives scene
// loads; it hides itself when it starts).
#pragma once

#include "engine/object/Scene.h"

namespace kivvo {
namespace Corvane::LoadingManager {

class Loading : public Component, public Singleton<Loading> {
public:
    // Degrees per second about the screen's depth axis; negative is clockwise.
    static constexpr float LOADING_SPEED = -100;

    Handle<SceneObject> m_Image;        // the spinning picture
    Handle<SceneObject> m_Background;   // the backdrop

    void Show();
    void Hide();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Corvane::LoadingManager

using Loading = Corvane::LoadingManager::Loading;

}  // namespace kivvo
