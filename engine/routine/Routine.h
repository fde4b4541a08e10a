// Timed routines on C++20 coroutines. A routine is written as a coroutine that
// returns `Routine` and waits with `co_await`:
//
//   Routine Fade() {
//       for (float t = 0; t <= 0.15f; t += Time::deltaTime()) { ...; co_await EndOfFrame{}; }
//   }
//
// Started by a component (Component::StartRoutine), it runs at once up to its
// first wait. Waits resume in fixed frame phases:
//   NextFrame / WaitSeconds / WaitUntil  after Update (phase 5) of a later frame,
//   EndOfFrame                           after rendering (phase 8) of this frame.
// A routine may `co_await` another Routine: the inner one runs to its end first.
// Routines stop when stopped by handle, or when their component is disabled or
// destroyed; stopping destroys the coroutine frame (its locals are released).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace kivvo {

class Component;

namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until };

// Shared by a root routine and every routine it awaits.
struct RoutineState {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;            // Seconds: time to resume at
    std::function<bool()> predicate;  // Until
    int64_t suspendFrame = 0;
    uint64_t suspendPass = 0;
    std::coroutine_handle<> leaf;     // innermost suspended coroutine
    std::coroutine_handle<> root;
    const Component* owner = nullptr;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

}  // namespace detail

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(handle_type h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the caller until it ends.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(handle_type parent) noexcept;
    void await_resume() const noexcept {}

    handle_type Release() {
        auto h = m_Handle;
        m_Handle = {};
        return h;
    }

private:
    explicit Routine(handle_type h) : m_Handle(h) {}
    handle_type m_Handle;
};

// The handle a component keeps to stop a routine later. Empty when the
// routine has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop();  // stops the routine if it still runs; then reads empty

private:
    friend class Routines;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : m_State(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> m_State;
};

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (at least until the next frame).
struct WaitSeconds {
    float seconds = 0;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until `predicate` answers true; checked once per frame after Update.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::handle_type h) noexcept;
    void await_resume() const noexcept {}
};

// The scheduler. The app loop calls the Resume passes; components use
// Component::StartRoutine, which forwards here.
class Routines {
public:
    // Starts `routine` owned by `owner` (may be null for engine-owned work);
    // runs it at once up to its first wait.
    static RoutineHandle Start(Routine routine, const Component* owner = nullptr);
    static void StopAllOf(const Component* owner);
    // Phase 5: next-frame, seconds and until waits.
    static void ResumeUpdatePhase();
    // Phase 8: end-of-frame waits.
    static void ResumeEndOfFramePhase();
    static size_t RunningCount();
    // Destroys every routine (tests, shutdown).
    static void Clear();
};

}  // namespace kivvo
