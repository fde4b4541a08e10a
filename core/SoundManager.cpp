// The game's sound manager: channels, effect pool, clip lookup, fades.
#include "core/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/Preferences.h"

namespace kivvo {
namespace {

// Mixer channels are shared by the whole game; a pool larger than this is a set-up mistake.
constexpr int MAX_SFX_POOL_SIZE = 32;

// The key constants are string_views, so an owned std::string is made for the Preferences calls.
std::string Key(std::string_view key) { return std::string(key); }

// A volume from outside (preferences, callers) as 0..1; NaN reads as `fallback`.
float Volume01(float v, float fallback) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback; }

// The 1.0 serves twice: as the default handed to GetFloat and as the replacement for a stored
// value that is not finite. A stored 1.7 comes back as 1, a stored -0.2 as 0.
float ReadVolume(std::string_view key) { return Volume01(Preferences::GetFloat(Key(key), 1.0f), 1.0f); }

// Keeps a caller's exception from escaping into the routine or the play call that runs the
// callback. An empty callback is skipped first, because calling an empty std::function throws.
void Invoke(const SoundManager::Callback& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Errorf("A voice-over callback threw: {}", e.what());
    } catch (...) {
        Log::Error("A voice-over callback threw an unknown exception");
    }
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    // The separator goes in front of a name once there is text before it, so {"a", "b"} gives "a,
    // b" with nothing trailing.
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

// ---------------------------------------------------------------- set-up

SoundManager* SoundManager::CreateDefault(int sfxPoolSize, const std::string& clipTable) {
    // Stays empty when an instance already exists; Create still runs then and returns null for the
    // copy.
    std::vector<std::shared_ptr<AudioClipBinder>> binders;
    // A copy would destroy itself at once: do not read the table for it.
    if (!HasInstance()) {
        if (auto table = AudioClipBinder::LoadAsset(clipTable)) {
            // Decoding a music track takes about four frames: done off the
            // main thread from the start, no scene's first play pays for it.
            if (Audio::IsOpen()) table->PreloadInBackground();
            // Moving empties `table`, so the preload has to be started before this line.
            binders.push_back(std::move(table));
        } else {
            // Not fatal: Create goes on with an empty list, and each later lookup ends in
            // FindClip's warning.
            Log::Warningf("The sound manager has no clip table ({}); it plays nothing", clipTable);
        }
    }
    return Create(sfxPoolSize, std::move(binders));
}

// Builds the players as child objects first and adds the manager last, so that its handles are
// filled in before its Awake runs.
SoundManager* SoundManager::Create(int sfxPoolSize, std::vector<std::shared_ptr<AudioClipBinder>> clipBinders) {
    // The pool size is clamped, not refused: 50 becomes 32 and -3 becomes 0. With a pool of 0,
    // PlaySFX still returns the clip's length but has no player to start.
    if (sfxPoolSize < 0 || sfxPoolSize > MAX_SFX_POOL_SIZE) {
        Log::Warningf("Effect pool of {} players asked for; {} are made", sfxPoolSize,
                      std::clamp(sfxPoolSize, 0, MAX_SFX_POOL_SIZE));
        sfxPoolSize = std::clamp(sfxPoolSize, 0, MAX_SFX_POOL_SIZE);
    }
    SceneObject* root = SceneObject::Create("SoundManager");
    auto* music = SceneObject::Create("BackGroundMusic", root)->AddComponent<AudioSource>();
    music->loop = true;
    auto* voice = SceneObject::Create("VoiceOver", root)->AddComponent<AudioSource>();
    std::vector<Handle<AudioSource>> pool;
    for (int i = 0; i < sfxPoolSize; ++i)
        pool.emplace_back(SceneObject::Create("SFX " + std::to_string(i), root)->AddComponent<AudioSource>());

    // Awake may mute the music through m_BackGroundAudioSource, so the fields cannot be set after
    // the component is added. The lambda moves `pool` and `clipBinders` out; neither may be used
    // below.
    auto* manager = root->AddConfigured<SoundManager>([&](SoundManager& s) {
        s.m_BackGroundAudioSource = music;
        s.m_VoiceOverAudioSource = voice;
        s.m_SFXAudioSources = std::move(pool);
        s.m_ClipBinders = std::move(clipBinders);
    });
    // A copy fails to claim the instance in Awake, so Instance() is still the first manager. The
    // pointer is only compared, because a copy's object is being destroyed.
    return Instance() == manager ? manager : nullptr;
}

// The on/off states are read only by the component that wins the claim; the volumes are read
// either way.
void SoundManager::Awake() {
    if (ClaimInstance(this)) {
        m_IsInstance = true;
        // A missing key reads as 1, on. The states count as on only when exactly 1, so a stored 0
        // or 2 both mean off.
        _backgroundMusicOn = Preferences::GetInt(Key(MUSIC_ON_KEY), 1);
        _sfxOn = Preferences::GetInt(Key(SFX_ON_KEY), 1);
        _voiceOverOn = Preferences::GetInt(Key(VOICE_OVER_ON_KEY), 1);
        // Only the music is muted here; effects and voice keep their set-up
        // flags until their states are next written.
        if (_backgroundMusicOn != 1)
            if (auto* music = m_BackGroundAudioSource.Get()) music->SetMute(true);
    }
    m_BackGroundVolume = ReadVolume(BACKGROUND_VOLUME);
    m_SFXVolume = ReadVolume(SFX_VOLUME);
    m_VoiceOverVolume = ReadVolume(VOICEOVER_VOLUME);
    // Gives FadeInBGMusic a level to rise to even before any track has been played.
    m_MusicVolume = m_BackGroundVolume;
}

void SoundManager::OnDestroy() {
    // Only the component that made the claim gives it up; a copy being destroyed must leave the
    // first manager registered.
    if (m_IsInstance) ReleaseInstance(this);
}

// ---------------------------------------------------------------- lookup

std::shared_ptr<AudioClip> SoundManager::FindClip(std::string_view clipName) {
    // The first table that knows the name wins, so for a name held by two tables the order in
    // m_ClipBinders decides.
    for (auto& binder : m_ClipBinders) {
        if (!binder) continue;
        if (auto clip = binder->GetAudioClip(clipName)) return clip;
    }
    // StopSFX and IsSFXPlaying come through here too, so asking about an unknown name logs on
    // every call.
    Log::Warningf("Not able to find clip: {}", clipName);
    return nullptr;
}

// Voice-over lists are looked up as one batch in this table alone, while single names go through
// FindClip and every table.
AudioClipBinder* SoundManager::FirstBinder() const {
    for (auto& binder : m_ClipBinders)
        if (binder) return binder.get();
    return nullptr;
}

// With players 0 and 1 busy, player 2 is returned; with all busy, player 0 is, and again on the
// next request. Destroyed players are skipped, so null means that none is left.
AudioSource* SoundManager::GetSFXAudioSource() const {
    AudioSource* first = nullptr;
    for (const auto& handle : m_SFXAudioSources) {
        AudioSource* source = handle.Get();
        if (!source) continue;
        if (!source->isPlaying()) return source;
        if (!first) first = source;
    }
    return first;  // every player busy: the first is taken over
}

void SoundManager::AddClipBinder(std::shared_ptr<AudioClipBinder> binder) {
    if (!binder) {
        Log::Warning("No clip table given to add");
        return;
    }
    // Compares the pointers, not the contents: two tables loaded separately from one asset both
    // count as new.
    if (std::find(m_ClipBinders.begin(), m_ClipBinders.end(), binder) != m_ClipBinders.end()) {
        Log::Info("Already added");
        return;
    }
    m_ClipBinders.push_back(std::move(binder));
}

void SoundManager::RemoveClipBinder(const std::shared_ptr<AudioClipBinder>& binder) {
    auto it = std::find(m_ClipBinders.begin(), m_ClipBinders.end(), binder);
    // A null argument is turned away even if the list holds a null entry that the search would
    // match.
    if (!binder || it == m_ClipBinders.end()) {
        Log::Info("Not need to remove");
        return;
    }
    m_ClipBinders.erase(it);
}

// ---------------------------------------------------------------- music

float SoundManager::PlayBackGroundMusic(std::string_view clipName, float volume) {
    AudioSource* music = m_BackGroundAudioSource.Get();
    if (!music) return 0;
    // Comes before the lookup, so a running fade ends even when the name turns out to be unknown;
    // the track playing then goes on.
    StopFadeInOutBG();
    auto clip = FindClip(clipName);
    if (!clip) return 0;
    music->Stop();
    // Remembered as the level FadeInBGMusic returns to. A channel at 0.5 and a request of 0.8 give
    // 0.4; a product above 1 is cut to 1, and one that is not finite becomes silence.
    m_MusicVolume = Volume01(m_BackGroundVolume * volume, 0.0f);
    music->SetVolume(m_MusicVolume);
    music->clip = clip;
    music->Play();
    return clip->length();
}

void SoundManager::SetBackGroundVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("Music volume NaN ignored");
        return;
    }
    volume = Volume01(volume, 1.0f);
    Preferences::SetFloat(Key(BACKGROUND_VOLUME), volume);
    m_BackGroundVolume = volume;
    // With no music playing only the channel volume changes; the next PlayBackGroundMusic
    // multiplies by it.
    if (AudioSource* music = m_BackGroundAudioSource.Get(); music && music->isPlaying()) {
        m_MusicVolume = volume;
        music->SetVolume(volume);
    }
}

