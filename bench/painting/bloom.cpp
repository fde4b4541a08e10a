// The neon board's bloom on a 1322 × 930 picture: a whole frame (a page just
// opened, or new settings) and the frame after a 128 × 128 change (a stroke).
// Compare with BM_PageMemcpy of the same run.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "painting/bloom/BloomEffect.h"

namespace kivvo {
namespace {

constexpr int W = 1322, H = 930;

// A dark board with bright neon lines across it.
Image NeonPage() {
    Image img(W, H, {12, 10, 30, 255});
    const Rgba8 colours[] = {{255, 40, 200, 255}, {60, 255, 120, 255}, {80, 200, 255, 255}, {255, 230, 60, 255}};
    for (int i = 0; i < 12; ++i)
        for (int x = 40; x < W - 40; ++x) {
            const int cy = 60 + i * 70 + int(30 * std::sin(x * 0.01 + i));
            for (int y = cy - 5; y <= cy + 5; ++y) img.At(x, y) = colours[i % 4];
        }
    return img;
}

struct BloomBench {
    Image source = NeonPage();
    Image destination;
    BloomEffect* bloom;
    BloomBench() {
        World::Reset();
        bloom = SceneObject::Create("Bloom")->AddComponent<BloomEffect>();
        bloom->threshold = 0.5f;
        bloom->intensity = 1.5f;
        bloom->iterations = 4;
        bloom->OnRenderImage(source, destination);
    }
    ~BloomBench() { World::Reset(); }
};

void BM_BloomPage(benchmark::State& state) {
    BloomBench b;
    for (auto _ : state) {
        b.bloom->OnRenderImage(b.source, b.destination);
        benchmark::DoNotOptimize(b.destination.Data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}
// Wall time: the frame is split over the worker threads.
BENCHMARK(BM_BloomPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BloomDirty(benchmark::State& state) {
    BloomBench b;
    const int n = int(state.range(0));
    // A change across a line in the middle of the page.
    const PixelRect change{W / 2 - n / 2, 60 + 5 * 70 - n / 2, n, n};
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.bloom->OnRenderImage(b.source, b.destination, change));
    }
    const PixelRect r = b.bloom->LastFrame().updated;
    state.counters["rewritten_px"] = double(r.w) * r.h;
}
BENCHMARK(BM_BloomDirty)->Arg(128)->UseRealTime();

}  // namespace
}  // namespace kivvo
