// Tracks of animations over a skeleton, with events and completion callbacks.
#include "engine/skeleton/AnimationState.h"

#include <cassert>
#include <cmath>
#include <string_view>

#include "engine/app/IdlePace.h"
#include "engine/log/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace kivvo {

// Maps the track's running time to a time inside the animation. With a duration of 2, track time 5
// gives 1 when looping and 2 when not, so a finished one-shot holds its last pose. A zero duration
// returns early, before it could reach fmod.
float TrackEntry::AnimationTime() const {
    float d = m_Animation->duration;
    if (d <= 0) return 0;
    if (!m_Loop) return std::min(m_TrackTime, d);
    return std::fmod(m_TrackTime, d);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {
    assert(m_Data && "AnimationState needs data");
}

// On a bad track or an unknown name it returns null and leaves the track playing what it had.
std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    if (track < 0 || track >= MAX_TRACKS) {
        Log::Warningf("Skeleton '{}': track {} is out of range 0..{}; \"{}\" not played", m_Data->name(), track,
                      MAX_TRACKS - 1, name);
        return nullptr;
    }
    const Animation* animation = m_Data->FindAnimation(name);
    if (!animation) {
        Log::Warningf("Skeleton '{}': no animation named \"{}\"", m_Data->name(), name);
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->m_Animation = animation;
    entry->m_Track = track;
    entry->m_Loop = loop;
    entry->m_BegunIdle = IdlePace::IsPaced();
    // A negative or non-finite defaultMix becomes 0, which makes Apply skip the blend.
    entry->mixDuration = std::isfinite(defaultMix) ? std::max(0.0f, defaultMix) : 0.0f;
    // Tracks skipped over by the resize stay null, which is why the loops over m_Tracks test each
    // entry.
    if (static_cast<int>(m_Tracks.size()) <= track) m_Tracks.resize(track + 1);
    std::shared_ptr<TrackEntry> old = std::move(m_Tracks[track]);
    // The new entry is in place before onEnd runs, so a callback asking GetCurrent already sees
    // it.
    m_Tracks[track] = entry;
    if (old) {
        // Fade from what the old entry shows; never keep a chain of older entries alive.
        old->m_MixingFrom.reset();
        // If C is set while B still fades in from A, C fades from B alone.
        entry->m_MixingFrom = old;
        EndEntry(old);
    }
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(m_Tracks.size())) return nullptr;
    return m_Tracks[track];
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(m_Tracks.size()) || !m_Tracks[track]) return;
    std::shared_ptr<TrackEntry> old = std::move(m_Tracks[track]);
    m_Tracks[track] = nullptr;
    EndEntry(old);
}

// Loops by index and reads the size again each time, because an onEnd callback may call
// SetAnimation and grow m_Tracks.
void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(m_Tracks.size()); ++i) ClearTrack(i);
}

// onEnd tells that the entry was replaced or cleared, not that it played to its end; onComplete
// tells that.
void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry) {
    if (entry->onEnd) entry->onEnd(*entry);
}

// Only moves the clocks. Events are found later, from the gap between m_AppliedTime and
// m_TrackTime, so several updates before one Apply are collected as a single range.
void AnimationState::Update(float seconds) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    float scaled = seconds * (std::isfinite(timeScale) ? std::max(0.0f, timeScale) : 0.0f);
    for (auto& entry : m_Tracks) {
        if (!entry) continue;
        float step = scaled * (std::isfinite(entry->timeScale) ? std::max(0.0f, entry->timeScale) : 0.0f);
        entry->m_TrackTime += step;
        if (TrackEntry* from = entry->m_MixingFrom.get()) {
            // The outgoing entry moves by the new entry's step, so its own timeScale has no effect
            // during the fade.
            from->m_TrackTime += step;
            entry->m_MixTime += step;
            // With mixDuration 0 the old entry is dropped at the first update; the negated test
            // does the same for NaN.
            if (!(entry->m_MixTime < entry->mixDuration)) entry->m_MixingFrom.reset();
        }
    }
}

// Queues what happened in (from, to] without calling anyone; FirePending makes the calls. The open
// lower bound keeps an event on the border of two ranges from firing twice.
void AnimationState::CollectEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to) {
    const Animation& anim = *entry->m_Animation;
    const float d = anim.duration;
    auto fire = [&](const EventKey& key) {
        m_Pending.push_back({entry, Event{&m_Data->events()[key.event], key.time}, false});
    };
    auto complete = [&]() { m_Pending.push_back({entry, Event{}, true}); };

    if (!entry->m_Loop || d <= 0) {
        // One pass: events in (from, min(to, d)], the very first apply including time 0.
        for (const EventKey& key : anim.events)
            if (key.time > from && key.time <= std::min(to, d)) fire(key);
        // True only for the range that crosses the end, so a one-shot completes once however long
        // it stays on the track.
        if (from < d && to >= d) complete();
        return;
    }
    // Looping: pass k covers track times [k·d, (k+1)·d); an event fires once per pass.
    long first = std::max(0L, static_cast<long>(std::floor(std::max(from, 0.0f) / d)));
    // With d = 1, from = 0.5 and to = 2.25, passes 0 to 2 are checked. An event at 0.25 fires at
    // 1.25 and 2.25, and completions are queued at 1 and 2.
    long last = static_cast<long>(std::floor(to / d));
    // A very short loop under a long frame would fire thousands of passes; keep the latest ones.
    constexpr long MAX_PASSES_PER_APPLY = 64;
    first = std::max(first, last - MAX_PASSES_PER_APPLY);
    for (long k = first; k <= last; ++k) {
        double base = static_cast<double>(k) * d;
        for (const EventKey& key : anim.events) {
            double t = base + key.time;
            if (t > from && t <= to && key.time < d) fire(key);
            // An event placed exactly at the end belongs to its pass, before the completion.
            if (key.time >= d && t > from && t <= to) fire(key);
        }
        double end = base + d;
        if (end > from && end <= to) complete();
    }
}

