// Routines: which frame phase each wait resumes in, stopping, nesting.
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/app/Time.h"
#include "engine/object/Scene.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Drives routines frame by frame with Step and checks when their bodies run on. A Runner component
// carries the routines, and its Update and LateUpdate write into the same Trace as the routine
// body, so one list shows the order of both. Each entry is the event's name and the frame count at
// that moment, such as "next@2". The other tests count resumes in plain variables that the routine
// bodies hold by reference, so those variables must outlive the routines.
struct Trace {
    std::vector<std::string> events;
    void Add(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); }
};

class Runner : public Component {
public:
    Trace* trace = nullptr;
    void Update() override { trace->Add("update"); }
    void LateUpdate() override { trace->Add("late"); }
};

Routine Waits(Trace& t) {
    t.Add("start");
    co_await NextFrame{};
    t.Add("next");
    co_await EndOfFrame{};
    t.Add("end");
    co_await EndOfFrame{};
    t.Add("end2");
}

class RoutineTest : public test::EngineTest {
protected:
    Runner* MakeRunner() {
        auto* r = SceneObject::Create("runner")->AddComponent<Runner>();
        // Must be set before the first Step, because Update and LateUpdate use the pointer
        // unchecked.
        r->trace = &trace;
        return r;
    }
    Trace trace;
};

TEST_F(RoutineTest, WaitsResumeInTheirFramePhases) {
    Runner* r = MakeRunner();
    Step();  // frame 0: Start and first Update
    trace.events.clear();
    // The first Step has moved the frame count to 1, so the routine starts between frames but
    // already counts as started in frame 1. NextFrame therefore passes over the coming update@1
    // and resumes in frame 2.
    r->StartRoutine(Waits(trace));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"start@1"})) << "runs at once up to its first wait";
    Step();  // frame 1: not resumed (same frame)
    Step();  // frame 2: next frame after Update, then end of frame after LateUpdate
    Step();  // frame 3: second end of frame
    EXPECT_EQ(trace.events, (std::vector<std::string>{"start@1", "update@1", "late@1", "update@2", "next@2",
                                                       "late@2", "end@2", "update@3", "late@3", "end2@3"}));
}

TEST_F(RoutineTest, WaitSecondsFollowsTheSteppedClock) {
    Runner* r = MakeRunner();
    double resumedAt = -1;
    // The double comes in as a parameter, not a capture: a coroutine keeps its parameters in its
    // own frame, while captures stay in the lambda object.
    auto wait = [](double& at) -> Routine {
        co_await WaitSeconds{0.5f};
        at = Time::realtimeSinceStartup();
    };
    r->StartRoutine(wait(resumedAt));
    Step(29);  // 29/60 s < 0.5 s
    EXPECT_LT(resumedAt, 0);
    // 31 steps make 31/60 s, about 0.517 s, which is past the wait even if the sum of 30 steps
    // rounds to just under 0.5.
    Step(2);
    EXPECT_NEAR(resumedAt, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutines) {
    Runner* r = MakeRunner();
    bool open = false;
    std::vector<int> order;
    auto inner = [](std::vector<int>& o) -> Routine {
        o.push_back(1);
        co_await NextFrame{};
        o.push_back(2);
    };
    // This body reaches inner through the lambda's capture, so the lambda object has to live until
    // the routine ends. As a local of the test it does.
    auto outer = [&](std::vector<int>& o, bool& gate) -> Routine {
        co_await inner(o);
        o.push_back(3);
        co_await WaitUntil{[&gate] { return gate; }};
        o.push_back(4);
    };
    r->StartRoutine(outer(order, open));
    Step(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    open = true;
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

// Ticks once at the start and once per resume. It has no end of its own, so it goes on until
// something stops it.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, StopByHandleDisableAndDestroy) {
    Runner* r = MakeRunner();
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = r->StartRoutine(Forever(a));
    // One tick comes from StartRoutine itself; frame 0 is still the starting frame, so the second
    // comes in frame 1.
    Step(2);
    EXPECT_EQ(a, 2);
    r->StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    Step(2);
    EXPECT_EQ(a, 2) << "stopped by handle";

    RoutineHandle hb = r->StartRoutine(Forever(b));
    r->SetEnabled(false);
    EXPECT_FALSE(hb.IsRunning()) << "disabling the component stops its routines";
    r->SetEnabled(true);
    Step(2);
    // The single tick is the one from the start: enabling the component again does not bring the
    // routine back.
    EXPECT_EQ(b, 1);

    RoutineHandle hc = r->StartRoutine(Forever(c));
    SceneObject::Destroy(r->gameObject());
    Step(3);
    EXPECT_FALSE(hc.IsRunning()) << "destroying the object stops its routines";
    // One tick at the start and at most one more, so the test does not fix where in the frame the
    // destruction takes effect.
    EXPECT_LE(c, 2);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(RoutineTest, InactiveComponentCannotStartRoutines) {
    Runner* r = MakeRunner();
    r->gameObject()->SetActive(false);
    int ticks = 0;
    LogCapture log;
    RoutineHandle h = r->StartRoutine(Forever(ticks));
    EXPECT_FALSE(h.IsRunning());
    // Not even the part before the first wait has run.
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    Runner* r = MakeRunner();
    RoutineHandle self;
    int after = 0;
    // The handle is passed by reference because it is assigned only after StartRoutine returns,
    // and by then the body has run to its first wait. Reading it before that wait would find an
    // empty handle.
    auto body = [](RoutineHandle& h, int& n) -> Routine {
        co_await NextFrame{};
        h.Stop();
        ++n;  // runs on to the next wait, as a stopped routine does
        co_await NextFrame{};
        ++n;
    };
    self = r->StartRoutine(body(self, after));
    Step(4);
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace kivvo
