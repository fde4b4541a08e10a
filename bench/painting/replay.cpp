// Replaying a recorded drawing: a five-minute drawing on a 1322 × 930 page
// (one input position a frame at 60 frames a second, a new line every two
// seconds, the brushes in turn) is recorded once; the rows replay it whole,
// and frame by frame at the pace the players use (the whole in 20 s: 15 times
// its own speed), with the display texture's upload of what changed, plain
// and with the neon board's glow.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "drawing/common/ReplayAnimation.h"
#include "drawing/common/ReplayPlayer.h"
#include "engine/storage/FileOperations.h"
#include "painting/bloom/BloomEffect.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/filters/MaterialCache.h"
#include "painting/page/PageConfig.h"
#include "painting/replay/StrokeReplay.h"

namespace kivvo {
namespace {

constexpr int W = 1322, H = 930;
constexpr int SECONDS = 300;

struct Recording {
    std::shared_ptr<BlankPageConfig> page;
    std::vector<uint8_t> file;
    StrokeLog log;
};

// Draws and saves the five minutes once per process.
const Recording& FiveMinutes() {
    static const Recording rec = [] {
        Log::SetConsoleEnabled(false);
        Time::UseSteppedClock(1.0f / 60.0f);
        Random::Seed(7);
        char pattern[] = "/tmp/kivvo-bench-replay-XXXXXX";
        const std::filesystem::path dir = mkdtemp(pattern);
        Paths::InitDataFolder(dir.string());
        Paths::InitAssetsFolder();
        World::Reset();
        Recording r;
        r.page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/bench", 0), W, H);
        auto* canvas = SceneObject::Create("Canvas")->AddConfigured<CanvasController>([&](CanvasController& c) {
            c._startPageConfig = r.page;
            c.DefaultBGColor = {1, 1, 1, 1};
        });
        SceneObject* o = SceneObject::Create("Input");
        auto* line = o->AddComponent<LineConfig>();
        auto* input = o->AddComponent<InputController>();
        input->Canvas = canvas;
        const char* brushes[] = {"Standard", "Crayon", "Glitter", "Rainbow", "Stamp", "Eraser"};
        for (int s = 0; s < SECONDS / 2; ++s) {
            line->Brush = BrushLibrary::Get(brushes[s % 6]);
            line->Texture = s % 6 == 3 ? BrushLibrary::TextureByName("brushes/patterns/rainbow.png") : nullptr;
            line->Color.SetColor({float(s % 7) / 7.0f, 0.4f, 0.9f - float(s % 5) / 6.0f, 1});
            const float cx = float((s * 97) % 1100) - 550, cy = float((s * 61) % 800) - 400;
            input->BeginLine(line, 0, {cx, cy}, false);
            for (int f = 1; f < 120; ++f) {
                App::RunFrame();
                const float t = float(f) / 120.0f * 6.28f;
                input->ContinueLine(0, {cx + 150 * std::sin(t), cy + 100 * std::sin(2 * t)}, false);
            }
            App::RunFrame();
            input->EndLine(0, {cx, cy});
            if (s % 25 == 24) canvas->Undo();
        }
        canvas->SaveChangesToDisk();
        FileWriter::Shared().Drain();
        r.file = *r.page->UserStrokesPath().Data();
        r.log = *StrokeFile::Parse(r.file);
        World::Reset();
        MaterialCache::PurgeCache();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return r;
    }();
    return rec;
}

void BM_ReplayFiveMinutesWhole(benchmark::State& state) {
    const Recording& rec = FiveMinutes();
    for (auto _ : state) {
        state.PauseTiming();
        World::Reset();
        std::optional<ReplayBoard> board = MakeReplayBoard(rec.page, rec.log);
        state.ResumeTiming();
        StrokeReplay replay(rec.log, board->canvas, board->input, board->line);
        replay.PlayAll();
        benchmark::DoNotOptimize(board->canvas->BackLayerController()->RenderTexture().image.At(10, 10));
    }
    state.counters["file_KB"] = double(rec.file.size()) / 1024.0;
    state.counters["KB_per_min"] = double(rec.file.size()) / 1024.0 / (SECONDS / 60.0);
    state.counters["events"] = double(rec.log.EventCount());
}
BENCHMARK(BM_ReplayFiveMinutesWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of a replay at 15 × (a five-minute drawing in 20 s): the events of
// 250 ms of the drawing and the upload of what they changed; with `glow`, as a
// neon page replays, the neon board's bloom of the changed part first.
void ReplayFrames(benchmark::State& state, bool glow) {
    const Recording& rec = FiveMinutes();
    World::Reset();
    std::optional<ReplayBoard> board = MakeReplayBoard(rec.page, rec.log);
    auto replay = std::make_unique<StrokeReplay>(rec.log, board->canvas, board->input, board->line);
    auto texture = Texture::CreateStreaming(W, H);
    BloomEffect* bloom = nullptr;
    auto start = [&] {
        if (!glow) return;
        bloom = board->object->AddComponent<BloomEffect>();
        NeonGlow::ApplyTo(*bloom);
    };
    start();
    const double step = 1000.0 / 60.0 * double(rec.log.Sessions.front().DurationMs()) / 20000.0;
    double t = 0;
    for (auto _ : state) {
        if (replay->Finished()) {
            state.PauseTiming();
            World::Reset();
            board = MakeReplayBoard(rec.page, rec.log);
            replay = std::make_unique<StrokeReplay>(rec.log, board->canvas, board->input, board->line);
            start();
            t = 0;
            state.ResumeTiming();
        }
        t += step;
        replay->PlayUntil(int64_t(t));
        Image& picture = board->canvas->BackLayerController()->RenderTexture().image;
        if (bloom) {
            const PixelRect changed = picture.TakeDirty();
            if (!changed.IsEmpty()) bloom->OnRenderImage(picture, bloom->Destination(), changed);
            texture->Update(bloom->Destination());
        } else {
            texture->Update(picture);
        }
        benchmark::DoNotOptimize(picture.At(0, 0));
    }
    state.counters["timeline_ms_per_frame"] = step;
}
void BM_ReplayFrame(benchmark::State& state) { ReplayFrames(state, false); }
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMillisecond);
void BM_ReplayFrameGlowing(benchmark::State& state) { ReplayFrames(state, true); }
BENCHMARK(BM_ReplayFrameGlowing)->Unit(benchmark::kMillisecond);

// The animated picture the parents' gallery saves and shares: 48 frames at
// half size, plain (range 0) or glowing as a neon page (range 1), made at once
// on the main thread while the parent waits.
void BM_ReplayAnimationFiveMinutes(benchmark::State& state) {
    const Recording& rec = FiveMinutes();
    char pattern[] = "/tmp/kivvo-bench-animation-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    Paths::InitDataFolder(dir.string());
    WriteFileAtomic(rec.page->UserStrokesPath().FullPath(), rec.file.data(), rec.file.size());
    size_t bytes = 0;
    for (auto _ : state) {
        World::Reset();
        auto file = ReplayPlayer::RenderAnimation(rec.page, 48, 0.5f, state.range(0) != 0);
        if (!file) {
            state.SkipWithError("no animation");
            break;
        }
        bytes = file->size();
    }
    state.counters["animation_KB"] = double(bytes) / 1024.0;
    World::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ReplayAnimationFiveMinutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same animated picture as the parents' gallery makes it: over frames,
// one job step and one (otherwise empty) engine frame each, compressed on
// the job's thread (range 0 = 1) or in the frames (0), plain or glowing
// (range 1). The time is the time to the file with the frames run back to
// back; the counters give each frame's time while it is made (mean, worst)
// and how many frames it took (at 60 frames a second: frames / 60 s).
void BM_ReplayAnimationOverFrames(benchmark::State& state) {
    const Recording& rec = FiveMinutes();
    char pattern[] = "/tmp/kivvo-bench-animation-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    Paths::InitDataFolder(dir.string());
    WriteFileAtomic(rec.page->UserStrokesPath().FullPath(), rec.file.data(), rec.file.size());
    const bool threaded = state.range(0) != 0, glow = state.range(1) != 0;
    double frameSum = 0, frameMax = 0;
    long frames = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World::Reset();
        state.ResumeTiming();
        auto job = ReplayAnimation::Start(rec.page, {48, 0.5f, glow}, threaded);
        if (!job) {
            state.SkipWithError("no animation");
            break;
        }
        while (true) {
            const auto t0 = std::chrono::steady_clock::now();
            const ReplayAnimation::State s = job->Step();
            App::RunFrame();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            frameSum += ms;
            frameMax = std::max(frameMax, ms);
            ++frames;
            if (s != ReplayAnimation::State::Making) break;
        }
        auto file = job->Take();
        if (!file) {
            state.SkipWithError("the animation failed");
            break;
        }
        bytes = file->size();
    }
    const double runs = double(std::max<int64_t>(1, state.iterations()));
    state.counters["frame_ms_mean"] = frames ? frameSum / double(frames) : 0;
    state.counters["frame_ms_max"] = frameMax;
    state.counters["frames"] = double(frames) / runs;
    state.counters["animation_KB"] = double(bytes) / 1024.0;
    World::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ReplayAnimationOverFrames)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"thread", "glow"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace kivvo
