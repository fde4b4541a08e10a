// Idle loops posed a few times a second while nothing else moves.
#include "engine/app/IdlePace.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/app/Time.h"

namespace kivvo {
namespace {

struct PaceState {
    float rate = 0;
    float quiet = IdlePace::DEFAULT_QUIET_SECONDS;
    double lastActivity = 0;
    bool activitySeen = false;
    double motionUntil = -1;  // full rate until this time, for motion
    int64_t motionFrame = -1;  // the last frame motion was noted in
    // PoseDue's answer, worked out once a frame.
    int64_t frame = -1;
    bool due = true;
    int64_t slice = -1;
    bool waited = false;  // the loop waited for the next pose
    bool held = false;
    bool watching = false;
};

PaceState& S() {
    static PaceState s;
    return s;
}

// Set by the event watch, which runs in whichever thread queues the event;
// taken as activity by the main thread.
std::atomic<bool>& InputSeen() {
    static std::atomic<bool> seen{false};
    return seen;
}

void TakeInput() {
    if (InputSeen().exchange(false, std::memory_order_relaxed)) IdlePace::NoteActivity();
}

int WatchInput(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_JOYBUTTONDOWN: InputSeen().store(true, std::memory_order_relaxed); break;
        default: break;
    }
    return 0;
}

}  // namespace

void IdlePace::SetRate(float posesPerSecond) {
    auto& s = S();
    s.rate = std::isfinite(posesPerSecond) && posesPerSecond > 0 ? posesPerSecond : 0.0f;
    s.frame = -1;
    s.slice = -1;
    s.held = false;
    // Input reaches the pace as SDL queues it, before the frame that reads it.
    if (s.rate > 0 && !s.watching && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_AddEventWatch(WatchInput, nullptr);
        s.watching = true;
    } else if (s.rate == 0 && s.watching) {
        SDL_DelEventWatch(WatchInput, nullptr);
        s.watching = false;
    }
}

float IdlePace::rate() { return S().rate; }

void IdlePace::SetQuietSeconds(float seconds) {
    S().quiet = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

float IdlePace::quietSeconds() { return S().quiet; }

void IdlePace::NoteActivity() {
    auto& s = S();
    s.lastActivity = Time::realtimeSinceStartup();
    s.activitySeen = true;
    // A pose held this frame shows at once.
    if (s.frame == Time::frameCount()) s.due = true;
}

void IdlePace::NoteMotion(float seconds) {
    auto& s = S();
    const double now = Time::realtimeSinceStartup();
    s.motionFrame = Time::frameCount();
    if (std::isfinite(seconds) && seconds > 0) s.motionUntil = std::max(s.motionUntil, now + seconds);
    if (s.frame == s.motionFrame) s.due = true;
}

bool IdlePace::IsPaced() {
    const auto& s = S();
    if (s.rate <= 0) return false;
    TakeInput();
    if (s.motionFrame == Time::frameCount() || Time::realtimeSinceStartup() < s.motionUntil) return false;
    const double since = Time::realtimeSinceStartup() - (s.activitySeen ? s.lastActivity : 0.0);
    return since >= s.quiet;
}

bool IdlePace::PoseDue() {
    auto& s = S();
    const int64_t frame = Time::frameCount();
    if (s.frame == frame) return s.due;
    s.frame = frame;
    const int64_t slice = s.rate > 0 ? int64_t(std::floor(Time::realtimeSinceStartup() * s.rate)) : -1;
    const bool paced = IsPaced();
    // After a wait for the pose, this frame is in the slice the clock will
    // show at its end.
    const bool waited = s.waited && paced && slice == s.slice;
    s.waited = false;
    s.due = !paced || slice > s.slice || waited;
    s.slice = std::max(s.slice, waited ? slice + 1 : slice);
    return s.due;
}

double IdlePace::SecondsToNextPose() {
    if (!IsPaced()) return 0;
    const auto& s = S();
    const double now = Time::realtimeSinceStartup();
    const double next = (std::floor(now * s.rate) + 1.0) / s.rate;
    return std::max(0.0, next - now);
}

void IdlePace::WaitedForPose() { S().waited = true; }

void IdlePace::NoteHeld() { S().held = true; }

void IdlePace::EndFrame(bool changed) {
    auto& s = S();
    if (s.held && changed) NoteMotion(CHANGED_FRAME_MOTION_SECONDS);
    s.held = false;
}

void IdlePace::Reset() {
    SetRate(0);
    auto& s = S();
    s.quiet = DEFAULT_QUIET_SECONDS;
    InputSeen().store(false);
    s.lastActivity = 0;
    s.activitySeen = false;
    s.motionUntil = -1;
    s.motionFrame = -1;
    s.frame = -1;
    s.due = true;
    s.slice = -1;
    s.waited = false;
    s.held = false;
}

}  // namespace kivvo
