// Particle emitter: settings from JSON, seeded CPU simulation, one geometry draw.
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/Random.h"
#include "engine/app/IdlePace.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/RenderCalls.h"
#include "engine/render/Texture.h"
#include "engine/storage/Paths.h"

namespace kivvo {

using nlohmann::json;

namespace {

constexpr float PI = 3.14159265358979f;

// Replaces NaN and infinity with the fallback, since one such value would spread into positions
// and sizes.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// An equal or reversed range yields min without drawing a random number, so fixed settings leave
// the random sequence untouched.
float Pick(const FloatRange& r) { return r.min >= r.max ? r.min : Random::Range(r.min, r.max); }

// Reads two hex digits per channel; with six digits alpha stays at 1. "FF8000" gives 1, 0.502, 0,
// 1. `out` is written only on success.
bool ParseColor(const std::string& s, Color& out) {
    if (s.size() != 6 && s.size() != 8) return false;
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        char* end = nullptr;
        std::string part = s.substr(i * 2, 2);
        long n = std::strtol(part.c_str(), &end, 16);
        if (*end != '\0') return false;
        v[i] = static_cast<float>(n) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Needs keys in ascending time order. Before the first and after the last key the end values hold.
// With keys (0, 1), (0.5, 3), (1, 0) and a linear mix, t = 0.75 gives k = 0.5 and the result 1.5.
template <typename T, typename Mix>
T SampleCurve(const std::vector<std::pair<float, T>>& keys, float t, T fallback, Mix mix) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float k = span > 0 ? (t - keys[i - 1].first) / span : 1;
            return mix(keys[i - 1].second, keys[i].second, k);
        }
    return keys.back().second;
}

SDL_Color ToSdl(Color c) {
    // Clamping comes before the cast because a value above 1 would not fit in eight bits; 0.5
    // becomes 127.5 and rounds to 128.
    auto u8 = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

}  // namespace

// Everything is read into a local copy that is moved to `out` at the very end, so a parse error or
// a bad entry leaves the caller's settings as they were.
bool ParticleSettings::FromJson(const std::string& text, const std::string& name, ParticleSettings& out) {
    try {
        json j = json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        ParticleSettings s;
        s.name = j.value("name", name);
        // A missing or non-numeric entry quietly takes the fallback, whereas j.value throws on a
        // wrong type and so rejects the whole effect.
        auto num = [&](const char* key, float fallback) {
            auto it = j.find(key);
            return it != j.end() && it->is_number() ? Finite(it->get<float>(), fallback) : fallback;
        };
        auto range = [&](const char* key, FloatRange fallback) {
            auto it = j.find(key);
            if (it == j.end()) return fallback;
            // A single number stands for a fixed value: 3 becomes {3, 3}, which Pick returns as it
            // is.
            if (it->is_number()) return FloatRange{it->get<float>(), it->get<float>()};
            if (!it->is_array() || it->size() != 2) throw std::runtime_error(std::string(key) + " is not [min, max]");
            FloatRange r{Finite((*it)[0].get<float>(), fallback.min), Finite((*it)[1].get<float>(), fallback.max)};
            if (r.max < r.min) std::swap(r.min, r.max);
            return r;
        };
        auto color = [&](const json& v) {
            Color c;
            if (!v.is_string() || !ParseColor(v.get<std::string>(), c))
                throw std::runtime_error("bad colour " + v.dump() + " (expected \"RRGGBBAA\")");
            return c;
        };
        s.maxParticles = std::clamp(static_cast<int>(num("maxParticles", 200)), 1, 10000);
        s.rate = std::max(0.0f, num("rate", 20));
        // Depends on maxParticles being read already: a burst of 500 with a maximum of 200 becomes
        // 200.
        s.burst = std::clamp(static_cast<int>(num("burst", 0)), 0, s.maxParticles);
        s.looping = j.value("looping", true);
        s.duration = std::max(0.0f, num("duration", 1));
        s.lifetime = range("lifetime", s.lifetime);
        // Render divides age by life, so a lifetime must stay above zero. The maximum is then
        // raised to at least the minimum: [0, 0] becomes [0.001, 0.001].
        s.lifetime.min = std::max(1e-3f, s.lifetime.min);
        s.lifetime.max = std::max(s.lifetime.min, s.lifetime.max);
        s.speed = range("speed", s.speed);
        s.direction = num("direction", 90);
        s.spread = std::clamp(num("spread", 360), 0.0f, 360.0f);
        s.emitRadius = std::max(0.0f, num("emitRadius", 0));
        s.gravity = num("gravity", 0);
        s.drag = std::max(0.0f, num("drag", 0));
        s.startSize = range("startSize", s.startSize);
        s.startRotation = range("startRotation", s.startRotation);
        s.angularVelocity = range("angularVelocity", s.angularVelocity);
        if (auto it = j.find("sizeOverLife"); it != j.end()) {
            // A curve in the file replaces the default one entirely; an empty array leaves no
            // keys, and SampleCurve then returns its fallback of 1.
            s.sizeOverLife.clear();
            for (const json& k : *it) s.sizeOverLife.emplace_back(k.at(0).get<float>(), std::max(0.0f, k.at(1).get<float>()));
        }
        if (auto it = j.find("colorOverLife"); it != j.end()) {
            s.colorOverLife.clear();
            for (const json& k : *it) s.colorOverLife.emplace_back(k.at(0).get<float>(), color(k.at(1)));
        }
        if (auto it = j.find("startColors"); it != j.end()) {
            s.startColors.clear();
            for (const json& c : *it) s.startColors.push_back(color(c));
            // Emit picks from this list without checking for emptiness, so it must hold at least
            // one colour.
            if (s.startColors.empty()) s.startColors.push_back(Color::White());
        }
        // SampleCurve relies on this order. The stable sort keeps keys of equal time in file
        // order, so a pair such as (0.5, 1), (0.5, 0) makes a step from 1 to 0.
        for (auto* keys : {&s.sizeOverLife})
            std::stable_sort(keys->begin(), keys->end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::stable_sort(s.colorOverLife.begin(), s.colorOverLife.end(), [](auto& a, auto& b) { return a.first < b.first; });
        s.additive = j.value("blend", std::string("alpha")) == "additive";
        s.localSpace = j.value("space", std::string("world")) == "local";
        s.texture = j.value("texture", std::string());
        out = std::move(s);
        return true;
    } catch (const std::exception& e) {
        Log::Errorf("Particle effect '{}' not loaded: {}", name, e.what());
        return false;
    }
}

bool ParticleEmitter::LoadAsset(const std::string& relative) {
    if (!Paths::IsSafeRelative(relative)) {
        Log::Errorf("Particle effect path refused: \"{}\"", relative);
        return false;
    }
    std::ifstream in(Paths::Asset(relative), std::ios::binary);
    if (!in) {
        Log::Errorf("Particle effect not found: {}", Paths::Asset(relative).string());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    ParticleSettings s;
    if (!ParticleSettings::FromJson(ss.str(), relative, s)) return false;
    SetSettings(s);
    return true;
}

// Playback is not restarted. Living particles keep the speed, size and colour drawn at birth, but
// the new gravity, drag, curves and texture apply to them from now on.
void ParticleEmitter::SetSettings(const ParticleSettings& settings) {
    m_Settings = settings;
    m_Texture.reset();
    if (!m_Settings.texture.empty()) {
        std::string rel = "particles/" + m_Settings.texture;
        // LoadAsset refuses paths that leave the assets folder and logs a missing file.
        m_Texture = Texture::LoadAsset(rel);
        if (!m_Texture) Log::Warningf("Particle effect '{}': texture \"{}\" missing; flat squares are drawn",
                                      m_Settings.name, rel);
    }
    // Particles are stored oldest first, so a lower maximum drops the youngest.
    if (m_Particles.size() > static_cast<size_t>(m_Settings.maxParticles)) m_Particles.resize(m_Settings.maxParticles);
}

// Does nothing while already playing, so repeated calls don't repeat the burst. After a Stop it
// begins afresh, with time and emission debt at zero.
void ParticleEmitter::Play() {
    if (m_Playing) return;
    m_Playing = true;
    m_PlayTime = 0;
    m_EmitDebt = 0;
    Emit(m_Settings.burst);
}

// Ends emission only; living particles keep moving in Simulate until their life runs out.
void ParticleEmitter::Stop() { m_Playing = false; }

void ParticleEmitter::Show() {
    m_Visible = true;
    if (playOnShow) Play();
}

void ParticleEmitter::Hide() {
    m_Visible = false;
    Stop();
    Clear();
}

void ParticleEmitter::OnEnable() {
    Renderable::OnEnable();
    // The first OnEnable comes before Start, which begins playback itself; Start runs only once,
    // so later enables have to begin it here.
    if (m_Started && playOnShow && m_Visible) Play();
}

void ParticleEmitter::Start() {
    m_Started = true;
    if (playOnShow && m_Visible) Play();
}

void ParticleEmitter::OnDisable() {
    Renderable::OnDisable();
    Stop();
    Clear();
}

void ParticleEmitter::Update() {
    Simulate(Time::deltaTime());
    // Checked after the simulation, so a step in which the last particle dies no longer counts as
    // motion.
    if (!m_Particles.empty()) IdlePace::NoteMotion();
}

// Local-space particles are born around zero because Render applies the object's transform.
// World-space ones take the object's position at birth and stay behind when it moves.
Vec2 ParticleEmitter::EmitterPosition() const {
    if (m_Settings.localSpace || !gameObject()) return {};
    return gameObject()->position().xy();
}

// Stops at maxParticles; the surplus is dropped, not kept for later.
void ParticleEmitter::Emit(int count) {
    const ParticleSettings& s = m_Settings;
    Vec2 origin = EmitterPosition();
    for (int i = 0; i < count && m_Particles.size() < static_cast<size_t>(s.maxParticles); ++i) {
        Particle p;
        // The spread is centred on the direction: with direction 90 and spread 60, a random value
        // of 0.25 gives 75 degrees.
        float angle = (s.direction + (Random::Value() - 0.5f) * s.spread) * PI / 180.0f;
        float speed = Pick(s.speed) * unitScale;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.position = origin;
        if (s.emitRadius > 0) {
            // The square root spreads births evenly over the disc's area; without it they would
            // crowd the centre. A random value of 0.25 gives half the radius, which encloses a
            // quarter of the area.
            float a = Random::Range(0.0f, 2 * PI), r = std::sqrt(Random::Value()) * s.emitRadius * unitScale;
            p.position += Vec2{std::cos(a) * r, std::sin(a) * r};
        }
        p.life = Pick(s.lifetime);
        p.size = Pick(s.startSize) * unitScale;
        p.rotation = Pick(s.startRotation);
        p.angularVelocity = Pick(s.angularVelocity);
        p.color = s.startColors.size() == 1 ? s.startColors[0]
                                            : s.startColors[Random::Range(0, static_cast<int>(s.startColors.size()))];
        m_Particles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    const ParticleSettings& s = m_Settings;
    // Age and move first, so that newborn particles start this frame at their birth place.
    float g = s.gravity * unitScale * seconds;
    // The floor at zero stops a long step from reversing the velocity: drag 2 over 0.1 s keeps
    // 0.8, and over 1 s keeps 0 instead of -1.
    float keep = s.drag > 0 ? std::max(0.0f, 1.0f - s.drag * seconds) : 1.0f;
    for (Particle& p : m_Particles) {
        p.age += seconds;
        p.velocity.y += g;
        p.velocity *= keep;
        p.position += p.velocity * seconds;
        p.rotation += p.angularVelocity * seconds;
    }
    // The dead leave before emission, which frees their places under maxParticles for this step's
    // newborns.
    std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.life; });

    if (!m_Playing) return;
    m_PlayTime += seconds;
    // The step that passes the duration emits nothing, so a duration of 0 leaves just the burst
    // from Play.
    if (!s.looping && m_PlayTime > s.duration) {
        m_Playing = false;
        return;
    }
    // Carries fractions of a particle between steps: rate 20 at 0.016 s adds 0.32, so the fourth
    // step reaches 1.28, emits one and keeps 0.28.
    m_EmitDebt += static_cast<double>(s.rate) * seconds;
    // The small allowance keeps steady rates exact despite float frame times.
    int due = static_cast<int>(std::floor(m_EmitDebt + 1e-6));
    if (due > 0) {
        // The allowance can round a debt of 0.9999995 up to 1, hence the floor at zero. Particles
        // refused for lack of room are paid off too, so no backlog bursts out later.
        m_EmitDebt = std::max(0.0, m_EmitDebt - due);
        Emit(due);
    }
}

void ParticleEmitter::Render(const RenderContext& ctx) {
    if (!m_Visible || m_Particles.empty() || !ctx.renderer) return;
    SDL_Texture* tex = m_Texture ? m_Texture->sdl() : nullptr;
    Affine2 toPixels = ctx.worldToPixels;
    if (m_Settings.localSpace && gameObject()) {
        const SceneObject* o = gameObject();
        toPixels = toPixels * Affine2::TRS(o->position().xy(), o->rotation(), o->lossyScale().xy());
    }
    m_Vertices.clear();
    m_Indices.clear();
    for (const Particle& p : m_Particles) {
        float t = Clamp01(p.age / p.life);
        float size = p.size * SampleCurve(m_Settings.sizeOverLife, t, 1.0f, [](float a, float b, float k) { return Lerp(a, b, k); });
        Color over = SampleCurve(m_Settings.colorOverLife, t, Color::White(), Color::Lerp);
        Color c{p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
        if (size <= 0 || c.a <= 0) continue;
        // Applied right to left: the unit square is scaled, rotated and moved to the particle,
        // then taken to pixels.
        Affine2 m = toPixels * Affine2::TRS(p.position, p.rotation, {size, size});
        const Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        // v runs against y: the corners with the lower y take v = 1, the bottom row of the
        // texture.
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        int first = static_cast<int>(m_Vertices.size());
        SDL_Color sc = ToSdl(c);
        for (int i = 0; i < 4; ++i) {
            Vec2 q = m.Apply(corners[i]);
            m_Vertices.push_back({{q.x, q.y}, sc, {uv[i].x, uv[i].y}});
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the second particle drawn
        // has first = 4 and adds 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) m_Indices.push_back(first + i);
    }
    if (m_Indices.empty()) return;
    // SDL takes the blend mode from the texture when there is one and from the renderer otherwise.
    // Both keep it between draws, so it is set each time.
    if (tex) RenderCalls::SetTextureBlendMode(tex, m_Settings.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    else RenderCalls::SetDrawBlendMode(ctx.renderer, m_Settings.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    RenderCalls::Geometry(ctx.renderer, tex, m_Vertices.data(), static_cast<int>(m_Vertices.size()), m_Indices.data(),
                       static_cast<int>(m_Indices.size()));
}

}  // namespace kivvo
