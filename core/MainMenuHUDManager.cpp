// Home screen controller.
#include "core/MainMenuHUDManager.h"

#include "core/AudioClipName.h"
#include "core/FadeInFadeOut.h"
#include "core/GameDataContainer.h"
#include "core/MultiResolution.h"
#include "core/SceneLoadManager.h"
#include "core/SoundManager.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "input/InputManager.h"
#include "mascot/InactiveDetection.h"
#include "parent/ParentalGateManager.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"

namespace kivvo::KivvoDrawingGame::MainMenu {

namespace {
// Drives the home screen through singletons that are looked up at each use and skipped when
// absent. The parents' button quiets the screen and shows the gate; the gate's answer goes to
// OnParentalGateResult, which either starts a fade towards the parents' scene or restores the
// screen. The fade does not load anything itself: the FadeInCompleted event does that once it
// arrives. Listeners are added in OnEnable and removed in OnDisable, so events reach this object
// only while it is enabled.
void ShowBanner() {
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) ads->ShowBanner();
}
void HideBanner() {
    if (AdvertisementManager* ads = AdvertisementManager::Instance()) ads->HideBanner();
}
void EnableInput(bool enable) {
    if (InputManager* input = InputManager::Instance()) input->Enable(enable);
}
SoundManager* Sound() { return SoundManager::Instance(); }
}  // namespace

// Multiplies the canvas scale by the static factor as it stands at this moment, so MultiResolution
// must have computed it beforehand; later changes of the factor are not applied to this canvas
// here.
void MainMenuHUDManager::Awake() {
    if (SceneObject* canvas = m_HomeScreenCanvas.Get())
        canvas->localScale = canvas->localScale * MultiResolution::ScaleFactor;
}

void MainMenuHUDManager::OnEnable() {
    EventRegister::EventStartListening<OpenArtGallery>(this);
    EventRegister::EventStartListening<FadeInCompleted>(this);
    // The callbacks hold a handle instead of a raw this pointer and resolve it on each call, so
    // one that arrives after this object is gone does nothing.
    Handle<MainMenuHUDManager> self(this);
    m_NumberListener = ParentalGateManager::OnNumberButtonClicked.AddListener([self](int n) {
        if (MainMenuHUDManager* hud = self.Get()) hud->OnNumberClick(n);
    });
    m_CloseListener = ParentalGateManager::CloseButtonClicked.AddListener([self] {
        if (MainMenuHUDManager* hud = self.Get()) hud->OnParentalGateClosed();
    });
}

void MainMenuHUDManager::OnDisable() {
    EventRegister::EventStopListening<OpenArtGallery>(this);
    EventRegister::EventStopListening<FadeInCompleted>(this);
    ParentalGateManager::OnNumberButtonClicked.RemoveListener(m_NumberListener);
    ParentalGateManager::CloseButtonClicked.RemoveListener(m_CloseListener);
    // The ids go back to 0, their value before the first OnEnable, so that no id outlives its
    // listener.
    m_NumberListener = m_CloseListener = 0;
}

void MainMenuHUDManager::Start() {
    if (FadeInFadeOut* fader = FadeInFadeOut::Instance()) fader->FadeOutScreen();
    if (SoundManager* sound = Sound()) {
        // The switches are stored as numbers, and any nonzero value counts as on.
        sound->SetBackgroundMusicOn(GameDataContainer::MusicOnOff() != 0);
        sound->SetSFXOn(GameDataContainer::SoundOnOff() != 0);
        // Stop comes before the music request so that it acts on sound left over from earlier and
        // not on the home music.
        sound->Stop();
        sound->SetBackGroundVolume(AudioClipName::BG_VOLUME);
        sound->PlayBackGroundMusic(AudioClipName::HomeScreenBG, 1.0f);
    }
    EnableInput(true);
    ShowBanner();
}

// Takes away the banner, touch input and inactivity timer before the gate is asked.
// OnParentalGateResult is the counterpart that gives them back, so each path out of here has to
// reach it, including the one without a gate.
void MainMenuHUDManager::OnParentalGateClicked() {
    if (SoundManager* sound = Sound()) sound->PlaySFX(AudioClipName::ParentsArea);
    HideBanner();
    EnableInput(false);
    if (InactiveDetection* timer = m_InactiveDetection.Get()) timer->Stop();
    if (SoundManager* sound = Sound()) sound->PlayVoiceOver(AudioClipName::GrownupsOnly, nullptr, 1.0f);
    ParentalGateManager* gate = ParentalGateManager::Instance();
    if (!gate) {
        // Without a gate the parents' area stays shut and the room comes back.
        OnParentalGateResult(false);
        return;
    }
    Handle<MainMenuHUDManager> self(this);
    gate->Show([self](bool unlock) {
        if (MainMenuHUDManager* hud = self.Get()) hud->OnParentalGateResult(unlock);
    });
}

void MainMenuHUDManager::OnParentalGateResult(bool unlock) {
    // Cuts short the voice-over started by the button; it has to precede the close sound below,
    // which it would otherwise stop as well.
    if (SoundManager* sound = Sound()) sound->Stop();
    if (unlock && !World::IsSceneRegistered(std::string(ToString(SceneName::ParentalScene)))) {
        // Fading towards a scene that cannot load would leave the screen covered.
        Log::Info("The parent section is not part of this build; the room stays");
        // Turning the answer into a refusal sends it through the else branch, so the timer and the
        // banner come back as they do after a wrong answer.
        unlock = false;
    }
    if (unlock) {
        // The button handler has already stopped the timer; this covers a call that did not come
        // through it.
        if (InactiveDetection* timer = m_InactiveDetection.Get()) timer->Stop();
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
            analytics->TriggerProgressEvent(ProgressionStatus::Start, "parents-section-opened-from-homescreen");
        if (FadeInFadeOut* fader = FadeInFadeOut::Instance()) fader->FadeInScreen(SceneName::ParentalScene);
    } else {
        if (InactiveDetection* timer = m_InactiveDetection.Get()) timer->StartTracking();
        if (SoundManager* sound = Sound()) sound->PlaySFX(AudioClipName::Close);
        ShowBanner();
    }
    // Input returns on both paths, also while the fade towards the parents' scene is running.
    EnableInput(true);
}

void MainMenuHUDManager::OnNumberClick(int) {
    if (SoundManager* sound = Sound()) sound->PlaySFX(AudioClipName::EnterNumber);
}

// Restores just the banner; input and the inactivity timer come back through OnParentalGateResult.
void MainMenuHUDManager::OnParentalGateClosed() { ShowBanner(); }

// The target scene travels inside the event, so this handler serves a fade to any scene, whoever
// started it. The scene may activate as soon as it has loaded.
void MainMenuHUDManager::OnEvent(FadeInCompleted e) {
    HideBanner();
    if (SceneLoadManager* loader = SceneLoadManager::Instance()) loader->LoadScene(e.SceneName, true);
}

void MainMenuHUDManager::OnEvent(OpenArtGallery) {
    if (SoundManager* sound = Sound()) sound->Stop();
}

}  // namespace kivvo::KivvoDrawingGame::MainMenu
