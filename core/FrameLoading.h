// The small per-item loading indicator on a page button: spins while its
// backdrop is shown. Starts as its scene set it.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

namespace kivvo {
namespace KivvoDrawingGame {

class FrameLoading : public Component {
public:
    static constexpr float LOADING_SPEED = -100;

    Handle<SceneObject> m_Background;
    Handle<SceneObject> m_Image;

    void Show();
    void Hide();

protected:
    void Update() override;
};

}  // namespace KivvoDrawingGame

using FrameLoading = KivvoDrawingGame::FrameLoading;

}  // namespace kivvo
