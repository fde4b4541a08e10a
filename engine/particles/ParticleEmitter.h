// A small CPU particle emitter that follows its object: particles are born at
// the object's position at a rate, fly with a speed inside a spread, fall
// with gravity, and change size and colour over their life. Drawn in the
// world as textured quads with one SDL_RenderGeometry call.
//
// Effects are data (assets/particles/NAME.json, see docs/skeleton-format.md):
// sizes, speeds and gravity are in effect pixels; `unitScale` turns them into
// world units (1 where the world is in pixels, 0.01 at 100 pixels per unit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Renderable.h"

namespace kivvo {

class Texture;

struct FloatRange {
    float min = 0, max = 0;
};

struct ParticleSettings {
    std::string name;
    int maxParticles = 200;          // 1..10000
    float rate = 20;                 // particles per second while playing
    int burst = 0;                   // particles emitted at once by Play()
    bool looping = true;             // false: emits for `duration` seconds after Play()
    float duration = 1;
    FloatRange lifetime{0.5f, 1};    // seconds
    FloatRange speed{50, 100};       // pixels per second
    float direction = 90;            // degrees, 90 = up
    float spread = 360;              // degrees, the full width of the cone
    float emitRadius = 0;            // pixels: birth inside this circle
    float gravity = 0;               // pixels per second², added to the vertical speed (negative falls)
    float drag = 0;                  // fraction of speed lost per second (0..)
    FloatRange startSize{10, 20};    // pixels
    FloatRange startRotation{0, 0};  // degrees
    FloatRange angularVelocity{0, 0};  // degrees per second
    // Size factor and colour over the normalised life 0..1 (linear between keys).
    std::vector<std::pair<float, float>> sizeOverLife{{0, 1}, {1, 1}};
    std::vector<std::pair<float, Color>> colorOverLife{{0, Color::White()}, {1, Color::White()}};
    // Each particle takes one of these at birth (multiplied by colourOverLife).
    std::vector<Color> startColors{Color::White()};
    bool additive = false;
    bool localSpace = false;         // true: particles move with the object
    std::string texture;             // file under assets/particles/; empty: flat squares

    // Parses an effect file's text; false with a log line on bad data (`out` untouched).
    static bool FromJson(const std::string& text, const std::string& name, ParticleSettings& out);
};

struct Particle {
    Vec2 position;   // world units, or object-local in localSpace
    Vec2 velocity;   // world units per second
    float age = 0, life = 1;
    float size = 1;  // world units at birth
    float rotation = 0, angularVelocity = 0;
    Color color = Color::White();
};

class ParticleEmitter : public Renderable {
public:
    // Loads assets/particles/NAME.json (and its texture); false, with a log
    // line, when it cannot be read (the emitter then keeps its settings).
    bool LoadAsset(const std::string& relative);
    void SetSettings(const ParticleSettings& settings);
    const ParticleSettings& settings() const { return m_Settings; }

    // World units per effect pixel.
    float unitScale = 1;
    // Play() when shown (Show), when the scene starts, and when enabled again.
    bool playOnShow = true;

    // Starts emitting (and emits the burst); does nothing while already playing.
    void Play();
    // Stops emitting; living particles finish their lives.
    void Stop();
    // Makes the effect visible (and plays it when playOnShow).
    void Show();
    // Hides it: stops, and the living particles vanish.
    void Hide();
    void Clear() { m_Particles.clear(); }

    bool IsPlaying() const { return m_Playing; }
    bool IsVisible() const { return m_Visible; }
    size_t ParticleCount() const { return m_Particles.size(); }
    const std::vector<Particle>& particles() const { return m_Particles; }

    // One simulation step of `seconds` (Update calls it with Time::deltaTime()).
    void Simulate(float seconds);
    void Render(const RenderContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Plays here rather than on enable, so that the scene has set the effect up.
    void Start() override;
    void Update() override;

private:
    void Emit(int count);
    Vec2 EmitterPosition() const;

    ParticleSettings m_Settings;
    std::shared_ptr<Texture> m_Texture;
    std::vector<Particle> m_Particles;
    std::vector<SDL_Vertex> m_Vertices;
    std::vector<int> m_Indices;
    double m_EmitDebt = 0;   // particles owed to the rate, carried between frames
    float m_PlayTime = 0;    // seconds since Play()
    bool m_Playing = false;
    bool m_Visible = true;
    bool m_Started = false;
};

}  // namespace kivvo
