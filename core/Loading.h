// The app-wide spinning loading indicator (one instance that survives scene
// loads; it hides itself when it starts). It is owned: Show() hands back a
// handle, and the indicator stays up for as long as any handle lives, so a
// holder that dies (a scene unloaded mid-save) takes its share down with it.
// While shown it is an input layer: its backdrop takes every touch and the
// back key does nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/Scene.h"

namespace kivvo {
namespace Corvane::LoadingManager {

// Keeps the indicator up while it (or a copy) lives; empty does nothing.
using LoadingHandle = std::shared_ptr<void>;

class Loading : public Component, public Singleton<Loading> {
public:
    // Degrees per second about the screen's depth axis; negative is clockwise.
    static constexpr float LOADING_SPEED = -100;

    Handle<SceneObject> m_Image;        // the spinning picture
    Handle<SceneObject> m_Background;   // the backdrop

    // Shows the indicator until the last handle handed out is released.
    [[nodiscard]] LoadingHandle Show();
    // Hides it now and forgets every holder (the loading screen's clean start).
    void Hide();
    bool IsShown() const;
    // How many handles are alive.
    size_t HolderCount() const;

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

private:
    void Refresh();

    std::vector<std::weak_ptr<void>> m_Holders;
};

}  // namespace Corvane::LoadingManager

using Loading = Corvane::LoadingManager::Loading;
using LoadingHandle = Corvane::LoadingManager::LoadingHandle;

}  // namespace kivvo
