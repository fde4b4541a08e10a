// What the list and gallery benchmarks share: a headless renderer at
// 1920 × 1080 in a temporary data folder on the stepped clock, with the
// drawing of each frame timed, and the process's resident memory.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Paths.h"
#include "engine/ui/EventSystem.h"

namespace kivvo::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct HeadlessHarness {
    double drawMs = 0;    // the last frame's render and present
    double renderMs = 0;  // its render alone
    int hooks[2] = {0, 0};
    std::filesystem::path dir;

    // `name` names the data folder under the temporary folder.
    explicit HeadlessHarness(const std::string& name) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Log::SetConsoleEnabled(false);
        dir = std::filesystem::temp_directory_path() / ("kivvo-bench-" + name);
        std::filesystem::remove_all(dir);
        Paths::InitDataFolder(dir.string());
        Paths::InitAssetsFolder();
        Time::UseSteppedClock(1.0f / 60.0f);
        Random::Seed(1);
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        RendererOptions o;
        o.width = 1920;
        o.height = 1080;
        Renderer::Open(o);
        hooks[0] = App::AddHook(FramePhase::Render, [this] {
            auto t = Clock::now();
            Renderer::RenderFrame();
            drawMs = renderMs = Ms(Clock::now() - t);
        });
        hooks[1] = App::AddHook(FramePhase::Present, [this] {
            auto t = Clock::now();
            Renderer::Present();
            drawMs += Ms(Clock::now() - t);
        });
        Input::InstallHooks();
        EventSystem::InstallHooks();
    }
    ~HeadlessHarness() {
        World::Reset();
        App::RemoveHook(hooks[0]);
        App::RemoveHook(hooks[1]);
        Input::RemoveHooks();
        EventSystem::RemoveHooks();
        Renderer::Close();
        std::filesystem::remove_all(dir);
    }
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;
};

}  // namespace kivvo::bench