bool SoundManager::IsBGMusicPlaying() const {
    AudioSource* music = m_BackGroundAudioSource.Get();
    return music && music->isPlaying();
}

void SoundManager::FadeOutBGMusic(float fadeOutDuration) {
    StopFadeInOutBG();
    // One handle serves both directions. The earlier fade is stopped first, or two routines would
    // write the volume in the same frame.
    m_FadeInOutBGCoroutine = StartRoutine(FadeBGRoutine(fadeOutDuration, false));
}

void SoundManager::FadeInBGMusic(float fadeInDuration) {
    StopFadeInOutBG();
    m_FadeInOutBGCoroutine = StartRoutine(FadeBGRoutine(fadeInDuration, true));
}

// The volume stays wherever the fade had brought it; nothing is restored here.
void SoundManager::StopFadeInOutBG() { m_FadeInOutBGCoroutine.Stop(); }

Routine SoundManager::FadeBGRoutine(float duration, bool fadeIn) {
    AudioSource* music = m_BackGroundAudioSource.Get();
    if (!music) co_return;
    // Both ends are fixed when the fade starts, so a volume set while it runs is overwritten on
    // the next frame.
    const float from = fadeIn ? 0.0f : music->volume();
    const float to = fadeIn ? m_MusicVolume : 0.0f;
    // The factor is the elapsed time itself (seconds), as the game's fades have always done.
    for (float t = 0; t <= duration; t += Time::deltaTime()) {
        // Fetched again after each wait, because the player may have been destroyed between
        // frames.
        music = m_BackGroundAudioSource.Get();
        if (!music) co_return;
        // Fading out from 0.8, the volume is 0.4 after half a second and 0 from one second on; a
        // longer duration only idles at 0. With a duration of 0.5 it gets about halfway, and the
        // line after the loop sets the end value.
        music->SetVolume(from + (to - from) * std::min(t, 1.0f));
        co_await NextFrame{};
    }
    if ((music = m_BackGroundAudioSource.Get())) music->SetVolume(to);
}

