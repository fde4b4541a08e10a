// Opening the kid art gallery with 10, 100 and 500 saved pictures (full-size
// generated icons in a temporary data folder), headless at 1920 × 1080:
// the longest frame while the rows fill (ms; and the same without the
// software renderer's drawing, which is the same for any count), the resident memory the filled
// gallery added (MB), and the wall time from the opening to the rows hung
// with every picture in view shown (ms; the opening and filling waits run on the
// stepped clock, so this is the work, not the 5.5 s of waiting).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/AppEvents.h"
#include "core/BlankPageData.h"
#include "core/Loading.h"
#include "core/PageIndexFile.h"
#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/image/Png.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "engine/ui/EventSystem.h"
#include "gallery/ArtGalleryManager.h"
#include "gallery/KidArtGallery.h"
#include "input/InputManager.h"

namespace {

using namespace kivvo;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// `count` saved free drawings with full-size icons of a few looks.
void MakePictures(int count) {
    const PageIndexFile index(PageIndexFile::BlankPages());
    std::vector<std::string> looks;
    for (int k = 0; k < 4; ++k) {
        Image icon(1322, 930);
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                icon.Row(y)[x] = {uint8_t((x * (k + 1)) & 255), uint8_t((y * 3 + k * 60) & 255),
                                  uint8_t(((x / 40 + y / 40) % 2) * 200), 255};
        auto png = Png::Encode(icon);
        looks.emplace_back(png->begin(), png->end());
    }
    BlankPageRootData root;
    for (int i = 1; i <= count; ++i) {
        auto record = index.MakeRecord(i);
        fs::create_directories(record->UserIconPath().FullPath().parent_path());
        WriteFileAtomic(record->UserIconPath().FullPath(), looks[size_t(i) % looks.size()]);
        root.BlankPageDatas.push_back(record);
    }
    index.Save(root);
}

void BM_OpenKidGallery(benchmark::State& state) {
    const int count = int(state.range(0));
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Log::SetConsoleEnabled(false);
    const fs::path dir = fs::temp_directory_path() / ("kivvo-bench-gallery-" + std::to_string(count));
    fs::remove_all(dir);
    Paths::InitDataFolder(dir.string());
    Paths::InitAssetsFolder();
    Time::UseSteppedClock(1.0f / 60.0f);
    Random::Seed(1);
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    RendererOptions o;
    o.width = 1920;
    o.height = 1080;
    Renderer::Open(o);
    double drawMs = 0;
    const int hooks[2] = {App::AddHook(FramePhase::Render,
                                       [&] {
                                           auto t = Clock::now();
                                           Renderer::RenderFrame();
                                           drawMs = Ms(Clock::now() - t);
                                       }),
                          App::AddHook(FramePhase::Present, [&] {
                              auto t = Clock::now();
                              Renderer::Present();
                              drawMs += Ms(Clock::now() - t);
                          })};
    Input::InstallHooks();
    EventSystem::InstallHooks();
    MakePictures(count);

    for (auto _ : state) {
        World::Reset();
        Loading::CreateDefault();
        SceneObject* cameraObject = SceneObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->localPosition = {0, 0, -10};
        auto* camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 5.4f;
        SceneObject::Create("InputManager")->AddComponent<InputManager>();
        ArtGalleryManager* gallery = AddKidArtGallery({SceneObject::Create("World"), camera, nullptr, nullptr});
        gallery->m_ColoringPageList = [] { return std::vector<std::shared_ptr<IPageConfig>>{}; };
        App::RunFrames(2);

        const double before = ResidentMB();
        OpenArtGallery::Trigger();
        const auto opened = Clock::now();
        double longest = 0, longestUpdate = 0;
        double filledMs = -1;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            const auto t = Clock::now();
            App::RunFrames(1);
            const double took = Ms(Clock::now() - t);
            longestUpdate = std::max(longestUpdate, took - drawMs);
            if (getenv("KIVVO_BENCH_TRACE") && took > 50)
                fprintf(stderr, "frame %d: %.1f ms, %zu frames hung, sweeping %d\n", frame, took, gallery->Frames().size(),
                        int(gallery->IsSweeping()));
            longest = std::max(longest, took);
            const bool hung = gallery->Frames().size() == size_t(count);
            bool shown = hung && !gallery->IsSweeping();
            if (shown)
                for (const auto& f : gallery->Frames())
                    if (f.Get() && f->Icon()->Wanted->load() && !f->Icon()->IsLoaded() && !f->Icon()->Failed) shown = false;
            if (shown) {
                filledMs = Ms(Clock::now() - opened);
                break;
            }
        }
        state.counters["longest_frame_ms"] = longest;
        state.counters["longest_update_ms"] = longestUpdate;
        state.counters["memory_growth_MB"] = ResidentMB() - before;
        state.counters["time_to_filled_ms"] = filledMs;
        World::Reset();
    }
    App::RemoveHook(hooks[0]);
    App::RemoveHook(hooks[1]);
    Input::RemoveHooks();
    EventSystem::RemoveHooks();
    Renderer::Close();
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_OpenKidGallery)->Arg(10)->Arg(100)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
