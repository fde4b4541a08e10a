// Drawing calls that draw, or fill the frame's record; the kept screen and its
// damaged rectangle.
#include "engine/render/RenderCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace kivvo::RenderCalls {
namespace {

struct State {
    bool recording = false;
    FrameRecord* record = nullptr;
    FrameRecord building;
    int screenW = 0, screenH = 0;

    // Logical state, as the callers set it.
    SDL_Texture* target = nullptr;  // null: the screen
    bool hasViewport = false;
    SDL_Rect viewport{};
    bool hasClip = false;
    SDL_Rect clip{};
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
    uint8_t drawColor[4] = {0, 0, 0, 255};

    // Where the screen's draws go, and the rectangle they are held to.
    SDL_Texture* screen = nullptr;
    bool damaged = false;
    SDL_Rect damage{};

    // What the record knows of each texture: its content's generation and
    // the colour, alpha and blend it is drawn with.
    struct TextureState {
        uint64_t generation = 0;
        uint8_t mod[4] = {255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    };
    std::unordered_map<SDL_Texture*, TextureState> textures;
    uint64_t nextGeneration = 1;
};

State& S() {
    static State s;
    return s;
}

// 64-bit FNV-1a over words, then the tail bytes.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void Feed(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0x100000001b3ull;
            h ^= h >> 29;
        }
        for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    void Value(const T& v) {
        Feed(&v, sizeof v);
    }
    template <class T>
    void Optional(const T* v) {
        Value(v != nullptr);
        if (v) Value(*v);
    }
    // A textured draw: the texture, its content and how it is blended.
    void Texture(SDL_Texture* t) {
        Value(t);
        if (!t) {
            DrawState();
            return;
        }
        const State::TextureState& ts = S().textures[t];
        Value(ts.generation);
        Feed(ts.mod, sizeof ts.mod);
        Value(ts.blend);
    }
    // A flat draw: the colour and blend of the renderer.
    void DrawState() {
        Feed(S().drawColor, sizeof S().drawColor);
        Value(S().drawBlend);
    }
    // Where every draw lands.
    void Place() {
        Value(S().target);
        Value(S().hasViewport);
        if (S().hasViewport) Value(S().viewport);
        Value(S().hasClip);
        if (S().hasClip) Value(S().clip);
    }
};

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

SDL_Rect ScreenRect() { return {0, 0, S().screenW, S().screenH}; }

// The viewport in screen pixels.
SDL_Rect ViewportRect() { return S().hasViewport ? S().viewport : ScreenRect(); }

// A rectangle of the viewport's pixels (float corners) → the screen pixels it
// may touch, one pixel wider on each side for filtering and rounding.
SDL_Rect BoxOf(float x0, float y0, float x1, float y1) {
    const SDL_Rect vp = ViewportRect();
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return vp;
    const float big = 1e7f;
    x0 = std::clamp(x0, -big, big), x1 = std::clamp(x1, -big, big);
    y0 = std::clamp(y0, -big, big), y1 = std::clamp(y1, -big, big);
    SDL_Rect r{int(std::floor(std::min(x0, x1))) - 1 + vp.x, int(std::floor(std::min(y0, y1))) - 1 + vp.y, 0, 0};
    r.w = int(std::ceil(std::max(x0, x1))) + 1 + vp.x - r.x;
    r.h = int(std::ceil(std::max(y0, y1))) + 1 + vp.y - r.y;
    SDL_Rect out{};
    if (!SDL_IntersectRect(&r, &vp, &out)) return {0, 0, 0, 0};
    // What the viewport's clip hides cannot change.
    if (S().hasClip) {
        SDL_Rect c = S().clip;
        c.x += vp.x;
        c.y += vp.y;
        SDL_Rect clipped{};
        if (!SDL_IntersectRect(&out, &c, &clipped)) return {0, 0, 0, 0};
        out = clipped;
    }
    return out;
}