// Rebuilds the pose from the setup pose, lower tracks first, so higher tracks write over them.
// Callbacks run last, so a track they change shows from the next Apply.
void AnimationState::Apply(Skeleton& skeleton) {
    skeleton.SetToSetupPose();
    m_Pending.clear();
    for (auto& entry : m_Tracks) {
        if (!entry) continue;
        if (entry->m_MixingFrom && entry->mixDuration > 0) ApplyMixed(skeleton, *entry);
        else entry->m_Animation->Apply(skeleton, entry->AnimationTime());
    }
    CollectAll();
    FirePending();
}

// Shares m_AppliedTime with Apply, so whichever runs first uses up the range and the other doesn't
// repeat its events.
void AnimationState::ApplyEvents() {
    m_Pending.clear();
    CollectAll();
    FirePending();
}

// Looks only at the part after the last slash: "hero/Idle_2" matches, "hero/Idling" doesn't.
bool AnimationState::IsIdleName(const std::string& name) {
    const size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string::npos ? std::string_view(name)
                                                             : std::string_view(name).substr(slash + 1);
    return last == "Idle" || last.starts_with("Idle_");
}

// A fade counts as idle only if both its entries do, and false is returned when nothing plays. A
// one-shot that is not idle still counts after its end, until it is replaced or cleared.
bool AnimationState::PlaysOnlyIdle() const {
    auto idle = [](const TrackEntry& e) { return e.m_Loop || e.m_BegunIdle || IsIdleName(e.m_Animation->name); };
    bool any = false;
    for (const auto& entry : m_Tracks) {
        if (!entry) continue;
        if (!idle(*entry) || (entry->m_MixingFrom && !idle(*entry->m_MixingFrom))) return false;
        any = true;
    }
    return any;
}

// Walks current entries only, so an animation that is fading out fires no more events.
void AnimationState::CollectAll() {
    for (auto& entry : m_Tracks) {
        if (!entry) continue;
        if (entry->m_TrackTime != entry->m_AppliedTime) {
            CollectEvents(entry, entry->m_AppliedTime, entry->m_TrackTime);
            entry->m_AppliedTime = entry->m_TrackTime;
        }
    }
}

void AnimationState::FirePending() {
    // Callbacks may change the tracks or the listener list: work on copies.
    std::vector<Pending> pending;
    pending.swap(m_Pending);
    // A listener removed by a callback still gets the rest of this batch; one added waits for the
    // next.
    std::vector<Listener> listeners = m_Listeners;
    for (Pending& p : pending) {
        if (p.isComplete) {
            if (p.entry->onComplete) p.entry->onComplete(*p.entry);
            for (auto& l : listeners)
                if (l.onComplete) l.onComplete(*p.entry);
        } else {
            if (p.entry->onEvent) p.entry->onEvent(*p.entry, p.event);
            for (auto& l : listeners)
                if (l.onEvent) l.onEvent(*p.entry, p.event);
        }
    }
}

// Needs m_MixingFrom set and a mixDuration above 0, which Apply checks before the call.
void AnimationState::ApplyMixed(Skeleton& skeleton, TrackEntry& entry) {
    // Pose of the old entry over what lower tracks made, then the new one over
    // the same start; blend the two by how far the fade has come.
    std::vector<Bone> start = skeleton.bones();
    std::vector<Slot> startSlots = skeleton.slots();
    const TrackEntry& from = *entry.m_MixingFrom;
    from.m_Animation->Apply(skeleton, from.AnimationTime());
    std::vector<Bone> old = skeleton.bones();
    std::vector<Color> oldColors;
    // Only the old colours are kept: attachments aren't blended, so the new entry's show from the
    // start of the fade.
    for (const Slot& s : skeleton.slots()) oldColors.push_back(s.color);
    skeleton.bones() = std::move(start);
    for (size_t i = 0; i < startSlots.size(); ++i) {
        skeleton.slots()[i].color = startSlots[i].color;
        skeleton.SetAttachment(static_cast<int>(i), startSlots[i].attachmentName);
    }
    entry.m_Animation->Apply(skeleton, entry.AnimationTime());
    // At 0.05 of a 0.2 fade a is 0.25, so a rotation going from 10 to 50 stands at 20.
    float a = Clamp01(entry.m_MixTime / entry.mixDuration);
    auto& bones = skeleton.bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = bones[i];
        const Bone& o = old[i];
        b.x = Lerp(o.x, b.x, a);
        b.y = Lerp(o.y, b.y, a);
        b.rotation = Lerp(o.rotation, b.rotation, a);
        b.scaleX = Lerp(o.scaleX, b.scaleX, a);
        b.scaleY = Lerp(o.scaleY, b.scaleY, a);
    }
    auto& slots = skeleton.slots();
    for (size_t i = 0; i < slots.size(); ++i) slots[i].color = Color::Lerp(oldColors[i], slots[i].color, a);
}

// Both kinds of listener draw ids from one counter, so RemoveListener needs only the id. The
// callback left null is skipped by FirePending.
int AnimationState::AddEventListener(EventCallback callback) {
    m_Listeners.push_back({m_NextListener, std::move(callback), nullptr});
    return m_NextListener++;
}

int AnimationState::AddCompleteListener(EntryCallback callback) {
    m_Listeners.push_back({m_NextListener, nullptr, std::move(callback)});
    return m_NextListener++;
}

void AnimationState::RemoveListener(int id) {
    std::erase_if(m_Listeners, [id](const Listener& l) { return l.id == id; });
}

}  // namespace kivvo
