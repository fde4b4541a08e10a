// Opening the kid art gallery and the parents' gallery with 10, 100 and 1,000
// saved pictures (full-size generated icons in a temporary data folder),
// headless at 1920 × 1080: the longest frame while the rows fill (ms; and
// the same without the software renderer's drawing, which is the same for any
// count), the process's resident memory when filled and what the filled
// gallery added (MB), and the time to filled: the main thread's work from the
// opening to the rows hung with every picture in view shown (each frame's
// time without the renderer's drawing), plus the time spent waiting on the
// decoding workers for those pictures. The opening and filling waits run on
// the stepped clock and cost nothing here; the renderer's frames during them are
// not counted.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "bench/support/HeadlessHarness.h"
#include "gallery/ArtGalleryManager.h"
#include "gallery/KidArtGallery.h"
#include "gallery/ParentArtGalleryManager.h"
#include "input/InputManager.h"

namespace {

using namespace kivvo;
using bench::Clock;
using bench::Ms;
using bench::ResidentMB;
namespace fs = std::filesystem;

// `count` saved free drawings with full-size icons of a few looks.
void MakePictures(int count) {
    const PageIndexFile index(PageIndexFile::BlankPages());
    std::vector<std::string> looks;
    // Four looks are encoded up front and then reused, so 500 pictures cost four PNG encodings and
    // 500 file writes.
    for (int k = 0; k < 4; ++k) {
        Image icon(1322, 930);
        // Red ramps along x, faster for each higher look; green climbs by 3 per row from an offset
        // of 60 per look; blue is a checkerboard of 40-pixel squares.
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                icon.Row(y)[x] = {uint8_t((x * (k + 1)) & 255), uint8_t((y * 3 + k * 60) & 255),
                                  uint8_t(((x / 40 + y / 40) % 2) * 200), 255};
        auto png = Png::Encode(icon);
        looks.emplace_back(png->begin(), png->end());
    }
    BlankPageRootData root;
    // Record numbers start at 1. The look is the number modulo 4, so picture 1 takes look 1 and
    // picture 4 takes look 0.
    for (int i = 1; i <= count; ++i) {
        auto record = index.MakeRecord(i);
        fs::create_directories(record->UserIconPath().FullPath().parent_path());
        WriteFileAtomic(record->UserIconPath().FullPath(), looks[size_t(i) % looks.size()]);
        root.BlankPageDatas.push_back(record);
    }
    // The index is saved once, after the icons its records refer to are on disk.
    index.Save(root);
}

// The shared harness over `count` saved free drawings.
struct Harness : bench::HeadlessHarness {
    Harness(const std::string& name, int count) : HeadlessHarness(name + "-" + std::to_string(count)) {
        MakePictures(count);
    }
};

// Frames until `filled`, counting as the top of this file says. `loader` is the
// gallery's (waited on when the rows are hung and pictures in view are missing).
struct FillFigures {
    double longest = 0, longestUpdate = 0, work = 0, decodeWait = 0;
    bool filled = false;
};
template <typename Hung, typename Shown>
FillFigures RunUntilFilled(Harness& h, Hung hung, Shown shown, std::function<IconLoader*()> loader) {
    FillFigures f;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const auto t = Clock::now();
        App::RunFrames(1);
        const double took = Ms(Clock::now() - t);
        f.longestUpdate = std::max(f.longestUpdate, took - h.drawMs);
        f.longest = std::max(f.longest, took);
        f.work += took - h.drawMs;
        if (getenv("KIVVO_BENCH_TRACE") && took > 50) fprintf(stderr, "frame %d: %.1f ms\n", frame, took);
        if (!hung()) continue;
        if (shown()) {
            f.filled = true;
            break;
        }
        if (IconLoader* l = loader()) {
            const auto w = Clock::now();
            l->Cache().WaitIdle(std::chrono::seconds(30));
            f.decodeWait += Ms(Clock::now() - w);
        }
    }
    return f;
}

template <typename Frames>
bool InViewShown(const Frames& frames) {
    for (const auto& f : frames)
        if (f.Get() && f->Icon() && f->Icon()->Wanted->load() && !f->Icon()->IsLoaded() && !f->Icon()->Failed)
            return false;
    return true;
}

void Report(benchmark::State& state, const FillFigures& f, double before) {
    state.counters["longest_frame_ms"] = f.longest;
    state.counters["longest_update_ms"] = f.longestUpdate;
    state.counters["rss_MB"] = ResidentMB();
    state.counters["memory_growth_MB"] = ResidentMB() - before;
    state.counters["time_to_filled_ms"] = f.filled ? f.work + f.decodeWait : -1;
    state.counters["decode_wait_ms"] = f.decodeWait;
}

void BM_OpenKidGallery(benchmark::State& state) {
    const int count = int(state.range(0));
    Harness h("gallery", count);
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
        const FillFigures f = RunUntilFilled(
            h, [&] { return gallery->Pictures().size() == size_t(count) && !gallery->IsSweeping(); },
            [&] { return InViewShown(gallery->Frames()); }, [&] { return gallery->Loader(); });
        Report(state, f, before);
        state.counters["frames_made"] = double(gallery->MadeFrames());
        World::Reset();
    }
}

void BM_OpenParentGallery(benchmark::State& state) {
    const int count = int(state.range(0));
    Harness h("parents-gallery", count);
    World::RegisterScene("ParentsArtGallery", BuildParentsArtGallery);
    for (auto _ : state) {
        World::Reset();
        Loading::CreateDefault();
        App::RunFrames(1);
        const double before = ResidentMB();
        World::LoadSceneAsync("ParentsArtGallery");
        ParentArtGalleryManager* gallery = nullptr;
        const FillFigures f = RunUntilFilled(
            h,
            [&] {
                if (!gallery) gallery = World::FindObjectOfType<ParentArtGalleryManager>();
                return gallery && !gallery->Pictures().empty() && !gallery->IsSweeping();
            },
            [&] { return InViewShown(gallery->Frames()); }, [&] { return gallery ? gallery->Loader() : nullptr; });
        Report(state, f, before);
        if (gallery) state.counters["frames_made"] = double(gallery->MadeFrames());
        World::Reset();
    }
}

}  // namespace

BENCHMARK(BM_OpenKidGallery)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenParentGallery)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
