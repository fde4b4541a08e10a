// The engine's own cost per frame: event dispatch, routine resumes, an empty frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/AudioClipBinder.h"
#include "core/EventManager.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

struct BenchEvent {
    int value = 0;
};

class CountingListener : public EventListener<BenchEvent> {
public:
    void OnEvent(BenchEvent e) override { sum += e.value; }
    int64_t sum = 0;
};

// One TriggerEvent reaching `listeners` subscribers (the drawing scenes publish
// one ContinueDrawingLine per frame to about ten).
void BM_EventDispatch(benchmark::State& state) {
    std::vector<std::unique_ptr<CountingListener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<CountingListener>());
        EventRegister::EventStartListening<BenchEvent>(listeners.back().get());
    }
    int value = 0;
    for (auto _ : state) {
        EventManager::TriggerEvent(BenchEvent{++value});
        benchmark::ClobberMemory();
    }
    int64_t total = 0;
    for (auto& l : listeners) total += l->sum;
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    listeners.clear();  // leave the bus before the next run
}
BENCHMARK(BM_EventDispatch)->Arg(10)->Arg(1);

Routine EveryFrame(int64_t* resumes) {
    for (;;) {
        ++*resumes;
        co_await NextFrame{};
    }
}

// `routines` routines waiting for the next frame, resumed by the update-phase
// pass with Time advanced by one frame in between; the time is per pass.
void BM_RoutineResume(benchmark::State& state) {
    Time::UseSteppedClock(1.0f / 60.0f);
    Time::Reset();
    int64_t resumes = 0;
    for (int i = 0; i < state.range(0); ++i) Routines::Start(EveryFrame(&resumes));
    for (auto _ : state) {
        Time::AdvanceFrame();
        Routines::ResumeUpdatePhase();
    }
    if (resumes < state.iterations() * state.range(0)) state.SkipWithError("routines were not resumed every frame");
    state.SetItemsProcessed(resumes);
    Routines::Clear();
}
BENCHMARK(BM_RoutineResume)->Arg(1)->Arg(100);

// A whole frame of the loop with nothing in the world: the floor every frame pays.
void BM_EmptyFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Time::UseSteppedClock(1.0f / 60.0f);
    Time::Reset();
    World::Reset();
    for (auto _ : state) App::RunFrame();
    World::Reset();
}
BENCHMARK(BM_EmptyFrame);

// Decoding one shipped music track: what a first play costs the main thread
// when its table was not decoded in the background.
void BM_DecodeMusicClip(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Paths::InitAssetsFolder();
    if (!Audio::Open(true)) {
        state.SkipWithError("no audio mixer");
        return;
    }
    const std::string file = Paths::Asset("audio/music/HomeScreenBG.ogg").string();
    for (auto _ : state) {
        auto clip = AudioClip::Load(file);
        if (!clip) {
            state.SkipWithError("the music clip does not decode");
            break;
        }
        benchmark::DoNotOptimize(clip->length());
    }
    Audio::Close();
}
BENCHMARK(BM_DecodeMusicClip)->Unit(benchmark::kMillisecond);

// The main thread's share of a first music lookup once the shipped table has
// been decoded in the background (the sound manager starts that at boot).
void BM_FirstMusicLookupAfterBackgroundDecode(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Paths::InitAssetsFolder();
    if (!Audio::Open(true)) {
        state.SkipWithError("no audio mixer");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto table = AudioClipBinder::LoadAsset("audio/clips.json");
        if (!table) {
            state.SkipWithError("no clip table");
            break;
        }
        table->PreloadInBackground();
        while (table->PendingBackgroundDecodes() > 0) std::this_thread::yield();
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->GetAudioClip("HomeScreenBG"));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    Audio::Close();
}
BENCHMARK(BM_FirstMusicLookupAfterBackgroundDecode)->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace
}  // namespace kivvo
