// The game's entry point in the browser. The page (shell.html) has mounted
// the data folder from IndexedDB before main runs; main starts the game and
// hands the loop to the browser, one frame per animation frame. The page can
// hand the game a script of the desktop's scripted runs (kivvo.runScript,
// or ?script= in the address); it plays on the running game.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/app/App.h"
#include "engine/app/FrameStats.h"
#include "engine/app/IdlePace.h"
#include "engine/app/ObjectLookup.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/platform/Threads.h"
#include "engine/platform/web/BrowserPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/simd/PixelKernels.h"
#include "engine/storage/web/BrowserStorage.h"

namespace {

using namespace kivvo;

struct WebScript {
    ScriptRunner runner;
    bool running = false;
    int state = 0;  // 0 none or running, 1 finished, 2 failed
    std::string failure;
};

WebScript& Script() {
    static WebScript s;
    return s;
}

void EndScript() {
    WebScript& s = Script();
    if (!s.running) return;
    if (s.runner.HasFailed()) {
        s.state = 2;
        s.failure = s.runner.failure();
        Log::Errorf("Script failed: {}", s.failure);
    } else if (s.runner.IsFinished()) {
        s.state = 1;
        Log::Info("Script finished");
    } else {
        return;
    }
    s.runner.Stop();
    s.running = false;
    // The script asked the run to end, as on the desktop; the page goes on.
    App::ResetQuit();
}

// Files written without the atomic writer (the log, the analytics log) reach
// IndexedDB this often, and when the tab is hidden.
constexpr int kSyncEveryFrames = 300;

void Frame() {
    static int frames = 0;
    const bool more = GameFrame();
    EndScript();
    if (++frames % kSyncEveryFrames == 0) BrowserStorage::RequestSync();
    BrowserStorage::SyncIfRequested();
    if (!more && App::IsQuitRequested()) {
        emscripten_cancel_main_loop();
        StopGame();
        BrowserStorage::RequestSync();
        BrowserStorage::SyncIfRequested();
    }
}

}  // namespace

extern "C" {

// Starts `text` as a script on the running game; 0 when it started, else -1
// with the reason in the log (one script at a time).
EMSCRIPTEN_KEEPALIVE int kivvo_web_run_script(const char* text) {
    WebScript& s = Script();
    if (s.running) {
        Log::Error("Script refused: another one is running");
        return -1;
    }
    s.runner = ScriptRunner();
    s.state = 0;
    s.failure.clear();
    std::string error;
    if (!s.runner.Parse(text ? text : "", "script", Renderer::width(), Renderer::height(), error) ||
        !s.runner.Start("/shots", error)) {
        Log::Errorf("Script refused: {}", error);
        s.state = 2;
        s.failure = error;
        return -1;
    }
    s.running = true;
    return 0;
}

// 0 while a script runs (or none was given), 1 when it finished, 2 when it failed.
EMSCRIPTEN_KEEPALIVE int kivvo_web_script_state() { return Script().state; }

// The page is being hidden or closed: what was written goes to IndexedDB now.
EMSCRIPTEN_KEEPALIVE void kivvo_web_request_sync() {
    BrowserStorage::RequestSync();
    BrowserStorage::SyncIfRequested();
}

// 1 when everything written is in IndexedDB.
EMSCRIPTEN_KEEPALIVE int kivvo_web_storage_idle() { return BrowserStorage::Idle() ? 1 : 0; }

// Median and 99th percentile frame and update times since the start (FrameStats).
EMSCRIPTEN_KEEPALIVE const char* kivvo_web_frame_stats() {
    static std::string report;
    report = FrameStats::Report();
    return report.c_str();
}

// What a script's `print @NAME` would write, or "" when no object has that
// name (the page asks without failing a script).
EMSCRIPTEN_KEEPALIVE const char* kivvo_web_describe(const char* name) {
    static std::string text;
    std::string error;
    if (!ObjectLookup::Describe(name ? name : "", text, error)) text.clear();
    return text.c_str();
}

// "X Y": where a tap on the object lands, in CSS pixels from the page's top
// left; "" when no tap would reach it.
EMSCRIPTEN_KEEPALIVE const char* kivvo_web_tap_point(const char* name) {
    static std::string text;
    text.clear();
    TapTarget target;
    std::string error;
    if (!ObjectLookup::FindTapTarget(name ? name : "", target, error)) return text.c_str();
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        Screen::width() <= 0 || Screen::height() <= 0)
        return text.c_str();
    const double x = target.screen.x / Screen::width(), y = 1.0 - target.screen.y / Screen::height();
    text = fmt::format("{:.1f} {:.1f}", x * cssWidth, y * cssHeight);
    return text.c_str();
}

// Starts the frame figures afresh.
EMSCRIPTEN_KEEPALIVE void kivvo_web_frame_stats_reset() { FrameStats::Reset(); }

}  // extern "C"

int main(int argc, char** argv) {
    GameOptions options;
    std::string error;
    if (!ParseGameOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kivvo: %s\n", error.c_str());
        return 2;
    }
    // The page decides the screen: the canvas fills the window.
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 16 && cssHeight >= 16) {
        options.windowWidth = int(cssWidth);
        options.windowHeight = int(cssHeight);
    }
    options.headless = false;
    options.script.clear();
    options.dataDir = "/data";
    options.frameStats = true;
    InstallBrowserPlatform();
    if (int refused = StartGame(options)) return refused;
    Log::Infof("Pixel loops: {}", simd::ActiveTarget());
    Log::Infof("Threads: {}", CanStartThreads() ? "on" : "none (the page is not cross-origin isolated)");
    // A still screen is not drawn again (the browser keeps showing the last picture).
    Renderer::SetSkipUnchangedFrames(true);
    IdlePace::SetRate(12.0f);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