// ---------------------------------------------------------------- effects

float SoundManager::PlaySFX(std::string_view clipName, bool loop, float volume) {
    auto clip = FindClip(clipName);
    if (!clip) return 0;
    if (AudioSource* source = GetSFXAudioSource()) {
        // Stopping a player that is taken over also changes its play count, which makes a fade-in
        // still running on it let go.
        source->Stop();
        source->SetVolume(m_SFXVolume * volume);
        source->clip = clip;
        source->loop = loop;
        source->Play();
    }
    // Returned even when there was no player to use, so a length above 0 says that the clip
    // exists, not that it is heard.
    return clip->length();
}

void SoundManager::StopSFX(std::string_view clipName) {
    auto clip = FindClip(clipName);
    if (!clip) return;
    // Matches the clip object itself, so several players looping the same effect are all stopped.
    for (const auto& handle : m_SFXAudioSources)
        if (AudioSource* source = handle.Get(); source && source->clip == clip) source->Stop();
}

bool SoundManager::IsSFXPlaying(std::string_view audioClipName) {
    auto clip = FindClip(audioClipName);
    if (!clip) return false;
    for (const auto& handle : m_SFXAudioSources) {
        AudioSource* source = handle.Get();
        // Compared by name here, so another clip object with the same name counts as well.
        if (!source || !source->clip || source->clip->name() != clip->name()) continue;
        if (source->isPlaying()) return true;
        // A player found finished lets go of its clip, so this query changes the pool. The search
        // goes on, since a later player may still be playing the same effect.
        source->clip = nullptr;
    }
    return false;
}

float SoundManager::PlaySFXRandom(float volume, bool loop, const std::vector<std::string>& clipTypes) {
    if (clipTypes.empty()) {
        Log::Warning("Not able to find clips: no effect names to choose from");
        return 0;
    }
    // The upper bound has to be exclusive: three names give the indexes 0 to 2.
    return PlaySFX(clipTypes[Random::Range(0, static_cast<int>(clipTypes.size()))], loop, volume);
}

