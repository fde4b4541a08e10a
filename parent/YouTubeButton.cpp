// The video button: gate first, then the link.
#include "parent/YouTubeButton.h"

#include "core/SoundManager.h"
#include "engine/log/Log.h"
#include "engine/object/Handle.h"
#include "engine/platform/LinkOpener.h"
#include "engine/storage/Config.h"
#include "input/InputManager.h"
#include "parent/ParentalGateManager.h"

namespace kivvo {

namespace {
// A click runs a fixed sequence: input off, sounds, then the parental gate, whose answer turns
// input back on and opens the link only on a pass. While enabled, the button also plays a sound
// for each number pressed on the gate. The input, sound and gate managers are looked up at each
// use and skipped when absent.
void EnableInput(bool on) {
    if (InputManager* input = InputManager::Instance()) input->Enable(on);
}
}  // namespace

std::string YouTubeButton::DefaultURL() { return Config::GetString("links.youTubeUrl", "https://www.youtube.com/"); }

void YouTubeButton::Awake() {
    if (m_YouTubeURL.empty()) m_YouTubeURL = DefaultURL();
}

void YouTubeButton::OnEnable() {
    Handle<YouTubeButton> self(this);
    m_NumberListener = ParentalGateManager::OnNumberButtonClicked.AddListener([self](int n) {
        if (YouTubeButton* b = self.Get()) b->OnNumberClick(n);
    });
}

void YouTubeButton::OnDisable() {
    ParentalGateManager::OnNumberButtonClicked.RemoveListener(m_NumberListener);
    m_NumberListener = 0;
}

void YouTubeButton::OnNumberClick(int) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySFX("EnterNumber", false, 1);
}

void YouTubeButton::OnClick() {
    EnableInput(false);
    SoundManager* sound = SoundManager::Instance();
    if (sound) {
        sound->PlaySFX("EnterNumber", false, 1);
        sound->PlayVoiceOver("GrownupsOnly", nullptr, 1);
    }
    // The callback holds its own copy of the link and no pointer to the button, so the answer may
    // come after the button is gone.
    const std::string url = m_YouTubeURL;
    auto onResult = [url](bool passed) {
        if (SoundManager* s = SoundManager::Instance()) s->Stop();
        EnableInput(true);
        if (passed) LinkOpener::Open(url);
        else if (SoundManager* s = SoundManager::Instance()) s->PlaySFX("Close", false, 1);
    };
    if (ParentalGateManager* gate = ParentalGateManager::Instance()) gate->Show(onResult);
    else {
        Log::Info("Video button: no parental gate in this build; the link stays closed");
        // Runs the refusal path directly; without it the input switched off above would stay off.
        onResult(false);
    }
}

}  // namespace kivvo
