// One headless frame of a scene (software renderer, 1920 × 1080): the
// playground, the home room and the free drawing scene (and a neon page
// replaying on its popup tile), split into update
// (everything but drawing and presenting) and render, in milliseconds per
// frame: median and maximum over the run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/scenes/AdsPlayground.h"
#include "app/SceneRegistry.h"
#include "app/Services.h"
#include "app/scenes/Playground.h"
#include "app/scenes/ShellScenes.h"
#include "core/GameDataContainer.h"
#include "core/LiveElements.h"
#include "drawing/common/DrawingSceneManager.h"
#include "drawing/free/NormalDrawingSelection.h"
#include "drawing/free/NormalColorDrawingScene.h"
#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/app/Screen.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Paths.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "input/InputManager.h"
#include "parent/AboutUsManager.h"
#include "bench/support/HeadlessHarness.h"
#include "services/AdvertisementManager.h"
#include "services/KidsAdNetworkAdvertisement.h"

namespace {

using namespace kivvo;
using bench::Clock;
using bench::Ms;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void PushFinger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 0;
    e.tfinger.x = x / 1920.0f;
    e.tfinger.y = y / 1080.0f;
    SDL_PushEvent(&e);
}

// A scene (the playground unless named), loaded once per benchmark in the
// shared headless harness, whose hooks time render and present, so the rest of
// the frame is the update.
struct Playground : bench::HeadlessHarness {
    explicit Playground(std::string_view scene = PLAYGROUND_SCENE, int warmUpFrames = 90)
        : HeadlessHarness("frame") {
        DefineGameLayers();
        RegisterScenes();
        CreateProcessServices();
        World::LoadSceneNow(std::string(scene));
        App::RunFrames(warmUpFrames);  // start-up (the palette's sweep, the elements' first idle)
    }
    // One frame; answers (update, render) milliseconds.
    std::pair<double, double> Frame() {
        auto t = Clock::now();
        App::RunFrame();
        double total = Ms(Clock::now() - t);
        return {total - drawMs, renderMs};
    }
};

void Report(benchmark::State& state, const std::vector<double>& update, const std::vector<double>& render) {
    state.counters["update_median_ms"] = Median(update);
    state.counters["update_max_ms"] = update.empty() ? 0 : *std::max_element(update.begin(), update.end());
    state.counters["render_median_ms"] = Median(render);
    state.counters["render_max_ms"] = render.empty() ? 0 : *std::max_element(render.begin(), render.end());
}

// A finger draws without pause: a wavy stroke across the page, lifted and put
// down again every two seconds (each lift records an undo step).
void BM_PlaygroundFrameWhileDrawing(benchmark::State& state) {
    Playground p;
    std::vector<double> update, render;
    int frame = 0;
    for (auto _ : state) {
        int phase = frame % 120;
        float x = 400 + phase * 9.0f, y = 540 + 200 * std::sin(phase * 0.1f);
        PushFinger(phase == 0 ? SDL_FINGERDOWN : phase == 119 ? SDL_FINGERUP : SDL_FINGERMOTION, x, y);
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
        ++frame;
    }
    Report(state, update, render);
}
BENCHMARK(BM_PlaygroundFrameWhileDrawing)->Iterations(600)->Unit(benchmark::kMillisecond);

// A drawing scene while a finger draws across the page with the scene's
// first brush (lifted and put down every two seconds, as above). On the neon
// board the glow is recomputed over the changed part of the page every frame;
// on the colouring page the stroke stays inside the area it started in.
void DrawingSceneWhileDrawing(benchmark::State& state, const char* scene) {
    Playground p(scene);
    std::vector<double> update, render;
    int frame = 0;
    for (auto _ : state) {
        int phase = frame % 120;
        float x = 480 + phase * 7.5f, y = 560 + 150 * std::sin(phase * 0.1f);
        PushFinger(phase == 0 ? SDL_FINGERDOWN : phase == 119 ? SDL_FINGERUP : SDL_FINGERMOTION, x, y);
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
        ++frame;
    }
    Report(state, update, render);
}
void BM_NormalColorDrawingFrameWhileDrawing(benchmark::State& state) {
    DrawingSceneWhileDrawing(state, "NormalColorDrawing");
}
BENCHMARK(BM_NormalColorDrawingFrameWhileDrawing)->Iterations(600)->Unit(benchmark::kMillisecond);
void BM_NeonColorDrawingFrameWhileDrawing(benchmark::State& state) { DrawingSceneWhileDrawing(state, "NeonColorDrawing"); }
BENCHMARK(BM_NeonColorDrawingFrameWhileDrawing)->Iterations(600)->Unit(benchmark::kMillisecond);
void BM_ColoringImageFrameWhileDrawing(benchmark::State& state) { DrawingSceneWhileDrawing(state, "ColoringImage"); }
BENCHMARK(BM_ColoringImageFrameWhileDrawing)->Iterations(600)->Unit(benchmark::kMillisecond);

