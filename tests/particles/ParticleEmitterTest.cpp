// Particle emitter: emission counts over frames, seeding, following the
// object, play / stop / show / hide, the packaged effects and drawing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Random.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// 60 particles a second at 60 frames a second: one a frame, each living 0.26 s
// (16 frames: born with age 0, gone once 16 frames have aged it past 0.26 s).
ParticleSettings Steady() {
    ParticleSettings s;
    s.name = "steady";
    s.rate = 60;
    // Equal ends of the range give the particles one fixed lifetime, which makes the counts exact.
    s.lifetime = {0.26f, 0.26f};
    s.speed = {100, 200};
    // Far above the 16 that live at once, so the cap does not affect a count unless a test lowers
    // it.
    s.maxParticles = 1000;
    return s;
}

class ParticleEmitterTest : public test::EngineTest {
protected:
    ParticleEmitter* MakeEmitter(const ParticleSettings& s, Vec3 at = {}) {
        SceneObject* o = SceneObject::Create("effect");
        // Position and settings are in place before the first frame, when the first particles are
        // born.
        o->localPosition = at;
        auto* e = o->AddComponent<ParticleEmitter>();
        e->SetSettings(s);
        return e;
    }
};

TEST_F(ParticleEmitterTest, CountFollowsRateAndLifetime) {
    struct Case {
        int frames;
        size_t expected;
    } cases[] = {{1, 1}, {10, 10}, {16, 16}, {17, 16}, {120, 16}};
    for (const Case& c : cases) {
        World::Reset();
        ParticleEmitter* e = MakeEmitter(Steady());
        Step(c.frames);
        EXPECT_EQ(e->ParticleCount(), c.expected) << "after " << c.frames << " frames";
    }
    // Stopped, the living ones finish their lives and no new ones come.
    World::Reset();
    ParticleEmitter* e = MakeEmitter(Steady());
    Step(30);
    e->Stop();
    // Of the 16 alive at the stop, one expires per frame: 8 are left after eight frames and none
    // after sixteen.
    Step(8);
    EXPECT_EQ(e->ParticleCount(), 8u);
    Step(8);
    EXPECT_EQ(e->ParticleCount(), 0u);
}

TEST_F(ParticleEmitterTest, BurstCapAndOneShotDuration) {
    ParticleSettings s = Steady();
    s.burst = 5;
    s.maxParticles = 12;
    // Five seconds outlast the test, so the count changes through births alone.
    s.lifetime = {5, 5};
    ParticleEmitter* e = MakeEmitter(s);
    Step(1);
    EXPECT_EQ(e->ParticleCount(), 6u) << "the burst when the scene starts, then one for the frame";
    Step(30);
    // Without the cap there would be 6 + 30 = 36 by now.
    EXPECT_EQ(e->ParticleCount(), 12u) << "never more than maxParticles";

    ParticleSettings once = Steady();
    once.looping = false;
    once.duration = 0.5f;
    once.lifetime = {5, 5};
    ParticleEmitter* o = MakeEmitter(once);
    Step(60);
    EXPECT_FALSE(o->IsPlaying());
    // Half a second at 60 a second makes 30. One more or less is accepted for the frame on which
    // the duration ends. The 60 frames run to twice the duration, so emission has had time to
    // stop.
    EXPECT_NEAR(static_cast<double>(o->ParticleCount()), 30.0, 1.0);
}

TEST_F(ParticleEmitterTest, SameSeedSameParticles) {
    auto run = [&](uint64_t seed) {
        // World and random sequence both start afresh for each run, and the seed is set before the
        // emitter exists, so nothing drawn earlier can shift the numbers.
        World::Reset();
        Random::Seed(seed);
        ParticleEmitter* e = MakeEmitter(Steady());
        Step(10);
        std::vector<float> xs;
        for (const Particle& p : e->particles()) xs.push_back(p.position.x);
        return xs;
    };
    std::vector<float> a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleEmitterTest, BornWhereTheObjectIsAndLeftBehindInWorldSpace) {
    ParticleSettings s = Steady();
    // Without speed a particle keeps its birthplace, so a changed position could only come from
    // following the object.
    s.speed = {0, 0};
    s.lifetime = {5, 5};
    ParticleEmitter* e = MakeEmitter(s, {10, 20, 0});
    Step(1);
    e->gameObject()->localPosition = {300, -40, 0};
    Step(1);
    ASSERT_EQ(e->ParticleCount(), 2u);
    EXPECT_EQ(e->particles()[0].position, (Vec2{10, 20})) << "the first stays where it was born";
    EXPECT_EQ(e->particles()[1].position, (Vec2{300, -40}));

    // Gravity and unit scale: 100 px/s² down at 0.01 units per pixel for one second.
    ParticleSettings fall = s;
    fall.gravity = -100;
    ParticleEmitter* f = MakeEmitter(fall);
    f->unitScale = 0.01f;
    // One frame for the first particle to be born, then a second for it to fall. The expected
    // velocity is -100 * 0.01 * 1 = -1, and the tolerance of 0.02 covers one frame of gravity,
    // about 0.017.
    Step(1);
    StepSeconds(1.0f);
    EXPECT_NEAR(f->particles()[0].velocity.y, -1.0f, 0.02f);
}