void SoundManager::PlaySFXByFadeIn(std::string_view clipName, float fadeInDuration, bool loop, float volume) {
    // Only one effect fade-in runs at a time. An earlier one ends here, and its player goes on at
    // the volume it had reached.
    m_FadeInSFXCoroutine.Stop();
    auto clip = FindClip(clipName);
    if (!clip) return;
    AudioSource* source = GetSFXAudioSource();
    if (!source) return;
    source->Stop();
    source->clip = clip;
    source->loop = loop;
    // Set before Play, so the effect is not heard at the player's previous volume before the
    // routine takes over.
    source->SetVolume(0);
    source->Play();
    // Started only after Play: the routine notes the play count as it begins, and a later Play
    // would look like someone else taking the player.
    m_FadeInSFXCoroutine = StartRoutine(FadeInSFXRoutine(source, fadeInDuration, m_SFXVolume * volume));
}

Routine SoundManager::FadeInSFXRoutine(AudioSource* player, float duration, float target) {
    Handle<AudioSource> handle(player);
    // The count at the start marks this playback. The handle alone would not do, since a player
    // taken over by another effect is still alive.
    const uint64_t ours = player->playCount();
    target = Volume01(target, 0.0f);
    // Once anything played or stopped the player (even the same clip), its volume is no longer ours.
    auto stillOurs = [&]() -> AudioSource* {
        AudioSource* source = handle.Get();
        return source && source->playCount() == ours ? source : nullptr;
    };
    for (float t = 0; t <= duration; t += Time::deltaTime()) {
        AudioSource* source = stillOurs();
        if (!source) co_return;
        // With a target of 0.6 the volume is 0.15 after a quarter of a second and 0.6 from one
        // second on.
        source->SetVolume(target * std::min(t, 1.0f));
        co_await NextFrame{};
    }
    // Checked once more, because the player may have been taken over during the last wait.
    if (AudioSource* source = stillOurs()) source->SetVolume(target);
}

// ---------------------------------------------------------------- voice-over

void SoundManager::PlayVoiceOver(std::string_view clipName, Callback callback, float volume) {
    if (!m_VoiceOverAudioSource) return;
    // Ends the previous line's routine, so its callback is never called.
    m_VoiceOverCoRoutine.Stop();
    auto clip = FindClip(clipName);
    // Suppose this call makes the count 5 and its callback at once starts another line, which
    // makes it 6 and stores its own handle. Back here 5 no longer matches, so the newer handle is
    // not overwritten.
    uint64_t generation = ++m_VoiceOverGeneration;
    RoutineHandle handle = StartRoutine(VoiceOverRoutine(std::move(clip), std::move(callback), volume));
    // The callback of a missing clip runs inside StartRoutine and may have started the next line.
    if (generation == m_VoiceOverGeneration) m_VoiceOverCoRoutine = handle;
}

// Clip and callback are taken by value: the routine outlives the call that started it, and
// references would dangle after the first wait.
Routine SoundManager::VoiceOverRoutine(std::shared_ptr<AudioClip> clip, Callback callback, float volume) {
    if (clip) {
        if (AudioSource* voice = m_VoiceOverAudioSource.Get()) {
            voice->Stop();
            voice->SetVolume(m_VoiceOverVolume * volume);
            voice->clip = clip;
            voice->Play();
        }
        // Waits for the clip's length, not for the player, so the callback comes on time even when
        // the voice is muted or its player is gone.
        co_await WaitSeconds{clip->length()};
    }
    Invoke(callback);
}

void SoundManager::PlayVoiceOver(const std::vector<std::string>& clipTypes, Callback callback, float volume) {
    StartVoiceOverList(clipTypes, {}, std::move(callback), volume);
}

void SoundManager::PlayVoiceOver(const std::vector<std::string>& clipTypes,
                                 const std::vector<float>& delaysBetweenTwoVOs, Callback callback, float volume) {
    StartVoiceOverList(clipTypes, delaysBetweenTwoVOs, std::move(callback), volume);
}

void SoundManager::PlayVoiceOverRandom(const std::vector<std::string>& clipTypes, Callback callback, float volume) {
    if (clipTypes.empty()) {
        Log::Warning("Not able to find clips: no voice-over names to choose from");
        // An empty list still calls back, so a sequence that waits for the line goes on.
        Invoke(callback);
        return;
    }
    PlayVoiceOver(clipTypes[Random::Range(0, static_cast<int>(clipTypes.size()))], std::move(callback), volume);
}

