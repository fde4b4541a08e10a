// Audio players over SDL2_mixer. Playback state (playing, position) runs on
// the game's clock, so it is the same with a sound card, with the dummy
// driver of tests and headless runs, and with no device at all (then the
// players are silent but behave alike).
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/Component.h"

namespace kivvo {

class Audio {
public:
    // Opens the mixer (the dummy driver when headless, or when no device can be
    // opened). Never fails the game: without a mixer, clips cannot be decoded.
    static bool Open(bool headless);
    static void Close();
    static bool IsOpen();
};

// A decoded sound (OGG or WAV).
class AudioClip {
public:
    ~AudioClip();
    // Loads a file; null with a log line when it is missing or cannot be
    // decoded. Safe on any thread (Audio::Close waits for a decode in hand).
    static std::shared_ptr<AudioClip> Load(const std::string& path, const std::string& name = "");
    // Decodes WAV or OGG bytes held in memory.
    static std::shared_ptr<AudioClip> FromMemory(const void* data, size_t size, const std::string& name);

    const std::string& name() const { return m_Name; }
    float length() const { return m_Length; }  // seconds
    Mix_Chunk* chunk() const { return m_Chunk; }

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Wrap(Mix_Chunk* chunk, const std::string& name);
    std::string m_Name;
    float m_Length = 0;
    Mix_Chunk* m_Chunk = nullptr;
};

// One player (a mixer channel of its own).
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;  // read at Play

    float volume() const { return m_Volume; }
    void SetVolume(float volume);  // 0..1, applied at once
    bool mute() const { return m_Mute; }
    void SetMute(bool mute);       // applied at once

    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds since Play (wraps when looping).
    float time() const;
    // Changes at every Play and Stop: whoever set the player going can tell
    // whether it was taken over since, even by the same clip.
    uint64_t playCount() const { return m_PlayCount; }

protected:
    void OnDisable() override;

private:
    void Apply();
    float m_Volume = 1.0f;
    bool m_Mute = false;
    int m_Channel = -1;
    bool m_Playing = false;
    uint64_t m_PlayCount = 0;
    double m_StartedAt = 0;
};

}  // namespace kivvo