// Only draws are recorded; each one hashes the state it is drawn with, so a
// changed colour or clip shows on the draws it changes and nowhere else.
void Note(uint32_t tag, Hasher& h, SDL_Rect box) {
    h.Place();
    Call c;
    c.tag = tag;
    c.hash = h.h ^ (uint64_t(tag) << 56);
    c.onScreen = S().target == nullptr;
    c.box = box;
    S().record->calls.push_back(c);
}

// A draw on the damaged screen that lies wholly outside the damage is not sent.
bool Misses(const SDL_Rect& box) {
    const auto& s = S();
    if (!(s.damaged && s.target == nullptr)) return false;
    return !SDL_HasIntersection(&box, &s.damage);
}

// SDL's clip for the logical clip, held to the damaged rectangle on the screen.
void ApplyClip(SDL_Renderer* r) {
    auto& s = S();
    if (!(s.damaged && s.target == nullptr)) {
        SDL_RenderSetClipRect(r, s.hasClip ? &s.clip : nullptr);
        return;
    }
    const SDL_Rect vp = ViewportRect();
    SDL_Rect d{s.damage.x - vp.x, s.damage.y - vp.y, s.damage.w, s.damage.h};
    SDL_Rect eff = d;
    if (s.hasClip && !SDL_IntersectRect(&s.clip, &d, &eff)) eff = {0, 0, 0, 0};
    // SDL reads an empty clip as none: keep one pixel outside the viewport.
    if (Empty(eff)) eff = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(r, &eff);
}

}  // namespace

void BeginRecord(int screenWidth, int screenHeight) {
    auto& s = S();
    s.recording = true;
    s.building.calls.clear();
    s.building.width = screenWidth;
    s.building.height = screenHeight;
    s.record = &s.building;
    s.screenW = screenWidth;
    s.screenH = screenHeight;
    s.target = nullptr;
    s.hasViewport = s.hasClip = false;
}

void EndRecord(FrameRecord& out) {
    auto& s = S();
    Hasher h;
    for (const Call& c : s.building.calls) h.Value(c.hash);
    s.building.hash = h.h;
    std::swap(out, s.building);
    s.recording = false;
    s.record = nullptr;
    s.target = nullptr;
    s.hasViewport = s.hasClip = false;
}

bool IsRecording() { return S().recording; }

namespace {

bool SameCall(const Call& a, const Call& b) {
    return a.hash == b.hash && a.onScreen == b.onScreen && a.box.x == b.box.x && a.box.y == b.box.y &&
           a.box.w == b.box.w && a.box.h == b.box.h;
}

int64_t Area(const SDL_Rect& r) { return Empty(r) ? 0 : int64_t(r.w) * r.h; }

// A few rectangles that hold every change. Two are joined when one rectangle
// round both costs little more than the two apart; past the limit, the pair
// whose join costs least is joined.
class DamageList {
public:
    static constexpr size_t LIMIT = 8;
    bool whole = false;
    std::vector<SDL_Rect> rects;

    // False when the call cannot be placed (a camera's own texture drawn
    // otherwise: what shows it may change anywhere).
    bool Add(const Call& c) {
        if (!c.onScreen) {
            whole = true;
            return false;
        }
        if (Empty(c.box)) return true;
        SDL_Rect r = c.box;
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                const SDL_Rect u = Union(rects[i], r);
                if (Area(u) * 4 <= (Area(rects[i]) + Area(r)) * 5) {
                    r = u;
                    rects.erase(rects.begin() + long(i));
                    joined = true;
                    break;
                }
            }
        }
        rects.push_back(r);
        while (rects.size() > LIMIT) JoinCheapestPair();
        return true;
    }

private:
    void JoinCheapestPair() {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const int64_t cost = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (cost < best) best = cost, bi = i, bj = j;
            }
        rects[bi] = Union(rects[bi], rects[bj]);
        rects.erase(rects.begin() + long(bj));
    }
};

}  // namespace

