// The game's sound: one process-wide component with three channels —
// background music, a pool of effect players and a voice-over player — that
// plays clips by name from its clip tables. Channel on/off states and volumes
// live in the persistent preferences. Every play request's volume is
// multiplied by its channel's volume. The first SoundManager wins and survives
// scene loads; a later copy destroys its own object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/AudioClipBinder.h"
#include "core/PreferenceKeys.h"
#include "engine/audio/Audio.h"
#include "engine/object/Component.h"
#include "engine/object/Scene.h"

namespace kivvo {

class SoundManager : public Component, public Singleton<SoundManager> {
public:
    using Callback = std::function<void()>;

    // Preference keys of the channel volumes (floats) and on/off states (ints).
    static constexpr std::string_view BACKGROUND_VOLUME = PreferenceKeys::BACKGROUND_VOLUME;
    static constexpr std::string_view SFX_VOLUME = PreferenceKeys::SFX_VOLUME;
    static constexpr std::string_view VOICEOVER_VOLUME = PreferenceKeys::VOICEOVER_VOLUME;
    static constexpr std::string_view MUSIC_ON_KEY = PreferenceKeys::MUSIC_ON_KEY;
    static constexpr std::string_view SFX_ON_KEY = PreferenceKeys::SFX_ON_KEY;
    static constexpr std::string_view VOICE_OVER_ON_KEY = PreferenceKeys::VOICE_OVER_ON_KEY;

    // Default scene set-up.
    static constexpr int DEFAULT_SFX_POOL_SIZE = 4;
    static constexpr const char* DEFAULT_CLIP_TABLE = "audio/clips.json";

    // Builds the "SoundManager" object in the active scene: music player
    // (looping), voice-over player, `sfxPoolSize` effect players (each its own
    // child object) and the clip table at `clipTable` (assets-relative). A
    // missing table is logged and the manager plays nothing. Returns the new
    // component, or null when an instance already exists (the copy is destroyed).
    // With a mixer open, the table's clips are decoded in the background.
    static SoundManager* CreateDefault(int sfxPoolSize = DEFAULT_SFX_POOL_SIZE,
                                       const std::string& clipTable = DEFAULT_CLIP_TABLE);
    // The same object over tables given by the caller (tests, tools).
    static SoundManager* Create(int sfxPoolSize, std::vector<std::shared_ptr<AudioClipBinder>> clipBinders);

    // --- scene set-up, in place before Awake (SceneObject::AddConfigured) ---
    Handle<AudioSource> m_BackGroundAudioSource;
    Handle<AudioSource> m_VoiceOverAudioSource;
    std::vector<Handle<AudioSource>> m_SFXAudioSources;  // the effect pool, fixed size
    std::vector<std::shared_ptr<AudioClipBinder>> m_ClipBinders;  // searched in order

    // --- operations the app uses ---
    // Plays `clipName` on the music player at m_BackGroundVolume × volume.
    // Returns the clip's length in seconds, 0 when no table holds the name.
    float PlayBackGroundMusic(std::string_view clipName, float volume = 1.0f);
    // Plays on a free effect player (all busy: the first is taken over) at
    // m_SFXVolume × volume. Plays muted when SFXOn is false. Length or 0.
    float PlaySFX(std::string_view clipName, bool loop = false, float volume = 1.0f);
    // Stops every effect player holding the named clip.
    void StopSFX(std::string_view clipName);
    // False as well for a name no table holds.
    bool IsSFXPlaying(std::string_view audioClipName);
    // Plays one voice line, then calls `callback` (may be empty) when it has
    // played its length; at once when no table holds the name.
    void PlayVoiceOver(std::string_view clipName, Callback callback = nullptr, float volume = 1.0f);
    // Ends the running voice-over (its callback is not called) and the running
    // effect fade-in. Music and ordinary effects go on.
    void Stop();
    // Stores the music volume; a playing music player takes it at once.
    void SetBackGroundVolume(float volume);

    // Channel states, stored under their preference keys and flushed at once;
    // off mutes the channel's player(s), on unmutes.
    bool BackgroundMusicOn() const;
    void SetBackgroundMusicOn(bool on);
    bool SFXOn() const;
    void SetSFXOn(bool on);
    bool VoiceOverOn() const;
    void SetVoiceOverOn(bool on);

