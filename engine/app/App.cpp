// Frame loop.
#include "engine/app/App.h"

#include <algorithm>

#include "engine/app/FrameStats.h"
#include "engine/app/Screen.h"
#include "engine/app/Time.h"
#include "engine/object/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/storage/FileWriter.h"

namespace kivvo {
namespace {

// Runs the program one frame at a time over a single function-local state that holds the hooks,
// the running phase, the quit flag and the draw decision. RunFrame writes the phase number before
// each step, and code called from that step can read it through CurrentPhase and IsFrameDrawn. The
// hooks of all phases share one list, filtered by phase when run. A quit request only sets a flag,
// which RunFrames does not look at.
struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
};

struct AppState {
    std::vector<Hook> hooks;
    int nextId = 1;
    bool quit = false;
    int phase = -1;
    uint64_t shape = 0;  // the screen shape the scenes were last laid out for
    bool shapeSeen = false;
    bool drawOnRequest = false;
    bool drawRequested = false;  // for the frame being run (or the next, between frames)
    bool drawing = true;         // the frame being run draws its picture
    int64_t drawn = 0;
};

AppState& S() {
    static AppState s;
    return s;
}

void RunHooks(FramePhase phase) {
    // Runs over a copy, so a hook may add or remove hooks without invalidating the loop. Such a
    // change shows from the next pass on: a hook removed before its turn still runs in this one.
    auto snapshot = S().hooks;
    for (auto& h : snapshot)
        if (h.phase == phase) h.fn();
}

}  // namespace

int App::AddHook(FramePhase phase, std::function<void()> hook) {
    int id = S().nextId++;
    S().hooks.push_back({id, phase, std::move(hook)});
    return id;
}

int App::AddFirstHook(FramePhase phase, std::function<void()> hook) {
    int id = S().nextId++;
    // Goes before the hooks of every phase, so two hooks added this way run in the reverse order
    // of adding.
    S().hooks.insert(S().hooks.begin(), {id, phase, std::move(hook)});
    return id;
}

void App::RemoveHook(int id) {
    auto& h = S().hooks;
    h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; }), h.end());
}

void App::RunFrame() {
    auto& s = S();
    FrameStats::BeginFrame();
    s.phase = 1;
    RunHooks(FramePhase::PlatformEvents);
    if (Screen::shapeVersion() != s.shape) {
        const bool first = !s.shapeSeen;
        s.shape = Screen::shapeVersion();
        s.shapeSeen = true;
        // The scenes were built for the shape of the first frame.
        if (!first) World::NotifyScreenShapeChanged();
    }
    s.phase = 2;
    RunHooks(FramePhase::PointerEvents);
    s.phase = 3;
    World::StartPhase();
    s.phase = 4;
    World::UpdatePhase();
    s.phase = 5;
    Routines::ResumeUpdatePhase();
    s.phase = 6;
    World::LateUpdatePhase();
    FrameStats::EndUpdate();
    s.phase = 7;
    s.drawing = !s.drawOnRequest || s.drawRequested;
    // Cleared before the render hooks run, so a RequestDraw made inside one of them carries over
    // to the next frame.
    s.drawRequested = false;
    if (s.drawing) ++s.drawn;
    RunHooks(FramePhase::Render);
    FrameStats::EndRender();
    s.phase = 8;
    Routines::ResumeEndOfFramePhase();
    s.phase = 9;
    World::EndFramePhase();
    FileWriter::Shared().DispatchCompleted();
    RunHooks(FramePhase::Present);
    Time::AdvanceFrame();
    s.phase = -1;
}

void App::SetDrawOnRequest(bool on) { S().drawOnRequest = on; }
bool App::IsDrawOnRequest() { return S().drawOnRequest; }
void App::RequestDraw() { S().drawRequested = true; }

bool App::IsFrameDrawn() {
    auto& s = S();
    // From phase 7 on the request flag already belongs to the next frame, so the stored decision
    // answers instead.
    if (s.phase >= 7) return s.drawing;
    return !s.drawOnRequest || s.drawRequested;
}

int64_t App::DrawnFrameCount() { return S().drawn; }

void App::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

void App::RequestQuit() { S().quit = true; }
bool App::IsQuitRequested() { return S().quit; }
void App::ResetQuit() { S().quit = false; }

void App::Shutdown() {
    FileWriter::Shared().Drain();
    World::Reset();
    // Destroying the scenes may queue more writes; this second drain finishes them.
    FileWriter::Shared().Drain();
}

int App::CurrentPhase() { return S().phase; }

}  // namespace kivvo
