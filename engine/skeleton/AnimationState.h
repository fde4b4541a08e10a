// Plays animations on tracks over a skeleton. Each track runs one entry; a
// higher track is applied over the lower ones and replaces what it keys. Every
// Apply starts from the set-up pose, so an animation shows only what it keys.
//
// Mixing: a new entry on a track fades in over its mixDuration seconds from the
// pose the replaced entry was showing (bones and colours blend; attachments
// switch at once), so a cut animation does not jump.
//
// Time: Update(seconds) advances the entries; Apply(skeleton) poses and fires
// the events passed since the previous Apply, each once per pass of the
// animation (a looping entry fires them again on every pass). Callbacks run at
// the end of Apply, after the pose is done, so they may set animations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace kivvo {

class Skeleton;
class TrackEntry;

struct Event {
    const EventData* data = nullptr;
    float time = 0;  // seconds into the animation
    const std::string& name() const { return data->name; }
};

using EventCallback = std::function<void(TrackEntry& entry, const Event& event)>;
using EntryCallback = std::function<void(TrackEntry& entry)>;

class TrackEntry {
public:
    const Animation& animation() const { return *m_Animation; }
    const std::string& name() const { return m_Animation->name; }
    // The animation's duration in seconds (one pass).
    float duration() const { return m_Animation->duration; }
    int trackIndex() const { return m_Track; }
    bool loop() const { return m_Loop; }
    // Set while the game was idle (IdlePace::IsPaced).
    bool begunIdle() const { return m_BegunIdle; }
    // Seconds since the entry was set, scaled by its timeScale.
    float trackTime() const { return m_TrackTime; }
    // Where in the animation the entry is: wrapped when looping, held at the end otherwise.
    float AnimationTime() const;
    // A non-looping entry that reached its end (it keeps showing the last pose).
    bool IsComplete() const { return !m_Loop && m_TrackTime >= m_Animation->duration; }

    float timeScale = 1;
    // Seconds over which this entry fades in from the one it replaced (0: at once).
    float mixDuration = 0;
    // Called at the end of every pass (once for a non-looping entry).
    EntryCallback onComplete;
    // Called for each event the entry passes.
    EventCallback onEvent;
    // Called when the entry is replaced or its track cleared.
    EntryCallback onEnd;

private:
    friend class AnimationState;
    const Animation* m_Animation = nullptr;
    int m_Track = 0;
    bool m_Loop = false;
    bool m_BegunIdle = false;
    float m_TrackTime = 0;
    float m_AppliedTime = -1;  // trackTime at the last Apply; -1 before the first
    std::shared_ptr<TrackEntry> m_MixingFrom;  // the replaced entry while fading in
    float m_MixTime = 0;
};

class AnimationState {
public:
    static constexpr int MAX_TRACKS = 16;

    // `data` must not be null.
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Starts `name` on `track` now, replacing what the track played. Answers the
    // new entry (its duration() is the animation's length), or null with a log
    // line when there is no such animation or the track is out of range; the
    // track then keeps what it played.
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
    // The entry running on `track`, or null.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    // Advances every entry by `seconds` × timeScale × the entry's timeScale
    // (negative or NaN values count as 0).
    void Update(float seconds);
    // Poses `skeleton` from the set-up pose and the tracks, then calls back.
    void Apply(Skeleton& skeleton);
    // Fires the events and completions Apply would, leaving the pose as it is
    // (a pose held between the paced frames of an idle loop).
    void ApplyEvents();
    // Every track that plays (and at least one does) plays an idle animation,
    // and fades from one if it fades: a looping entry, an animation named
    // "Idle" or "Idle_…" (after any folder, "Gameplay/Idle_Blink"), which a
    // character's idle programme strings together, or one set while the game
    // was idle (IdlePace::IsPaced: what a character does when left alone).
    bool PlaysOnlyIdle() const;
    static bool IsIdleName(const std::string& name);

    float timeScale = 1;
    // mixDuration given to new entries (seconds).
    float defaultMix = 0;

    // Called for every event of every track; answers an id for removal.
    int AddEventListener(EventCallback callback);
    // Called at the end of every pass of every entry.
    int AddCompleteListener(EntryCallback callback);
    void RemoveListener(int id);

    const SkeletonData& data() const { return *m_Data; }

private:
    struct Pending {
        std::shared_ptr<TrackEntry> entry;
        Event event;
        bool isComplete = false;
    };
    void CollectEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to);
    void ApplyMixed(Skeleton& skeleton, TrackEntry& entry);
    void EndEntry(const std::shared_ptr<TrackEntry>& entry);
    void CollectAll();
    void FirePending();

    std::shared_ptr<const SkeletonData> m_Data;
    std::vector<std::shared_ptr<TrackEntry>> m_Tracks;
    std::vector<Pending> m_Pending;
    struct Listener {
        int id;
        EventCallback onEvent;
        EntryCallback onComplete;
    };
    std::vector<Listener> m_Listeners;
    int m_NextListener = 1;
};

}  // namespace kivvo
