// Process-wide game state that survives scene changes. Static members only;
// lost when the app ends, except the two switches, which are persisted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/GameTypes.h"

namespace kivvo {

struct BlankPageData;
struct BlankPageRootData;

class GameDataContainer {
public:
    GameDataContainer() = delete;

    static inline SceneName CurrentScene = SceneName::None;
    static inline int32_t CurrentColoringImageID = 0;
    static inline bool IsArtGalleryOpened = false;
    static inline int32_t AdCounter = 0;
    static inline std::string PreviousShareImagepath;
    static inline std::shared_ptr<BlankPageData> CurrentBlankPage;
    static inline std::shared_ptr<::kivvo::BlankPageRootData> BlankPageRootData;
    static inline std::shared_ptr<BlankPageData> CurrentNeonPage;
    static inline std::shared_ptr<::kivvo::BlankPageRootData> NeonPageRootData;

    static inline const std::string SOUND_ON_OFF = "SOUND_ON_OFF";
    static inline const std::string MUSIC_ON_OFF = "MUSIC_ON_OFF";

    // Reads both switches from the preferences (default 1 when absent).
    static void Init();

    // Cached switches, 1 = on, 0 = off (0 until Init). Writing stores the value
    // in the cache, writes it under its key and flushes the preferences.
    static int32_t SoundOnOff();
    static void SetSoundOnOff(int32_t value);
    static int32_t MusicOnOff();
    static void SetMusicOnOff(int32_t value);

    // Back to the values of a fresh process (tests).
    static void ResetForTests();

private:
    static inline int32_t _SoundOnOff = 0;
    static inline int32_t _MusicOnOff = 0;
};

}  // namespace kivvo
