// Routine scheduler.
#include "engine/routine/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "engine/app/Time.h"
#include "engine/log/Log.h"

namespace kivvo {
namespace {

// Runs coroutines in frame phases from one shared list. Start resumes a routine up to its first
// wait, the awaitables record in its RoutineState what it waits for, and RunPass resumes the
// entries that are due. Awaited routines share the root's state and hand control back through
// FinalAwaiter. A root frame is never destroyed while its code runs: stopping it then only marks
// it, and Start or ResumeEntry destroys it once control returns.
struct Scheduler {
    std::vector<std::shared_ptr<detail::RoutineState>> entries;
    uint64_t pass = 0;
    bool inPass = false;
};

Scheduler& S() {
    static Scheduler* s = new Scheduler();  // never destroyed, like the world that owns the routines
    return *s;
}

void Suspend(Routine::handle_type h, detail::WaitKind kind) {
    auto* state = h.promise().state;
    state->wait = kind;
    // The innermost coroutine, not the root, so resuming continues exactly where the wait was
    // made.
    state->leaf = h;
    state->suspendFrame = Time::frameCount();
    state->suspendPass = S().pass;
}

void DestroyFrame(detail::RoutineState& st) {
    if (st.root) {
        auto root = st.root;
        // Cleared before destroy(), so that a nested call from a local's destructor finds no root
        // and cannot destroy the frame twice.
        st.root = {};
        root.destroy();  // destroys awaited inner routines with it
    }
}

// Resumes one entry; afterwards the entry is done, waiting again, or stopped.
void ResumeEntry(const std::shared_ptr<detail::RoutineState>& keep) {
    auto& st = *keep;
    st.wait = detail::WaitKind::None;
    st.predicate = nullptr;
    // Tells Stop, StopAllOf and Clear to leave this frame alone while it executes.
    st.running = true;
    // Taken out before resuming, because the code may wait again and Suspend then stores a new
    // leaf that must not be wiped.
    auto leaf = st.leaf;
    st.leaf = {};
    leaf.resume();
    st.running = false;
    if (st.done || st.stopped) DestroyFrame(st);
}

void Compact() {
    auto& e = S().entries;
    e.erase(std::remove_if(e.begin(), e.end(),
                           [](const auto& p) { return (p->done || p->stopped) && !p->running; }),
            e.end());
}

bool IsDue(const detail::RoutineState& st, bool endOfFramePhase) {
    if (st.done || st.stopped || st.running) return false;
    // A wait recorded in pass 7 can resume from pass 8 on.
    if (st.suspendPass >= S().pass) return false;  // suspended during this very pass
    switch (st.wait) {
        case detail::WaitKind::EndOfFrame: return endOfFramePhase;
        case detail::WaitKind::NextFrame: return !endOfFramePhase && Time::frameCount() > st.suspendFrame;
        case detail::WaitKind::Seconds:
            // Needs both a later frame and the elapsed time, so a wait of 0 seconds still lasts
            // until the next frame. The 1e-9 absorbs rounding.
            return !endOfFramePhase && Time::frameCount() > st.suspendFrame &&
                   Time::realtimeSinceStartup() + 1e-9 >= st.resumeAt;
        // An empty predicate counts as met here.
        case detail::WaitKind::Until: return !endOfFramePhase && (!st.predicate || st.predicate());
        case detail::WaitKind::None: return false;
    }
    return false;
}

void RunPass(bool endOfFrame) {
    auto& s = S();
    // Advanced first, so waits recorded since the previous pass carry a smaller number and can be
    // due.
    ++s.pass;
    s.inPass = true;
    // Routines started during the pass are not in the snapshot.
    auto snapshot = s.entries;
    // The copy keeps each state alive and stays valid when a resumed routine calls Start, which
    // appends to the live list.
    for (auto& entry : snapshot) {
        if (IsDue(*entry, endOfFrame)) ResumeEntry(entry);
    }
    s.inPass = false;
    Compact();
}

}  // namespace

// --- Routine ---

void Routine::promise_type::unhandled_exception() {
    // No exception may escape the game's logic: the whole routine (its outer
    // routines included) ends with a log line, and the game goes on.
    try {
        // Rethrows the exception being handled so that the clauses below can sort it by type.
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("A routine threw and was stopped: {}", e.what());
    } catch (...) {
        Log::Error("A routine threw an unknown exception and was stopped");
    }
    if (state) state->stopped = true;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(handle_type h) noexcept {
    auto& p = h.promise();
    // A stopped routine does not hand over to the routine awaiting it.
    if (p.state && p.state->stopped) return std::noop_coroutine();
    // An inner routine resumes its awaiting parent directly; only a root, which has no
    // continuation, marks the shared state done.
    if (p.continuation) return p.continuation;
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = o.m_Handle;
        o.m_Handle = {};
    }
    return *this;
}

Routine::~Routine() {
    // An awaited Routine object lives in its parent's frame, so destroying the parent destroys the
    // inner frame too.
    if (m_Handle) m_Handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(handle_type parent) noexcept {
    // Sharing the state lets a wait inside the inner routine suspend the whole chain as one entry.
    m_Handle.promise().state = parent.promise().state;
    m_Handle.promise().continuation = parent;
    return m_Handle;
}

// --- awaitables ---

void NextFrame::await_suspend(Routine::handle_type h) const noexcept { Suspend(h, detail::WaitKind::NextFrame); }

void EndOfFrame::await_suspend(Routine::handle_type h) const noexcept { Suspend(h, detail::WaitKind::EndOfFrame); }

void WaitSeconds::await_suspend(Routine::handle_type h) const noexcept {
    Suspend(h, detail::WaitKind::Seconds);
    // Negative waits count as 0; at time 10.0, a wait of 0.5 gives 10.5.
    h.promise().state->resumeAt = Time::realtimeSinceStartup() + std::max(0.0f, seconds);
}

void WaitUntil::await_suspend(Routine::handle_type h) noexcept {
    Suspend(h, detail::WaitKind::Until);
    h.promise().state->predicate = std::move(predicate);
}

// --- handle ---

bool RoutineHandle::IsRunning() const {
    auto s = m_State.lock();
    return s && !s->done && !s->stopped;
}

void RoutineHandle::Stop() {
    if (auto s = m_State.lock()) {
        if (!s->done && !s->stopped) {
            s->stopped = true;
            // False when a routine stops itself; it then runs on to its next suspension before its
            // frame is destroyed.
            if (!s->running) {
                DestroyFrame(*s);
                // During a pass the removal is left to RunPass, which compacts at its end.
                if (!S().inPass) Compact();
            }
        }
    }
    m_State.reset();
}

// --- scheduler ---

RoutineHandle Routines::Start(Routine routine, const Component* owner) {
    // Takes the frame from `routine`, whose destructor would otherwise destroy it when Start
    // returns.
    auto h = routine.Release();
    if (!h) return {};
    auto state = std::make_shared<detail::RoutineState>();
    state->owner = owner;
    state->root = h;
    h.promise().state = state.get();
    // Listed before the first resume, so StopAllOf and Clear can find the routine even while it is
    // starting.
    S().entries.push_back(state);
    state->running = true;
    h.resume();
    state->running = false;
    if (state->done || state->stopped) {
        DestroyFrame(*state);
        if (!S().inPass) Compact();
        return {};
    }
    return RoutineHandle(state);
}

void Routines::StopAllOf(const Component* owner) {
    if (!owner) return;
    // Copy: destroying a frame may run destructors that start or stop routines.
    auto snapshot = S().entries;
    for (auto& e : snapshot) {
        if (e->owner == owner && !e->done && !e->stopped) {
            e->stopped = true;
            if (!e->running) DestroyFrame(*e);
        }
    }
    if (!S().inPass) Compact();
}

void Routines::ResumeUpdatePhase() { RunPass(false); }
void Routines::ResumeEndOfFramePhase() { RunPass(true); }

size_t Routines::RunningCount() {
    return std::count_if(S().entries.begin(), S().entries.end(),
                         [](const auto& e) { return !e->done && !e->stopped; });
}

void Routines::Clear() {
    auto snapshot = S().entries;
    for (auto& e : snapshot) {
        e->stopped = true;
        // A running routine is only marked; the ResumeEntry or Start call that is running it still
        // holds its state and destroys the frame.
        if (!e->running) DestroyFrame(*e);
    }
    S().entries.clear();
}

}  // namespace kivvo
