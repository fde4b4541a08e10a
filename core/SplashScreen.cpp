// Splash scene controller.
#include "core/SplashScreen.h"

#include <string>

#include "engine/app/Screen.h"
#include "engine/object/Scene.h"

namespace kivvo::KivvoDrawingGame::Splash {

void SplashScreen::Start() {
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    StartRoutine(StartLoading());
}

Routine SplashScreen::StartLoading() {
    // The load is only requested after this pause and then runs in the background, so the scene
    // stays up longer than the 0.5 seconds.
    co_await WaitSeconds{START_LOADING_DURATION};
    World::LoadSceneAsync(std::string(LOADING_SCENE));
}

}  // namespace kivvo::KivvoDrawingGame::Splash
