// SDL2_mixer players.
#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "engine/app/Time.h"
#include "engine/log/Log.h"

namespace kivvo {
namespace {

struct AudioState {
    bool open = false;
    bool sdlInit = false;
    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
    // The index is the mixer channel number, and true means that a source owns it. The vector does
    // not shrink, so numbers already handed out stay valid.
    std::vector<bool> usedChannels;
};

AudioState& S() {
    static AudioState s;
    return s;
}

// Clips may be decoded on other threads (clip tables preload in the
// background); the mixer is not closed under a decode.
std::shared_mutex& MixerUse() {
    static std::shared_mutex m;
    return m;
}

bool TryOpen(const char* driver) {
    // SDL picks its driver while the audio subsystem starts, so the variable must be set before
    // the init call.
    if (driver) SDL_setenv("SDL_AUDIODRIVER", driver, 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // Undoes the init above, so that a second try with another driver starts afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Reuses the lowest free number before growing: flags {true, false, true} give channel 1, while
// three taken flags give channel 3 and a fourth entry.
int TakeChannel() {
    auto& s = S();
    for (size_t i = 0; i < s.usedChannels.size(); ++i)
        if (!s.usedChannels[i]) {
            s.usedChannels[i] = true;
            return static_cast<int>(i);
        }
    s.usedChannels.push_back(true);
    int n = static_cast<int>(s.usedChannels.size());
    // The argument is the new total, not an increment. While the mixer is closed the number is
    // just booked, and Open allocates for all booked channels.
    if (s.open) Mix_AllocateChannels(n);
    return n - 1;
}

void GiveChannel(int ch) {
    auto& s = S();
    if (ch >= 0 && ch < static_cast<int>(s.usedChannels.size())) s.usedChannels[ch] = false;
}

}  // namespace

bool Audio::Open(bool headless) {
    auto& s = S();
    if (s.open) return true;
    bool ok = headless ? TryOpen("dummy") : TryOpen(nullptr);
    if (!ok && !headless) {
        // Logged before the retry, whose own errors could replace the message.
        Log::Warningf("No audio device ({}); the game runs silent", SDL_GetError());
        ok = TryOpen("dummy");
    }
    if (!ok) {
        Log::Warningf("The audio mixer cannot be opened ({}); sounds are off", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Reads back what the mixer really runs at, which may differ from the request. Wrap needs
    // these values to turn bytes into seconds.
    Mix_QuerySpec(&freq, &format, &channels);
    s.frequency = freq;
    s.format = format;
    s.channels = channels;
    s.open = true;
    // Sources made before the mixer opened already hold channel numbers, so the pool must cover
    // them: 20 booked gives 20 channels, 3 booked still gives 16.
    Mix_AllocateChannels(std::max<int>(16, static_cast<int>(s.usedChannels.size())));
    return true;
}

void Audio::Close() {
    auto& s = S();
    if (!s.open) return;
    // Waits for decodes that hold the shared lock. It is held until open is false, so a decode
    // queued behind it finds the mixer closed and returns null.
    std::unique_lock mixer(MixerUse());
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
}

bool Audio::IsOpen() { return S().open; }

// ---------------------------------------------------------------- AudioClip

AudioClip::~AudioClip() {
    if (m_Chunk) Mix_FreeChunk(m_Chunk);  // safe after the mixer closed too
}

// Takes over the chunk, which the clip's destructor frees. Length comes from the decoded byte
// count: 176400 bytes of 16-bit stereo are 44100 frames, or 1 s at 44100 Hz.
std::shared_ptr<AudioClip> AudioClip::Wrap(Mix_Chunk* chunk, const std::string& name) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_Chunk = chunk;
    clip->m_Name = name;
    auto& s = S();
    int bytesPerSample = SDL_AUDIO_BITSIZE(s.format) / 8;
    double frames = static_cast<double>(chunk->alen) / (bytesPerSample * s.channels);
    clip->m_Length = static_cast<float>(frames / s.frequency);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, const std::string& name) {
    // Taken before the open test, so the mixer cannot close between the test and the decode.
    std::shared_lock mixer(MixerUse());
    if (!Audio::IsOpen()) {
        Log::Warningf("Clip {} not loaded: no audio mixer", path);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        Log::Errorf("Clip file {} cannot be opened: {}", path, SDL_GetError());
        return nullptr;
    }
    // The 1 makes the mixer close rw, on failure as well.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        Log::Errorf("Clip file {} cannot be decoded: {}", path, Mix_GetError());
        return nullptr;
    }
    return Wrap(chunk, name.empty() ? path : name);
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(const void* data, size_t size, const std::string& name) {
    std::shared_lock mixer(MixerUse());
    if (!Audio::IsOpen()) {
        Log::Warningf("Clip {} not loaded: no audio mixer", name);
        return nullptr;
    }
    // The stream reads the caller's bytes in place, so they must stay valid until the decode below
    // returns. A null pointer or zero size gives no stream and ends in the error branch.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Errorf("Clip {} cannot be decoded: {}", name, Mix_GetError());
        return nullptr;
    }
    return Wrap(chunk, name);
}

// ---------------------------------------------------------------- AudioSource

AudioSource::AudioSource() : m_Channel(TakeChannel()) {}

// The channel is halted before its number is given back, so the next source to take it does not
// inherit the sound.
AudioSource::~AudioSource() {
    if (Audio::IsOpen() && m_Playing) Mix_HaltChannel(m_Channel);
    GiveChannel(m_Channel);
}

void AudioSource::Play() {
    ++m_PlayCount;
    if (!clip) {
        m_Playing = false;
        return;
    }
    if (Audio::IsOpen() && clip->chunk()) {
        Mix_HaltChannel(m_Channel);
        // Volume and mute set while the mixer was closed have not reached the channel, and its
        // former owner may have left another volume there.
        Apply();
        Mix_PlayChannel(m_Channel, clip->chunk(), loop ? -1 : 0);
    }
    // Set without a mixer too, so that silent players report the same state and position.
    m_Playing = true;
    m_StartedAt = Time::realtimeSinceStartup();
}

void AudioSource::Stop() {
    ++m_PlayCount;
    if (Audio::IsOpen() && m_Playing) Mix_HaltChannel(m_Channel);
    m_Playing = false;
}

// The end of a clip is worked out from the clock, not reported by the mixer: a 1.5 s clip started
// at 3.0 is playing at 4.4 and over at 4.5. m_Playing itself stays true after that.
bool AudioSource::isPlaying() const {
    if (!m_Playing || !clip) return false;
    if (loop) return true;
    return Time::realtimeSinceStartup() - m_StartedAt < clip->length();
}

float AudioSource::time() const {
    if (!isPlaying()) return 0;
    double t = Time::realtimeSinceStartup() - m_StartedAt;
    // Five seconds into a looping 2 s clip gives 1 s. The length test avoids fmod by zero, which
    // yields NaN.
    if (loop && clip->length() > 0) t = std::fmod(t, clip->length());
    return static_cast<float>(t);
}

// Scales 0..1 to the mixer's 0..128, so 0.5 becomes 64. With the mixer closed the fields still
// keep the values for the next Play.
void AudioSource::Apply() {
    if (Audio::IsOpen())
        Mix_Volume(m_Channel, m_Mute ? 0 : static_cast<int>(std::lround(m_Volume * MIX_MAX_VOLUME)));
}

void AudioSource::SetVolume(float v) {
    // clamp would let NaN through, hence the finite test. Infinity gives 0 as well, not 1.
    m_Volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    Apply();
}

void AudioSource::SetMute(bool m) {
    m_Mute = m;
    Apply();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace kivvo
