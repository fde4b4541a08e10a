// The first scene's controller: keeps the screen awake and, after a short
// pause, starts the background load of the loading screen directly (no fade,
// not through the scene loader).
#pragma once

#include <string_view>

#include "engine/object/Component.h"
#include "engine/routine/Routine.h"

namespace kivvo {
namespace KivvoDrawingGame::Splash {

class SplashScreen : public Component {
public:
    static constexpr float START_LOADING_DURATION = 0.5f;
    static constexpr std::string_view LOADING_SCENE = "LoadingScene";

protected:
    void Start() override;

private:
    Routine StartLoading();
};

}  // namespace KivvoDrawingGame::Splash
using SplashScreen = KivvoDrawingGame::Splash::SplashScreen;
}  // namespace kivvo
