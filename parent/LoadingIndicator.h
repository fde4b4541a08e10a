// The more-games panel's own spinner: turns its picture while its backdrop
// is shown. The first one becomes Instance (later ones stay, unused by it).
#pragma once

#include "engine/object/Scene.h"

namespace kivvo {

class LoadingIndicator : public Component, public Singleton<LoadingIndicator> {
public:
    // Degrees per second about the view axis; negative turns clockwise.
    static constexpr float LOADING_SPEED = -100.0f;

    Handle<SceneObject> m_Image;
    Handle<SceneObject> m_Background;

    void Show();
    void Hide();
    bool IsShown() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace kivvo