// The neon board's page popup after a save, its tile replaying the ten
// seconds just drawn with the glow, Kivvo watching beside the board; the
// replay starts again whenever it ends (outside the timing).
void BM_NeonTileReplayFrame(benchmark::State& state) {
    GameDataContainer::ResetForTests();
    Playground p("NeonColorDrawing");
    for (int frame = 0; frame < 600; ++frame) {
        int phase = frame % 120;
        float x = 480 + phase * 7.5f, y = 400 + (frame / 120) * 60 + 150 * std::sin(phase * 0.1f);
        PushFinger(phase == 0 ? SDL_FINGERDOWN : phase == 119 ? SDL_FINGERUP : SDL_FINGERMOTION, x, y);
        p.Frame();
    }
    if (auto* manager = World::FindObjectOfType<DrawingSceneManager>()) manager->OnSave();
    App::RunFrames(300);  // the save, the dance, the popup
    IBlankPageSelection* tile = nullptr;
    const auto& saved = GameDataContainer::CurrentNeonPage;
    for (IBlankPageSelection* t : World::FindObjectsOfType<IBlankPageSelection>())
        if (t->BlankPage && saved && t->BlankPage->ID == saved->ID) tile = t;
    ReplayPlayer* player = tile ? tile->m_Player.Get() : nullptr;
    if (!player) {
        state.SkipWithError("no tile of the saved neon page");
        return;
    }
    std::vector<double> update, render;
    for (auto _ : state) {
        if (!player->IsPlaying()) {
            state.PauseTiming();
            tile->OnPlayReplay();
            state.ResumeTiming();
        }
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
    }
    Report(state, update, render);
}
BENCHMARK(BM_NeonTileReplayFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

// The same scene with nobody touching it.
void BM_PlaygroundFrameIdle(benchmark::State& state) {
    Playground p;
    std::vector<double> update, render;
    for (auto _ : state) {
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
    }
    Report(state, update, render);
}
BENCHMARK(BM_PlaygroundFrameIdle)->Iterations(300)->Unit(benchmark::kMillisecond);

// The advert playground with the house banner at the bottom, then with the
// full-screen house interstitial over it (the most the ad path ever draws).
void BM_AdvertsFrame(benchmark::State& state) {
    Playground p;  // the renderer and hooks; its scene is replaced below
    World::RegisterScene(std::string(ADS_PLAYGROUND_SCENE), BuildAdsPlayground);
    AdvertisementManager::CreateDefault();
    KidsAdNetworkAdvertisement::CreateDefault();
    World::LoadSceneNow(std::string(ADS_PLAYGROUND_SCENE));
    App::RunFrames(10);  // the network starts and the banner shows
    std::vector<double> update, render;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ == 150)
            if (auto* m = AdvertisementManager::Instance()) m->ShowInterstitial();
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
    }
    Report(state, update, render);
}
BENCHMARK(BM_AdvertsFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The home room with every live element and Kivvo animating: the elements
// idle, and one of them is tapped every half second in turn, so tap
// reactions, returns to idle and the mascot's programmes all run.
void BM_HomeFrame(benchmark::State& state) {
    Playground p(MAIN_MENU_SCENE, 120);
    std::vector<LiveElements*> elements = World::FindObjectsOfType<LiveElements>();
    std::vector<double> update, render;
    int frame = 0;
    for (auto _ : state) {
        // Only the elements that play an animation: the boards and doors would open their screens.
        if (frame % 30 == 0 && !elements.empty()) {
            LiveElements* e = elements[size_t(frame / 30) % elements.size()];
            LiveElementType t = e->m_ElementType;
            if ((t == LiveElementType::Pencil || t == LiveElementType::PencilBox || t == LiveElementType::ColorBucket) &&
                e->IsTapable())
                e->OnTap({});
        }
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
        ++frame;
    }
    Report(state, update, render);
}
BENCHMARK(BM_HomeFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The parents' gallery with every colouring page hung (an empty data folder),
// its rows dragged back and forth so frames come into view and leave it.
void BM_ParentsArtGalleryFrame(benchmark::State& state) {
    Playground p("ParentsArtGallery", 60);
    std::vector<double> update, render;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 120 == 0)
            for (auto* view : World::FindObjectsOfType<ui::ScrollRect>())
                view->SetVelocity({frame % 240 == 0 ? 2500.0f : -2500.0f, 0});
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
        ++frame;
    }
    Report(state, update, render);
}
BENCHMARK(BM_ParentsArtGalleryFrame)->Iterations(480)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The parent screen while a parent flips the music and sound switches in
// turn every half second (each flip stores and flushes the preferences) and
// opens the about-us panel every four seconds, gliding through its pages.
void BM_ParentalSceneFrame(benchmark::State& state) {
    Playground p("ParentalScene", 60);
    std::vector<ui::Toggle*> switches = World::FindObjectsOfType<ui::Toggle>();
    AboutUsManager* about = World::FindObjectOfType<AboutUsManager>(true);
    std::vector<double> update, render;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 30 == 0 && !switches.empty()) {
            ui::Toggle* t = switches[size_t(frame / 30) % switches.size()];
            t->SetIsOn(!t->isOn());
        }
        if (about && frame % 240 == 15) about->Show();
        if (about && frame % 240 > 15 && frame % 240 < 200 && frame % 60 == 45)
            if (ui::HorizontalScrollSnap* pages = about->m_HorizontalScrollSnap.Get()) pages->NextScreen();
        if (about && frame % 240 == 200) about->Hide();
        auto [u, r] = p.Frame();
        update.push_back(u);
        render.push_back(r);
        ++frame;
    }
    Report(state, update, render);
}
BENCHMARK(BM_ParentalSceneFrame)->Iterations(480)->Unit(benchmark::kMillisecond);

}  // namespace