TEST_F(ParticleEmitterTest, ShowHidePlayStop) {
    ParticleEmitter* e = MakeEmitter(Steady());
    Step(5);
    e->Hide();
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_EQ(e->ParticleCount(), 0u) << "hidden effects vanish at once";
    Step(5);
    EXPECT_EQ(e->ParticleCount(), 0u);
    e->Show();
    EXPECT_TRUE(e->IsPlaying());
    Step(3);
    // The count starts again from zero after Show: three frames, three particles.
    EXPECT_EQ(e->ParticleCount(), 3u);
    e->Play();  // already playing: no restart, no second burst
    Step(1);
    EXPECT_EQ(e->ParticleCount(), 4u);
    e->gameObject()->SetActive(false);
    // Deactivating the object clears the particles at once, without a frame in between, just as
    // Hide does.
    EXPECT_EQ(e->ParticleCount(), 0u);
}

TEST_F(ParticleEmitterTest, PackagedEffectsLoadWithTheirTextures) {
    for (const char* name : {"paint", "erase", "stamp"}) {
        // Capturing starts before the load, so a warning about the texture cannot slip by.
        LogCapture log;
        ParticleEmitter* e = MakeEmitter({});
        ASSERT_TRUE(e->LoadAsset(std::string("particles/") + name + ".json")) << name;
        EXPECT_EQ(e->settings().name, name);
        EXPECT_FALSE(e->settings().texture.empty());
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "missing")) << name << ": its texture should exist";
        Step(30);
        EXPECT_GT(e->ParticleCount(), 0u) << name;
    }
}

TEST_F(ParticleEmitterTest, BadEffectFilesAreLoggedAndKeepTheSettings) {
    // The inputs fail at different points: text that is not complete JSON, a range with three
    // values, and a colour that cannot be read.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"[1, 2", "Particle effect 'bad' not loaded"},
        {R"({"lifetime": [1, 2, 3]})", "lifetime is not [min, max]"},
        {R"({"startColors": ["red"]})", "bad colour"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ParticleSettings s = Steady();
        EXPECT_FALSE(ParticleSettings::FromJson(c.json, "bad", s));
        EXPECT_EQ(s.name, "steady") << "settings untouched";
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected)) << c.expected;
    }
    LogCapture log;
    ParticleEmitter* e = MakeEmitter(Steady());
    EXPECT_FALSE(e->LoadAsset("particles/none.json"));
    // The file name itself is a good one, loaded in the test above, but the path leaves through a
    // parent directory and is refused for that.
    EXPECT_FALSE(e->LoadAsset("../particles/paint.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Particle effect not found"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));
    EXPECT_EQ(e->settings().name, "steady");
}

TEST_F(ParticleEmitterTest, DrawsTintedQuadsWhereTheParticlesAre) {
    RendererOptions ro;
    ro.width = 64;
    ro.height = 64;
    ro.headless = true;
    ASSERT_TRUE(Renderer::Open(ro));
    ParticleSettings s = Steady();
    s.speed = {0, 0};
    // With no speed, a 20 pixel square around 32 covers about 22 to 42, so the pixel at 32, 32
    // lies inside it and the one at 5, 5 well outside.
    s.startSize = {20, 20};
    s.startColors = {Color{1, 0, 0, 1}};
    ParticleEmitter* e = MakeEmitter(s, {32, 32, 0});
    Step(1);
    // Clearing to opaque black gives the untouched pixels a known value for the second check.
    SDL_SetRenderDrawColor(Renderer::sdl(), 0, 0, 0, 255);
    SDL_RenderClear(Renderer::sdl());
    // World units are pixels here, y up: flip into renderer pixels.
    e->Render({Renderer::sdl(), Affine2{1, 0, 0, -1, 0, 64}, nullptr});
    Image out;
    ASSERT_TRUE(Renderer::ReadPixels(out));
    EXPECT_EQ(out.At(32, 32), (Rgba8{255, 0, 0, 255})) << "a flat red square at the emitter";
    EXPECT_EQ(out.At(5, 5), (Rgba8{0, 0, 0, 255})) << "nothing far from it";
    Renderer::Close();
}

}  // namespace
}  // namespace kivvo
