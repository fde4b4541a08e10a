// Page costs on this machine: a page copy (the reference), undo snapshots,
// what a save costs the frame and in total, and opening a saved page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"

namespace kivvo {
namespace {

constexpr int W = 1322, H = 930;

// A temporary data folder and a canvas on a 1322 × 930 blank page with a
// picture that compresses like a real one (flat areas and strokes).
struct PageBench {
    std::filesystem::path dir;
    std::shared_ptr<BlankPageConfig> page;
    CanvasController* canvas = nullptr;

    PageBench() {
        Log::SetConsoleEnabled(false);
        Time::UseSteppedClock(1.0f / 60.0f);
        char pattern[] = "/tmp/kivvo-bench-pages-XXXXXX";
        dir = mkdtemp(pattern);
        Paths::InitDataFolder(dir.string());
        World::Reset();
        page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/bench", 0), W, H);
        canvas = SceneObject::Create("Canvas")->AddConfigured<CanvasController>(
            [&](CanvasController& c) { c._startPageConfig = page; });
        Image& img = canvas->BackLayerController()->RenderTexture().image;
        img.Fill({255, 255, 255, 255});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((x / 97 + y / 61) % 3 == 0 || std::abs((x - y) % 211) < 12)
                    img.At(x, y) = {uint8_t(x / 6), uint8_t(180 - y / 8), 60, 255};
    }
    ~PageBench() {
        FileWriter::Shared().Drain();
        World::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_PageMemcpy(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(W) * H * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}
BENCHMARK(BM_PageMemcpy);

// One stroke group's snapshot: borrow a pool target (trimming the oldest once
// the pool is dry), copy the page, append to the history.
void BM_UndoRecord(benchmark::State& state) {
    PageBench b;
    for (auto _ : state) {
        auto s = std::make_unique<SnapshotCommand>(b.canvas->UndoManager(), b.canvas->BackLayerController());
        s->Record();
        b.canvas->UndoManager()->AddNewCommandToHistory(std::move(s));
    }
}
BENCHMARK(BM_UndoRecord);

// Applying a snapshot back onto the page (the copy undo makes).
void BM_UndoApply(benchmark::State& state) {
    PageBench b;
    SnapshotCommand s(b.canvas->UndoManager(), b.canvas->BackLayerController());
    s.Record();
    for (auto _ : state) {
        s.Apply();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UndoApply);

// What the frame that saves pays: both files are handed to the writer.
void BM_SaveMainThread(benchmark::State& state) {
    PageBench b;
    for (auto _ : state) {
        b.canvas->SaveChangesToDisk();
        state.PauseTiming();
        FileWriter::Shared().Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveMainThread)->Unit(benchmark::kMillisecond);

// Until the picture and the icon are both on disk.
void BM_SaveTotal(benchmark::State& state) {
    PageBench b;
    for (auto _ : state) {
        b.canvas->SaveChangesToDisk();
        FileWriter::Shared().Drain();
    }
}
BENCHMARK(BM_SaveTotal)->Unit(benchmark::kMillisecond);

// Opening a page with a saved picture: read and convert the raw file, copy it
// into the back layer, record the first snapshot.
void BM_LoadPage(benchmark::State& state) {
    PageBench b;
    b.canvas->SaveChangesToDisk();
    FileWriter::Shared().Drain();
    for (auto _ : state) {
        b.canvas->SetActivePageConfig(std::make_shared<BlankPageConfig>(PagePath("BlankPages/bench", 0), W, H));
        if (b.canvas->IsClear()) state.SkipWithError("the saved picture was not loaded");
    }
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kivvo
