// Cost of laying out and drawing a text into pixels, paid once each time a
// text changes (texts are cached while they stay the same): the parental
// gate's challenge after a press (large, outlined, with colour tags) and a
// message box's sentence.
#include <benchmark/benchmark.h>

#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

void Setup() {
    Log::SetConsoleEnabled(false);
    Paths::InitAssetsFolder();
}

void BM_GateChallengeAfterAPress(benchmark::State& state) {
    Setup();
    auto font = Font::Get(94, true);  // 104 canvas units at the 0.9 panel scale
    const Color ink{0.17f, 0.14f, 0.25f, 1};
    const std::string text = "<color=#FFEB04>three</color>, <color=#FFEB04>eight</color>, six, one";
    for (auto _ : state) {
        auto runs = RichText::Parse(text, ink);
        Image img = font->RenderRuns(runs, 972, 1, 5, ink);
        benchmark::DoNotOptimize(img.width());
    }
}
BENCHMARK(BM_GateChallengeAfterAPress)->Unit(benchmark::kMillisecond);

void BM_MessageBoxSentence(benchmark::State& state) {
    Setup();
    auto font = Font::Get(50, true);
    for (auto _ : state) {
        Image img = font->RenderRuns({{"Please check your internet connection and try again.", Color::White()}}, 820, 1);
        benchmark::DoNotOptimize(img.width());
    }
}
BENCHMARK(BM_MessageBoxSentence)->Unit(benchmark::kMillisecond);

// SDL_ttf's own wrapped render of the same sentence, for comparison.
void BM_MessageBoxSentenceTtfWrapped(benchmark::State& state) {
    Setup();
    auto font = Font::Get(50, true);
    for (auto _ : state) {
        auto tex = font->RenderText("Please check your internet connection and try again.", 820);
        benchmark::DoNotOptimize(tex.get());
    }
}
BENCHMARK(BM_MessageBoxSentenceTtfWrapped)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kivvo
