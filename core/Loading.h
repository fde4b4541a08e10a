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

    // The process's indicator: the existing instance, or a new canvas (above
    // the scenes, below the fader) with a dimmed backdrop that takes the
    // touches and the spinner picture of assets/ui/loading/spinner.png.
    static Loading* CreateDefault();
    static constexpr int LOADING_CANVAS_ORDER = 900;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Corvane::LoadingManager

using Loading = Corvane::LoadingManager::Loading;

}  // namespace kivvo
