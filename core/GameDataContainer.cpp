// Shared game state and the preference-key registry.
#include "core/GameDataContainer.h"

#include "core/PreferenceKeys.h"
#include "engine/storage/Preferences.h"

namespace kivvo {

// Keeps the sound and music switches as a cache over the preferences: Init fills it, the getters
// read it, and each setter updates cache and storage together. Init has to run before the first
// read, or both switches read as off even though an absent key means on.
void GameDataContainer::Init() {
    _SoundOnOff = Preferences::GetInt(SOUND_ON_OFF, 1);
    _MusicOnOff = Preferences::GetInt(MUSIC_ON_OFF, 1);
}

int32_t GameDataContainer::SoundOnOff() { return _SoundOnOff; }

void GameDataContainer::SetSoundOnOff(int32_t value) {
    _SoundOnOff = value;
    Preferences::SetInt(SOUND_ON_OFF, value);
    Preferences::Save();
}

int32_t GameDataContainer::MusicOnOff() { return _MusicOnOff; }

void GameDataContainer::SetMusicOnOff(int32_t value) {
    _MusicOnOff = value;
    Preferences::SetInt(MUSIC_ON_OFF, value);
    Preferences::Save();
}

// Leaves the stored preferences alone, so a later Init brings the saved switches back.
void GameDataContainer::ResetForTests() {
    CurrentScene = SceneName::None;
    CurrentColoringImageID = 0;
    IsArtGalleryOpened = false;
    AdCounter = 0;
    PreviousShareImagepath.clear();
    CurrentBlankPage.reset();
    BlankPageRootData.reset();
    CurrentNeonPage.reset();
    NeonPageRootData.reset();
    _SoundOnOff = 0;
    _MusicOnOff = 0;
}

float PreferenceKeys::DefaultOf(std::string_view key) {
    for (const auto& k : All)
        if (k.key == key) return k.defaultValue;
    // Also the answer for an unlisted key, which looks the same as a default of 0.
    return 0;
}

}  // namespace kivvo