    // --- the rest of the package ---
    // Store the value under its key and in the field; a playing source keeps its volume.
    void SetSFXVolume(float volume);
    void SetVoiceOverVolume(float volume);
    // Music volume from its volume now to 0 / from 0 up to the volume the
    // music was last given by PlayBackGroundMusic or SetBackGroundVolume. The
    // factor is the elapsed seconds itself, clamped to 1, not elapsed /
    // duration; the end value is set once `duration` has passed. The music
    // keeps playing.
    void FadeOutBGMusic(float fadeOutDuration);
    void FadeInBGMusic(float fadeInDuration);
    void StopFadeInOutBG();
    // Starts an effect at volume 0 and raises it the same way to m_SFXVolume × volume.
    void PlaySFXByFadeIn(std::string_view clipName, float fadeInDuration, bool loop = false, float volume = 1.0f);
    // PlaySFX of one uniformly chosen name (kivvo::Random); 0 for an empty list.
    float PlaySFXRandom(float volume, bool loop, const std::vector<std::string>& clipTypes);
    // Plays the lines in order, each after the previous one's length (plus
    // delaysBetweenTwoVOs[i] after line i in the second form), then calls back.
    void PlayVoiceOver(const std::vector<std::string>& clipTypes, Callback callback, float volume = 1.0f);
    void PlayVoiceOver(const std::vector<std::string>& clipTypes, const std::vector<float>& delaysBetweenTwoVOs,
                       Callback callback, float volume = 1.0f);
    // PlayVoiceOver of one uniformly chosen name.
    void PlayVoiceOverRandom(const std::vector<std::string>& clipTypes, Callback callback, float volume = 1.0f);
    bool IsBGMusicPlaying() const;
    // Set only the players' mute flags (the stored states stay).
    void MuteBackGroundSound(bool mute);
    void MuteSFXSound(bool mute);
    void MuteVoiceOverSound(bool mute);
    // Append when absent (else logs "Already added") / remove when present
    // (else logs "Not need to remove").
    void AddClipBinder(std::shared_ptr<AudioClipBinder> binder);
    void RemoveClipBinder(const std::shared_ptr<AudioClipBinder>& binder);

    // Channel volumes 0..1.
    float BackGroundVolume() const { return m_BackGroundVolume; }
    float SFXVolume() const { return m_SFXVolume; }
    float VoiceOverVolume() const { return m_VoiceOverVolume; }
    // The effect player the next PlaySFX would use (null without a pool).
    AudioSource* GetSFXAudioSource() const;
    bool IsVoiceOverRunning() const { return m_VoiceOverCoRoutine.IsRunning(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<AudioClip> FindClip(std::string_view clipName);
    AudioClipBinder* FirstBinder() const;
    Routine VoiceOverRoutine(std::shared_ptr<AudioClip> clip, Callback callback, float volume);
    Routine VoiceOverListRoutine(std::vector<std::shared_ptr<AudioClip>> clips, std::vector<float> delays,
                                 Callback callback, float volume);
    Routine FadeBGRoutine(float duration, bool fadeIn);
    Routine FadeInSFXRoutine(AudioSource* source, float duration, float target);
    void StartVoiceOverList(const std::vector<std::string>& clipTypes, std::vector<float> delays, Callback callback,
                            float volume);

    // Voice-over started last; a callback may start the next one from inside the routine.
    uint64_t m_VoiceOverGeneration = 0;
    // Music volume before any fade: what FadeInBGMusic returns to.
    float m_MusicVolume = 1.0f;
    RoutineHandle m_VoiceOverCoRoutine;
    RoutineHandle m_FadeInOutBGCoroutine;
    RoutineHandle m_FadeInSFXCoroutine;

    float m_BackGroundVolume = 1.0f;
    float m_SFXVolume = 1.0f;
    float m_VoiceOverVolume = 1.0f;
    int32_t _backgroundMusicOn = 1;
    int32_t _sfxOn = 1;
    int32_t _voiceOverOn = 1;
    bool m_IsInstance = false;
};

}  // namespace kivvo