void SoundManager::StartVoiceOverList(const std::vector<std::string>& clipTypes, std::vector<float> delays,
                                      Callback callback, float volume) {
    if (!m_VoiceOverAudioSource) return;
    AudioClipBinder* binder = FirstBinder();
    // Checked before the running voice-over is stopped, so without a table that one continues and
    // the new callback is not called.
    if (!binder) {
        Log::Warningf("Not able to find clips: {}", Join(clipTypes));
        return;
    }
    m_VoiceOverCoRoutine.Stop();
    auto clips = binder->GetAudioClips(clipTypes);
    uint64_t generation = ++m_VoiceOverGeneration;
    RoutineHandle handle =
        StartRoutine(VoiceOverListRoutine(std::move(clips), std::move(delays), std::move(callback), volume));
    if (generation == m_VoiceOverGeneration) m_VoiceOverCoRoutine = handle;
}

Routine SoundManager::VoiceOverListRoutine(std::vector<std::shared_ptr<AudioClip>> clips, std::vector<float> delays,
                                           Callback callback, float volume) {
    if (AudioSource* voice = m_VoiceOverAudioSource.Get()) {
        voice->Stop();
        voice->SetVolume(m_VoiceOverVolume * volume);
    }
    // Missing clips are skipped together with their delay. If none is left there is no wait, and
    // the callback runs inside StartRoutine, which is why the caller compares generations here
    // too.
    for (size_t i = 0; i < clips.size(); ++i) {
        if (!clips[i]) continue;
        if (AudioSource* voice = m_VoiceOverAudioSource.Get()) {
            voice->clip = clips[i];
            voice->Play();
        }
        // A delay list shorter than the clip list adds nothing after the rest.
        float delay = i < delays.size() && std::isfinite(delays[i]) ? std::max(0.0f, delays[i]) : 0.0f;
        // A clip of 1.5 seconds with a delay of 0.3 holds the next line back for 1.8. Negative and
        // non-finite delays count as 0.
        co_await WaitSeconds{clips[i]->length() + delay};
    }
    Invoke(callback);
}

void SoundManager::Stop() {
    // The player is stopped only while a routine is running, and the routine goes first so that it
    // cannot start another line.
    if (m_VoiceOverCoRoutine.IsRunning()) {
        m_VoiceOverCoRoutine.Stop();
        if (AudioSource* voice = m_VoiceOverAudioSource.Get()) voice->Stop();
    }
    m_VoiceOverCoRoutine = {};
    // Ends only the fade: the effect itself keeps playing at the volume reached.
    m_FadeInSFXCoroutine.Stop();
}

// ---------------------------------------------------------------- states and volumes

bool SoundManager::BackgroundMusicOn() const { return _backgroundMusicOn == 1; }
bool SoundManager::SFXOn() const { return _sfxOn == 1; }
bool SoundManager::VoiceOverOn() const { return _voiceOverOn == 1; }

void SoundManager::SetBackgroundMusicOn(bool on) {
    _backgroundMusicOn = on ? 1 : 0;
    Preferences::SetInt(Key(MUSIC_ON_KEY), _backgroundMusicOn);
    Preferences::Save();
    // The player is muted, not stopped, so turning the channel on again needs no new play request.
    MuteBackGroundSound(!on);
}

void SoundManager::SetSFXOn(bool on) {
    _sfxOn = on ? 1 : 0;
    Preferences::SetInt(Key(SFX_ON_KEY), _sfxOn);
    Preferences::Save();
    MuteSFXSound(!on);
}

void SoundManager::SetVoiceOverOn(bool on) {
    _voiceOverOn = on ? 1 : 0;
    Preferences::SetInt(Key(VOICE_OVER_ON_KEY), _voiceOverOn);
    Preferences::Save();
    MuteVoiceOverSound(!on);
}

void SoundManager::MuteBackGroundSound(bool mute) {
    if (AudioSource* music = m_BackGroundAudioSource.Get()) music->SetMute(mute);
}

void SoundManager::MuteSFXSound(bool mute) {
    // The flag sits on each player and not on the clip, so PlaySFX need not look at the on/off
    // state.
    for (const auto& handle : m_SFXAudioSources)
        if (AudioSource* source = handle.Get()) source->SetMute(mute);
}

void SoundManager::MuteVoiceOverSound(bool mute) {
    if (AudioSource* voice = m_VoiceOverAudioSource.Get()) voice->SetMute(mute);
}

void SoundManager::SetSFXVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("Effects volume NaN ignored");
        return;
    }
    // Counts from the next effect on; a fade-in already running keeps the target worked out when
    // it started.
    m_SFXVolume = Volume01(volume, 1.0f);
    Preferences::SetFloat(Key(SFX_VOLUME), m_SFXVolume);
}

void SoundManager::SetVoiceOverVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("Voice-over volume NaN ignored");
        return;
    }
    m_VoiceOverVolume = Volume01(volume, 1.0f);
    Preferences::SetFloat(Key(VOICEOVER_VOLUME), m_VoiceOverVolume);
}

}  // namespace kivvo
