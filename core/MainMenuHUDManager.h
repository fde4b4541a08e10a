// The home screen's controller: music, banner advert, touch input, the
// parents' button with the parental gate, and the hand-over to other scenes
// once the fader has covered the screen.
#pragma once

#include "core/AppEvents.h"
#include "core/EventManager.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

namespace kivvo {

namespace KivvoDrawingGame::Character {
class InactiveDetection;
}

namespace KivvoDrawingGame::MainMenu {

using Character::InactiveDetection;

class MainMenuHUDManager : public Component,
                           public EventListener<FadeInCompleted>,
                           public EventListener<OpenArtGallery> {
public:
    // --- scene set-up ---
    Handle<SceneObject> m_HomeScreenCanvas;         // scaled by MultiResolution::ScaleFactor when created
    Handle<InactiveDetection> m_InactiveDetection;  // the mascot's inactivity timer

    // The parents' button.
    void OnParentalGateClicked();
    // The gate's answer.
    void OnParentalGateResult(bool unlock);
    // Gate notifications: a digit key (the number is not used), the close key.
    void OnNumberClick(int number);
    void OnParentalGateClosed();

    void OnEvent(FadeInCompleted e) override;
    void OnEvent(OpenArtGallery e) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    int m_NumberListener = 0;
    int m_CloseListener = 0;
};

}  // namespace KivvoDrawingGame::MainMenu
using MainMenuHUDManager = KivvoDrawingGame::MainMenu::MainMenuHUDManager;
}  // namespace kivvo
