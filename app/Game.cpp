// Start-up and main loop of the game.
#include "app/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/SceneRegistry.h"
#include "app/Services.h"
#include "gallery/ScreenshotTaker.h"
#include "core/Constants.h"
#include "core/GameDataContainer.h"
#include "core/GameTypes.h"
#include "engine/app/App.h"
#include "engine/app/FrameStats.h"
#include "engine/app/IdlePace.h"
#include "engine/app/Random.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/Time.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/MainThreadInbox.h"
#include "engine/platform/PhotoGallery.h"
#include "engine/object/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Config.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "input/InputManager.h"

namespace kivvo {

std::string GameUsage() {
    return "Usage: kivvo [options]\n"
           "  --help                 show this help\n"
           "  --headless             run without a window or audio device on the stepped clock\n"
           "  --frames N             headless: run N frames, then exit\n"
           "  --window WxH           window (or headless screen) size in pixels, default 1920x1080\n"
           "  --fullscreen           full-screen window\n"
           "  --scene NAME           start in the scene NAME\n"
           "  --data-dir DIR         per-user data folder (also KIVVO_DATA_DIR)\n"
           "  --config FILE          settings merged over assets/config (also KIVVO_CONFIG)\n"
           "  --script FILE          replay the input script FILE on the stepped clock (docs/scripted-runs.md);\n"
           "                         FILE - reads it from standard input as it arrives\n"
           "  --seed N               seed the random source with N (default: 1 on the stepped clock)\n"
           "  --screenshots DIR      folder for the script's screenshots and the S key's captures\n"
           "  --frame-stats          print median and 99th-percentile frame and update times at the end\n"
           "  --draw-every-frame     draw every frame: in a window even when nothing on screen changed (idle\n"
           "                         animations at full rate too), headless even those whose picture nobody\n"
           "                         uses; also KIVVO_DRAW_EVERY_FRAME=1\n"
           "Environment: KIVVO_DATA_DIR, KIVVO_ASSETS_DIR (packaged assets folder), KIVVO_CONFIG,\n"
           "KIVVO_DRAW_EVERY_FRAME.\n";
}

bool ParseGameOptions(int argc, char** argv, GameOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (a == "--frame-stats") {
            o.frameStats = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (!end || *end || n < 0 || n > 100000000) {
                error = "--frames needs a whole number of frames, not '" + v + "'";
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--window") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 ||
                h < 16 || w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT, not '" + v + "'";
                return false;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--config") {
            if (!value(o.configFile)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--screenshots") {
            if (!value(o.screenshots)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            errno = 0;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || !end || *end || errno == ERANGE) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            o.seed = n;
            o.hasSeed = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

// Every file the game writes lies in its data folder (pages, indexes,
// preferences, analytics): the whole folder is swept.
void RemoveInterruptedSaves() { RemoveStaleTemporaryFiles({Paths::DataFolder()}); }

// How often an idle window still runs the game's update: timers, routines and
// animations keep their pace while nothing is drawn.
constexpr double IDLE_FRAME_SECONDS = 1.0 / 60.0;
constexpr float IDLE_POSES_PER_SECOND = 12.0f;

namespace {

// What lives from StartGame to StopGame.
struct RunningGame {
    GameOptions options;
    ScriptRunner script;
    int fullscreenKey = 0;
    int framesRun = 0;
    bool started = false;
};

RunningGame& Running() {
    static RunningGame game;
    return game;
}

}  // namespace

int RunGame(int argc, char** argv) {
    GameOptions options;
    std::string error;
    if (!ParseGameOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kivvo: %s\n%s", error.c_str(), GameUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(GameUsage().c_str(), stdout);
        return 0;
    }
    if (int refused = StartGame(options)) return refused;
    if (options.headless || !options.script.empty()) {
        while (GameFrame()) {
        }
        return StopGame();
    }
    // A still screen is not drawn again: the loop then sleeps until the
    // next frame is due or an event comes, so an idle game costs little.
    Renderer::SetSkipUnchangedFrames(!options.drawEveryFrame);
    // Idle loops left alone are posed only a few times a second: the frames
    // between are still and cost nothing.
    if (!options.drawEveryFrame) IdlePace::SetRate(IDLE_POSES_PER_SECOND);
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    for (;;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!GameFrame()) break;
        const double toPose = IdlePace::SecondsToNextPose();
        if (toPose > 0) {
            // Paced idle loops have nothing to show before their next pose;
            // input ends the wait at once.
            const int rest = int(std::ceil(toPose * 1000.0));
            FrameStats::LeaveOutFrame();
            if (SDL_WaitEventTimeout(nullptr, rest) == 0) IdlePace::WaitedForPose();
        } else if (!Renderer::DrewLastFrame()) {
            const double spent = double(SDL_GetPerformanceCounter() - start) / double(ticksPerSecond);
            const int rest = int((IDLE_FRAME_SECONDS - spent) * 1000.0);
            if (rest > 0) SDL_WaitEventTimeout(nullptr, rest);
        } else if (!Renderer::HasVSync()) {
            // Without vertical sync, leave the processor some rest between frames.
            SDL_Delay(5);
        }
    }
    return StopGame();
}

int StartGame(const GameOptions& startOptions) {
    RunningGame& game = Running();
    game.options = startOptions;
    game.script = ScriptRunner();
    game.framesRun = 0;
    const GameOptions& options = game.options;
    std::string error;
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // No browser is started from a run without a screen.
        LinkOpener::Set(std::make_shared<LogLinkOpener>());
    }
    if (!Paths::InitDataFolder(options.dataDir)) return 1;
    Paths::InitAssetsFolder();
    Config::Load(options.configFile);
    Log::OpenFile(Paths::Data("kivvo.log").string());
    RemoveInterruptedSaves();
    ReconcilePageIndexes();
    // The kill tests (tests/e2e) make the game die at one chosen file step.
    if (const char* step = std::getenv("KIVVO_KILL_AT_FILE_STEP")) SetKillAtFileStep(std::strtoll(step, nullptr, 10));
    // The full-disk test where it cannot mount a small file system.
    if (const char* space = std::getenv("KIVVO_DISK_SPACE")) SetDiskSpaceForTests(std::strtoll(space, nullptr, 10));
    Log::Infof("Kivvo {} starting; data folder {}, assets {}", KIVVO_VERSION, Paths::DataFolder().string(),
               Paths::AssetsFolder().string());
    Preferences::Load();

    bool stepped = options.headless || !options.script.empty();
    if (stepped) {
        Time::UseSteppedClock(1.0f / 60.0f);
        Random::Seed(1);
        // Game time does not follow the wall clock: answers come at a fixed frame.
        net::HttpClient::Shared().SetAnswerByNextFrame(true);
        MainThreadInbox::SetAnswerByNextFrame(true);
    } else {
        Time::UseRealClock();
        Random::Seed(static_cast<uint64_t>(SDL_GetPerformanceCounter()));
    }
    if (options.hasSeed) {
        Random::Seed(options.seed);
        Log::Infof("Random source seeded with {}", options.seed);
    }
    Audio::Open(options.headless);
    // The input layer reads events from SDL's queue, with or without a window.
    SDL_InitSubSystem(SDL_INIT_EVENTS);

    RendererOptions ro;
    ro.width = options.windowWidth;
    ro.height = options.windowHeight;
    ro.headless = options.headless;
    ro.fullscreen = options.fullscreen;
    if (!Renderer::Open(ro)) {
        std::fprintf(stderr, "kivvo: no screen to draw on (see the log)\n");
        Audio::Close();
        return 1;
    }

    // The script's hook goes first: its events are read by the input layer in the same phase.
    ScriptRunner& script = game.script;
    if (!options.script.empty()) {
        if (!script.Load(options.script, Renderer::width(), Renderer::height(), error) ||
            !script.Start(options.screenshots, error)) {
            std::fprintf(stderr, "kivvo: %s\n", error.c_str());
            Log::Errorf("Script refused: {}", error);
            Renderer::Close();
            Audio::Close();
            return 2;
        }
    }
    Input::InstallHooks();
    EventSystem::InstallHooks();
    Renderer::InstallHooks();
    // Without a window nobody sees a frame: only those whose picture is used
    // (screenshots) are drawn. Frame figures measure the drawing, so they keep it.
    const char* everyFrame = std::getenv("KIVVO_DRAW_EVERY_FRAME");
    if (everyFrame && *everyFrame && std::string(everyFrame) != "0") game.options.drawEveryFrame = true;
    App::SetDrawOnRequest(options.headless && !options.drawEveryFrame && !options.frameStats);
    // A desktop habit: F11 switches full screen on and off; the scenes lay
    // themselves out for the new shape in the next frame.
    game.fullscreenKey = App::AddHook(FramePhase::PlatformEvents, [] {
        if (Input::GetKeyDown(SDLK_F11) && Renderer::window()) Renderer::SetFullscreen(!Renderer::IsFullscreen());
    });
    DefineGameLayers();

    RegisterScenes();
    std::string first = options.scene.empty() ? DefaultSceneName() : options.scene;
    if (!World::IsSceneRegistered(first)) {
        std::fprintf(stderr, "kivvo: no scene named '%s'\n", first.c_str());
        script.Stop();
        App::RemoveHook(game.fullscreenKey);
        Renderer::Close();
        Audio::Close();
        return 2;
    }
    if (!options.screenshots.empty()) ScreenshotTaker::SetFolder(options.screenshots);
    CreateProcessServices();
    // The first scene is not loaded through the scene loader: the game state
    // learns it here, so what reads the current scene (analytics) names it.
    if (auto name = SceneNameFromString(first)) GameDataContainer::CurrentScene = *name;
    World::LoadSceneNow(first);
    FrameStats::Enable(options.frameStats);
    game.started = true;
    return 0;
}

bool GameFrame() {
    RunningGame& game = Running();
    if (!game.started || App::IsQuitRequested()) return false;
    // A script ends the run itself: at its end, at a failing line, or at its
    // limit of game time. A headless run without one lasts its frame count.
    if (game.options.headless && game.options.script.empty()) {
        const int frames = game.options.frames < 0 ? 60 : game.options.frames;
        if (game.framesRun >= frames) return false;
    }
    App::RunFrame();
    ++game.framesRun;
    return !App::IsQuitRequested();
}

int StopGame() {
    RunningGame& game = Running();
    if (!game.started) return 1;
    game.started = false;
    int result = 0;
    ScriptRunner& script = game.script;
    if (!game.options.script.empty()) {
        if (script.HasFailed()) {
            std::fprintf(stderr, "kivvo: script failed: %s\n", script.failure().c_str());
            result = 1;
        } else if (!script.IsFinished()) {
            std::fprintf(stderr, "kivvo: the run ended before the script did\n");
            result = 1;
        }
    }
    script.Stop();
    App::RemoveHook(game.fullscreenKey);
    if (game.options.frameStats) {
        const std::string report = FrameStats::Report();
        std::fputs(report.c_str(), stdout);
        std::fflush(stdout);
        Log::Infof("Frame stats: {}", report);
    }
    Preferences::Save();
    PhotoGallery::FinishSaves();
    if (App::IsDrawOnRequest()) Log::Infof("Frames drawn: {} of {}", App::DrawnFrameCount(), Time::frameCount());
    App::SetDrawOnRequest(false);
    App::Shutdown();
    Renderer::RemoveHooks();
    Renderer::Close();
    Audio::Close();
    Log::Info("Kivvo stopped");
    Log::CloseFile();
    return result;
}

}  // namespace kivvo
