// Every key the game keeps in the persistent preferences, with its default.
// All are integers except the three volumes, which are floats.
#pragma once

#include <array>
#include <string_view>

namespace kivvo {

enum class PreferenceType { Int, Float };

struct PreferenceKey {
    std::string_view key;
    PreferenceType type;
    float defaultValue;  // exact for the integer defaults (0 and 1)
};

namespace PreferenceKeys {

inline constexpr std::string_view SOUND_ON_OFF = "SOUND_ON_OFF";
inline constexpr std::string_view MUSIC_ON_OFF = "MUSIC_ON_OFF";
inline constexpr std::string_view SFX_ON_KEY = "SFX_Sound_State";
inline constexpr std::string_view MUSIC_ON_KEY = "Music_Sound_State";
inline constexpr std::string_view VOICE_OVER_ON_KEY = "VoiceOver_Sound_State";
inline constexpr std::string_view BACKGROUND_VOLUME = "BackGroundVolume";
inline constexpr std::string_view SFX_VOLUME = "SFXVolume";
inline constexpr std::string_view VOICEOVER_VOLUME = "VoiceOverVolume";
inline constexpr std::string_view SCREENSHOT_COUNT = "ScreenshotCount";
inline constexpr std::string_view ENABLE_ADVERTISEMENT = "EnableAdvertisement";
inline constexpr std::string_view DONT_SHOW_RATE_US_AGAIN = "DontShowRateUsAgain";
inline constexpr std::string_view SHOW_RATE_US_COUNTER = "ShowRateUsCounter";
inline constexpr std::string_view ABOUT_US_OPEN_COUNTER = "AboutUsOpenCounter";

inline constexpr std::array<PreferenceKey, 13> All = {{
    {SOUND_ON_OFF, PreferenceType::Int, 1},
    {MUSIC_ON_OFF, PreferenceType::Int, 1},
    {SFX_ON_KEY, PreferenceType::Int, 1},
    {MUSIC_ON_KEY, PreferenceType::Int, 1},
    {VOICE_OVER_ON_KEY, PreferenceType::Int, 1},
    {BACKGROUND_VOLUME, PreferenceType::Float, 1.0f},
    {SFX_VOLUME, PreferenceType::Float, 1.0f},
    {VOICEOVER_VOLUME, PreferenceType::Float, 1.0f},
    {SCREENSHOT_COUNT, PreferenceType::Int, 1},
    {ENABLE_ADVERTISEMENT, PreferenceType::Int, 1},
    {DONT_SHOW_RATE_US_AGAIN, PreferenceType::Int, 0},
    {SHOW_RATE_US_COUNTER, PreferenceType::Int, 0},
    {ABOUT_US_OPEN_COUNTER, PreferenceType::Int, 0},
}};

// The registered default of `key`; 0 for a key not in the registry.
float DefaultOf(std::string_view key);

}  // namespace PreferenceKeys
}  // namespace kivvo