std::vector<SDL_Rect> Damage(const FrameRecord& before, const FrameRecord& now) {
    const SDL_Rect all{0, 0, now.width, now.height};
    if (before.width != now.width || before.height != now.height) return {all};
    if (before.hash == now.hash && before.calls.size() == now.calls.size()) return {};
    DamageList damage;
    const auto& a = before.calls;
    const auto& b = now.calls;
    if (a.size() == b.size()) {
        // The same calls, some drawn otherwise: each one's old and new place.
        for (size_t i = 0; i < b.size(); ++i) {
            if (SameCall(a[i], b[i])) continue;
            if (a[i].tag != b[i].tag || !damage.Add(a[i]) || !damage.Add(b[i])) return {all};
        }
    } else {
        // Calls came or went: what lies between the common start and the
        // common end, in either frame.
        size_t head = 0;
        while (head < a.size() && head < b.size() && SameCall(a[head], b[head])) ++head;
        size_t tail = 0;
        while (tail < a.size() - head && tail < b.size() - head && SameCall(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
            ++tail;
        for (size_t i = head; i < a.size() - tail; ++i)
            if (!damage.Add(a[i])) return {all};
        for (size_t i = head; i < b.size() - tail; ++i)
            if (!damage.Add(b[i])) return {all};
    }
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& r : damage.rects) {
        SDL_Rect clipped{0, 0, 0, 0};
        if (SDL_IntersectRect(&r, &all, &clipped)) out.push_back(clipped);
    }
    return out;
}

void SetScreen(SDL_Texture* texture, const SDL_Rect* damage) {
    auto& s = S();
    s.screen = texture;
    s.damaged = damage != nullptr;
    if (damage) s.damage = *damage;
    s.target = nullptr;
    s.hasViewport = s.hasClip = false;
}

void NoteTextureWrite(SDL_Texture* texture) {
    if (texture) S().textures[texture].generation = S().nextGeneration++;
}

void ForgetTexture(SDL_Texture* texture) { S().textures.erase(texture); }

int Geometry(SDL_Renderer* r, SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
             int indexCount) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; vertices && i < count; ++i) {
        const SDL_FPoint p = vertices[i].position;
        if (i == 0) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
        }
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const SDL_Rect box = count > 0 ? BoxOf(x0, y0, x1, y1) : SDL_Rect{0, 0, 0, 0};
    if (!S().recording) return Misses(box) ? 0 : SDL_RenderGeometry(r, texture, vertices, count, indices, indexCount);
    Hasher h;
    h.Texture(texture);
    h.Value(count);
    if (vertices && count > 0) h.Feed(vertices, sizeof(SDL_Vertex) * size_t(count));
    h.Value(indexCount);
    if (indices && indexCount > 0) h.Feed(indices, sizeof(int) * size_t(indexCount));
    Note(1, h, box);
    return 0;
}

int CopyF(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
    const SDL_Rect box = dst ? BoxOf(dst->x, dst->y, dst->x + dst->w, dst->y + dst->h) : ViewportRect();
    if (!S().recording) return Misses(box) ? 0 : SDL_RenderCopyF(r, texture, src, dst);
    Hasher h;
    h.Texture(texture);
    h.Optional(src);
    h.Optional(dst);
    Note(2, h, box);
    return 0;
}

int CopyExF(SDL_Renderer* r, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst, double angle,
            const SDL_FPoint* center, SDL_RendererFlip flip) {
    // A turned copy may reach past its rectangle: its whole viewport then.
    const bool upright = angle == 0.0 && dst;
    const SDL_Rect box =
        upright ? BoxOf(dst->x, dst->y, dst->x + dst->w, dst->y + dst->h) : BoxOf(-1e7f, -1e7f, 1e7f, 1e7f);
    if (!S().recording) return Misses(box) ? 0 : SDL_RenderCopyExF(r, texture, src, dst, angle, center, flip);
    Hasher h;
    h.Texture(texture);
    h.Optional(src);
    h.Optional(dst);
    h.Value(angle);
    h.Optional(center);
    h.Value(flip);
    Note(3, h, box);
    return 0;
}

int FillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    const SDL_Rect box = rect ? BoxOf(float(rect->x), float(rect->y), float(rect->x + rect->w), float(rect->y + rect->h))
                              : BoxOf(-1e7f, -1e7f, 1e7f, 1e7f);
    if (!S().recording) return Misses(box) ? 0 : SDL_RenderFillRect(r, rect);
    Hasher h;
    h.DrawState();
    h.Optional(rect);
    Note(4, h, box);
    return 0;
}

int FillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
    const SDL_Rect box =
        rect ? BoxOf(rect->x, rect->y, rect->x + rect->w, rect->y + rect->h) : BoxOf(-1e7f, -1e7f, 1e7f, 1e7f);
    if (!S().recording) return Misses(box) ? 0 : SDL_RenderFillRectF(r, rect);
    Hasher h;
    h.DrawState();
    h.Optional(rect);
    Note(5, h, box);
    return 0;
}

int DrawLineF(SDL_Renderer* r, float x1, float y1, float x2, float y2) {
    const SDL_Rect box = BoxOf(x1, y1, x2, y2);
    if (!S().recording) return Misses(box) ? 0 : SDL_RenderDrawLineF(r, x1, y1, x2, y2);
    Hasher h;
    h.DrawState();
    const float p[4] = {x1, y1, x2, y2};
    h.Feed(p, sizeof p);
    Note(6, h, box);
    return 0;
}

int Clear(SDL_Renderer* r) {
    auto& s = S();
    if (!s.recording) {
        if (!(s.damaged && s.target == nullptr)) return SDL_RenderClear(r);
        // SDL's clear ignores the clip: on a damaged screen fill the damage.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        const int result = SDL_RenderFillRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, s.drawBlend);
        return result;
    }
    Hasher h;
    h.Feed(s.drawColor, sizeof s.drawColor);  // a clear does not blend
    Note(7, h, s.target == nullptr ? ScreenRect() : SDL_Rect{0, 0, 0, 0});
    return 0;
}

int SetDrawColor(SDL_Renderer* r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    const uint8_t c[4] = {red, green, blue, alpha};
    std::memcpy(S().drawColor, c, sizeof c);
    if (!S().recording) return SDL_SetRenderDrawColor(r, red, green, blue, alpha);
    return 0;
}

int SetDrawBlendMode(SDL_Renderer* r, SDL_BlendMode mode) {
    S().drawBlend = mode;
    if (!S().recording) return SDL_SetRenderDrawBlendMode(r, mode);
    return 0;
}

int SetTextureColorMod(SDL_Texture* texture, uint8_t red, uint8_t green, uint8_t blue) {
    if (texture) {
        auto& ts = S().textures[texture];
        ts.mod[0] = red, ts.mod[1] = green, ts.mod[2] = blue;
    }
    if (!S().recording) return SDL_SetTextureColorMod(texture, red, green, blue);
    return 0;
}

int SetTextureAlphaMod(SDL_Texture* texture, uint8_t alpha) {
    if (texture) S().textures[texture].mod[3] = alpha;
    if (!S().recording) return SDL_SetTextureAlphaMod(texture, alpha);
    return 0;
}

int SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    if (texture) S().textures[texture].blend = mode;
    if (!S().recording) return SDL_SetTextureBlendMode(texture, mode);
    return 0;
}

int SetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
    auto& s = S();
    s.hasClip = rect != nullptr;
    if (rect) s.clip = *rect;
    if (!s.recording) {
        ApplyClip(r);
        return 0;
    }
    return 0;
}

int SetViewport(SDL_Renderer* r, const SDL_Rect* rect) {
    auto& s = S();
    s.hasViewport = rect != nullptr;
    if (rect) s.viewport = *rect;
    if (!s.recording) {
        const int result = SDL_RenderSetViewport(r, rect);
        ApplyClip(r);
        return result;
    }
    return 0;
}

int SetTarget(SDL_Renderer* r, SDL_Texture* texture) {
    auto& s = S();
    s.target = texture;
    s.hasViewport = s.hasClip = false;
    if (!s.recording) {
        const int result = SDL_SetRenderTarget(r, texture ? texture : s.screen);
        SDL_RenderSetViewport(r, nullptr);
        ApplyClip(r);
        return result;
    }
    return 0;
}

}  // namespace kivvo::RenderCalls
