// Per-frame cost of the animated content: the mascot's pose and geometry, the
// home screen's nine skeletons, and a full particle effect.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/Random.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

struct Posed {
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
};

Posed Make(const std::string& file, const std::string& anim) {
    Posed p;
    p.data = SkeletonData::LoadAsset("skeletons/" + file + ".json");
    if (!p.data) return p;
    p.skeleton = std::make_unique<Skeleton>(p.data);
    p.state = std::make_unique<AnimationState>(p.data);
    p.state->SetAnimation(0, anim, true);
    return p;
}

void Setup() {
    Log::SetConsoleEnabled(false);
    Paths::InitAssetsFolder();
}

// One frame of the mascot: advance, pose from the set-up pose, world transforms, vertices.
void BM_MascotFrame(benchmark::State& st) {
    Setup();
    Posed p = Make("kivvo", "Gameplay/Dance");
    if (!p.data) {
        st.SkipWithError("skeletons/kivvo.json not found (set KIVVO_ASSETS_DIR)");
        return;
    }
    SkeletonRenderer renderer;
    Affine2 toPixels{0.5f, 0, 0, -0.5f, 400, 600};
    for (auto _ : st) {
        p.state->Update(1.0f / 60);
        p.state->Apply(*p.skeleton);
        p.skeleton->UpdateWorldTransform();
        benchmark::DoNotOptimize(renderer.BuildGeometry(*p.skeleton, toPixels, Color::White()));
    }
}
BENCHMARK(BM_MascotFrame);

// The home screen: the mascot and the eight live elements, idling.
void BM_HomeScreenSkeletons(benchmark::State& st) {
    Setup();
    std::vector<Posed> all;
    all.push_back(Make("kivvo", "Idle"));
    for (const char* e : {"neon_board", "drawing_board", "coloring_board", "art_gallery", "door", "pencil_box",
                          "color_bucket", "pencil"})
        all.push_back(Make(e, "Idle"));
    for (auto& p : all)
        if (!p.data) {
            st.SkipWithError("skeletons missing (set KIVVO_ASSETS_DIR)");
            return;
        }
    SkeletonRenderer renderer;
    for (auto _ : st)
        for (auto& p : all) {
            p.state->Update(1.0f / 60);
            p.state->Apply(*p.skeleton);
            p.skeleton->UpdateWorldTransform();
            benchmark::DoNotOptimize(renderer.BuildGeometry(*p.skeleton, Affine2{}, Color::White()));
        }
}
BENCHMARK(BM_HomeScreenSkeletons);

// A paint effect held at its cap: simulation of one frame.
void BM_ParticleFrame(benchmark::State& st) {
    Setup();
    Random::Seed(1);
    ParticleSettings s;
    s.rate = 600;
    s.maxParticles = static_cast<int>(st.range(0));
    s.lifetime = {10, 10};
    s.gravity = -300;
    ParticleEmitter emitter;
    emitter.SetSettings(s);
    emitter.Play();
    for (int i = 0; i < 600; ++i) emitter.Simulate(1.0f / 60);
    for (auto _ : st) emitter.Simulate(1.0f / 60);
    st.counters["particles"] = static_cast<double>(emitter.ParticleCount());
}
BENCHMARK(BM_ParticleFrame)->Arg(120)->Arg(1000);

}  // namespace
}  // namespace kivvo
