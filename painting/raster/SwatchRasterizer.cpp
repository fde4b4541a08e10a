// Swatch rasteriser: span setup per row, coverage sampling, blend loops.
//
// A draw runs in two stages per row: the coverage of every pixel of the row's
// span (main texture alpha × clipping mask × region test) goes into a byte
// buffer, then one blend loop per blend mode mixes the colour into the target.
// The common cases have fast paths: a swatch whose texels land exactly on
// pixels reads its coverage straight from the prepared alpha plane; a
// uniform texture (the flood fill's) needs no sampling; a white texture needs
// only its alpha. The row loops (blends, masks, tints) are the vector loops of
// engine/simd.
#include "painting/raster/SwatchRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/simd/PixelFormulas.h"
#include "engine/simd/PixelKernels.h"


namespace kivvo::SwatchRasterizer {
namespace {

// ------------------------------------------------------------ texture planes

// One level of a texture's alpha with a one-texel border that repeats the
// edge (clamp-to-edge sampling without per-pixel clamps).
struct AlphaLevel {
    // Texel accepts x from -1 to w and y from -1 to h, because the border sits at storage row 0
    // and column 0. With w = 4 the stride is 6, so Texel(0, 0) is byte 7 and Texel(-1, -1) is byte
    // 0.
    int w = 0, h = 0, stride = 0;
    std::vector<uint8_t> alpha;
    const uint8_t* Texel(int x, int y) const { return alpha.data() + static_cast<size_t>(y + 1) * stride + (x + 1); }
};

// A texture prepared for sampling: its alpha and a chain of half-size levels
// (minified swatches sample the level nearest their size, without aliasing).
struct Prepared {
    // Weak, so the cache keeps no picture alive. An expired reference also reveals that a new
    // picture was allocated at an old address, which the pointer alone cannot tell.
    std::weak_ptr<const Image> source;
    const Image* sourcePtr = nullptr;
    uint64_t generation = 0;  // unique per preparation, keys the swatch cache
    std::vector<AlphaLevel> levels;
    int w = 0, h = 0;
    bool white = true;    // every visible texel's RGB is 255: the tint alone gives the colour
    bool uniform = true;  // every texel has the same alpha
    uint8_t uniformAlpha = 0;
};

// Elements of an unordered_map stay put when it rehashes, so pointers to a Prepared last until
// that entry is erased. Whoever erases entries must also reset LastPrepared.
std::unordered_map<const Image*, Prepared>& Planes() {
    static std::unordered_map<const Image*, Prepared> planes;
    return planes;
}
const Prepared*& LastPrepared() {
    static const Prepared* last = nullptr;
    return last;
}

// Runs once the inner texels are final and needs at least one texel each way. Columns are padded
// before rows, so the row copies carry the padded ends along and fill the four corners too.
void PadLevel(AlphaLevel& l) {
    for (int y = 0; y < l.h; ++y) {
        uint8_t* row = l.alpha.data() + static_cast<size_t>(y + 1) * l.stride;
        row[0] = row[1];
        row[l.w + 1] = row[l.w];
    }
    std::memcpy(l.alpha.data(), l.alpha.data() + l.stride, l.stride);
    std::memcpy(l.alpha.data() + static_cast<size_t>(l.h + 1) * l.stride, l.alpha.data() + static_cast<size_t>(l.h) * l.stride,
                l.stride);
}

AlphaLevel MakeLevel(int w, int h) {
    AlphaLevel l;
    l.w = w;
    l.h = h;
    l.stride = w + 2;
    l.alpha.assign(static_cast<size_t>(l.stride) * (h + 2), 0);
    return l;
}

// Looks in the last-used pointer first, then in the map, and builds the levels only on a miss.
// Pixels are read just once per picture, so a texture must not change after its first use. Null
// means there is no picture to sample.
const Prepared* Prepare(const RasterTexture& tex) {
    if (!tex || tex->IsEmpty()) return nullptr;
    const Prepared*& last = LastPrepared();  // most draws reuse the previous texture
    if (last && last->sourcePtr == tex.get() && !last->source.expired()) return last;
    auto& planes = Planes();
    auto it = planes.find(tex.get());
    if (it != planes.end()) {
        // A live weak reference at this address is this very picture.
        if (!it->second.source.expired()) return last = &it->second;
        // The shortcut may point at the entry about to be erased, so it is dropped first.
        last = nullptr;
        planes.erase(it);  // an old picture's address came back: prepare anew
    }
    // Only entries whose picture is gone are swept, so live textures can push the map past 64. A
    // Prepared that DrawMesh already holds survives a second Prepare call, since the material
    // keeps its texture alive.
    if (planes.size() > 64) {
        last = nullptr;
        std::erase_if(planes, [](const auto& kv) { return kv.second.source.expired(); });
    }
    static uint64_t generations = 0;
    Prepared p;
    p.source = tex;
    p.sourcePtr = tex.get();
    // Counts on across erasures and cache clears, so a swatch plane made from an earlier picture
    // can never match a new key.
    p.generation = ++generations;
    p.w = tex->width();
    p.h = tex->height();
    p.uniformAlpha = tex->At(0, 0).a;
    AlphaLevel base = MakeLevel(p.w, p.h);
    for (int y = 0; y < p.h; ++y) {
        const Rgba8* src = tex->Row(y);
        uint8_t* dst = base.alpha.data() + static_cast<size_t>(y + 1) * base.stride + 1;
        for (int x = 0; x < p.w; ++x) {
            const Rgba8& c = src[x];
            dst[x] = c.a;
            if (c.a != p.uniformAlpha) p.uniform = false;
            // The AND of the three channels is 255 only when each one is 255: a single 254 gives
            // 254. Invisible texels are ignored, as their colour never reaches the target.
            if ((c.r & c.g & c.b) != 255 && c.a != 0) p.white = false;
        }
    }
    PadLevel(base);
    p.levels.push_back(std::move(base));
    // Stops as soon as either side is 4 or less. A 100 × 20 texture gives 100 × 20, 50 × 10, 25 ×
    // 5 and 13 × 3. Each level must be padded before the next is built, because odd sizes read the
    // border.
    while (p.levels.back().w > 4 && p.levels.back().h > 4) {
        const AlphaLevel& src = p.levels.back();
        AlphaLevel next = MakeLevel((src.w + 1) / 2, (src.h + 1) / 2);
        for (int y = 0; y < next.h; ++y)
            for (int x = 0; x < next.w; ++x) {
                // The border repeats the edge, so an odd size reads its last texel twice.
                const uint8_t* a = src.Texel(2 * x, 2 * y);
                // With an odd height of 5 the next level has 3 rows, and its last one averages
                // source row 4 with border row 5, which is a copy of row 4.
                const uint8_t* b = src.Texel(2 * x, std::min(2 * y + 1, src.h));
                next.alpha[static_cast<size_t>(y + 1) * next.stride + x + 1] =
                    static_cast<uint8_t>((a[0] + a[1] + b[0] + b[1] + 2) / 4);
            }
        PadLevel(next);
        p.levels.push_back(std::move(next));
    }
    return last = &planes.emplace(tex.get(), std::move(p)).first->second;
}

// Bilinear alpha at texel coordinates (u, v) of a level (16.16, texel centres at .5 - .5).
inline uint8_t Bilinear(const AlphaLevel& l, int32_t fu, int32_t fv) {
    // The limits are half a texel outside the outer centres. At -0.5 the cell starts at border
    // column -1, and at w - 0.5 it starts at w - 1 and ends at border column w, so the four reads
    // stay inside the padded plane. The shift needs levels narrower than 32768 texels.
    fu = std::clamp(fu, -32768, (l.w << 16) - 32768);
    fv = std::clamp(fv, -32768, (l.h << 16) - 32768);
    const uint8_t* p = l.alpha.data() + ((fv >> 16) + 1) * l.stride + ((fu >> 16) + 1);
    const int32_t ax = (fu >> 8) & 255, ay = (fv >> 8) & 255;
    // The weights have 8 bits per axis, so the result carries 16 fraction bits and 32768 rounds
    // it. Four texels of 255 give 65280 * 256 + 32768, which shifts down to exactly 255.
    const int32_t top = p[0] * 256 + (p[1] - p[0]) * ax;
    const int32_t bot = p[l.stride] * 256 + (p[l.stride + 1] - p[l.stride]) * ax;
    return static_cast<uint8_t>((top * 256 + (bot - top) * ay + 32768) >> 16);
}

// Axis-aligned swatches of one size reuse their resampled coverage: the
// position is snapped to a quarter pixel and the coverage made once per size
// and phase, so each swatch after the first costs only its blend.
struct SwatchPlane {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
};

struct SwatchKey {
    // The sizes are compared as exact floats, so two swatches share a plane only when their width
    // and height match to the last bit.
    uint64_t generation;
    float sw, sh;
    int qx, qy;
    bool operator==(const SwatchKey&) const = default;
};
struct SwatchKeyHash {
    size_t operator()(const SwatchKey& k) const {
        uint32_t a, b;
        std::memcpy(&a, &k.sw, 4);
        std::memcpy(&b, &k.sh, 4);
        // The phase goes into the top byte as qx * 8 + qy, which is distinct for each pair while
        // PHASES is at most 8. A hash collision costs only time, because operator== compares every
        // field.
        return std::hash<uint64_t>()(k.generation * 0x9E3779B97F4A7C15ull ^ (uint64_t(a) << 32 | b) ^
                                     uint64_t(k.qx * 8 + k.qy) << 56);
    }
};

constexpr int PHASES = 4;  // sub-pixel positions per pixel

std::unordered_map<SwatchKey, SwatchPlane, SwatchKeyHash>& PlaneCache() {
    static std::unordered_map<SwatchKey, SwatchPlane, SwatchKeyHash> cache;
    return cache;
}

// The returned reference lasts until the cache is next cleared, which a later call may do.
// DrawMesh asks for one plane per draw and is finished with it before the next.
const SwatchPlane& CachedPlane(const Prepared& tex, float sw, float sh, int qx, int qy) {
    auto& cache = PlaneCache();
    const SwatchKey key{tex.generation, sw, sh, qx, qy};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= 512) cache.clear();
    const float px = float(qx) / PHASES, py = float(qy) / PHASES;
    SwatchPlane plane;
    // Room for the shifted swatch plus one spare pixel: a width of 10 at phase 0.25 gives
    // ceil(10.25) + 1 = 12 columns. Pixels whose centre falls outside the swatch keep the 0 from
    // assign.
    plane.w = static_cast<int>(std::ceil(sw + px)) + 1;
    plane.h = static_cast<int>(std::ceil(sh + py)) + 1;
    plane.alpha.assign(static_cast<size_t>(plane.w) * plane.h, 0);
    // Texels per pixel along the more strongly shrunk axis. 64 texels over 16 pixels give 4, hence
    // level 2; anything below 2 stays on the full-size level.
    const double rho = std::max(tex.w / sw, tex.h / sh);
    const int level = std::clamp(rho >= 2 ? static_cast<int>(std::floor(std::log2(rho))) : 0, 0,
                                 static_cast<int>(tex.levels.size()) - 1);
    const AlphaLevel& l = tex.levels[level];
    for (int j = 0; j < plane.h; ++j) {
        const float v = (j + 0.5f - py) / sh;
        if (v < 0 || v >= 1) continue;
        for (int i = 0; i < plane.w; ++i) {
            const float u = (i + 0.5f - px) / sw;
            if (u < 0 || u >= 1) continue;
            // Subtracting 0.5 turns a position into an offset from texel centres. With 8 texels
            // over 8 pixels at phase 0, i = 3 gives u = 3.5 / 8 and lands on texel 3 exactly, so
            // nothing is blurred.
            plane.alpha[static_cast<size_t>(j) * plane.w + i] =
                Bilinear(l, static_cast<int32_t>(std::lround((u * l.w - 0.5) * 65536.0)),
                         static_cast<int32_t>(std::lround((v * l.h - 0.5) * 65536.0)));
        }
    }
    return cache.emplace(key, std::move(plane)).first->second;
}

using simd::Div255;

// ------------------------------------------------------------ sampling

// Fixed point 16.16 coordinate that repeats over `size` texels.
struct RepeatAxis {
    // Once Init has run, both pos and step lie in [0, period). Their sum is then below two
    // periods, so Next needs one subtraction and no division.
    int64_t pos = 0, step = 0, period = 1;
    void Init(double start, double perPixel, int size) {
        period = static_cast<int64_t>(size) << 16;
        pos = static_cast<int64_t>(std::floor(start * 65536.0));
        // A backward step becomes the equivalent forward one: over 100 texels, -0.25 per pixel is
        // -16384, stored as 6553600 - 16384 = 6537216.
        step = static_cast<int64_t>(std::llround(perPixel * 65536.0)) % period;
        pos %= period;
        if (pos < 0) pos += period;
        if (step < 0) step += period;
    }
    int Texel() const { return static_cast<int>(pos >> 16); }
    void Next() {
        pos += step;
        if (pos >= period) pos -= period;
    }
};

inline int WrapIndex(double coord, int size) {
    // The remainder of a negative number is negative in C++, hence the correction below: a
    // coordinate of -0.5 with size 4 floors to -1 and wraps to texel 3.
    int i = static_cast<int>(std::floor(coord)) % size;
    return i < 0 ? i + size : i;
}

// Row buffers kept between draws so that a stroke does not allocate per swatch. They only grow and
// still hold the previous row's values, so each row must fill its n entries before reading them.
thread_local std::vector<uint8_t> t_Coverage;
thread_local std::vector<Rgba8> t_Colors;
thread_local std::vector<uint8_t> t_Mask;

// Linear function of pixel centre (x + 0.5, y + 0.5).
struct Linear {
    double c = 0, dx = 0, dy = 0;
    double At(double px, double py) const { return c + dx * px + dy * py; }
};

}  // namespace

// All three go together: LastPrepared points into Planes, and would dangle if it outlived the
// entries. The next draw simply prepares its textures again.
void ClearTextureCache() {
    Planes().clear();
    PlaneCache().clear();
    LastPrepared() = nullptr;
}

PixelRect DrawMesh(const RasterTarget& target, const SwatchMesh& mesh, const Affine2& objectToWorld,
                   const Material& material) {
    Image* img = target.image;
    if (!img || img->IsEmpty()) return {};
    const int W = img->width(), H = img->height();

    // Triangle 0, 1, 2 spans the plane; vertex 4 closes the parallelogram.
    const Vec2 P0 = objectToWorld.Apply(mesh.vertices[0].xy()) + target.worldToPixel;
    const Vec2 P1 = objectToWorld.Apply(mesh.vertices[1].xy()) + target.worldToPixel;
    const Vec2 P2 = objectToWorld.Apply(mesh.vertices[2].xy()) + target.worldToPixel;
    const Vec2 P3 = P1 + P2 - P0;
    const double e1x = P1.x - P0.x, e1y = P1.y - P0.y, e2x = P2.x - P0.x, e2y = P2.y - P0.y;
    const double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) return {};

    const Color& tint = mesh.colors[0];
    auto to8 = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(std::isfinite(v) ? v : 0) * 255.0f)); };
    const uint32_t ta = to8(tint.a);
    if (ta == 0) return {};

    const float minX = std::min({P0.x, P1.x, P2.x, P3.x}), maxX = std::max({P0.x, P1.x, P2.x, P3.x});
    const float minY = std::min({P0.y, P1.y, P2.y, P3.y}), maxY = std::max({P0.y, P1.y, P2.y, P3.y});
    if (!(maxX > 0 && maxY > 0 && minX < W && minY < H)) return {};
    // Clamped before the conversion: a swatch far larger than the page stays defined.
    int bx0 = static_cast<int>(std::floor(std::max(minX, 0.0f)));
    int bx1 = static_cast<int>(std::ceil(std::min(maxX, float(W))));
    int by0 = static_cast<int>(std::floor(std::max(minY, 0.0f)));
    int by1 = static_cast<int>(std::ceil(std::min(maxY, float(H))));
    if (bx0 >= bx1 || by0 >= by1) return {};

    // Barycentric s (towards vertex 1) and t (towards vertex 2) over pixel space.
    const Linear S{(-(double)P0.x * e2y + (double)P0.y * e2x) / det, e2y / det, -e2x / det};
    const Linear T{(-(double)P0.y * e1x + (double)P0.x * e1y) / det, -e1y / det, e1x / det};
    auto attr = [&](float a0, float a1, float a2) {
        return Linear{a0 + S.c * (a1 - a0) + T.c * (a2 - a0), S.dx * (a1 - a0) + T.dx * (a2 - a0),
                      S.dy * (a1 - a0) + T.dy * (a2 - a0)};
    };
    const Linear U = attr(mesh.uv[0].x, mesh.uv[1].x, mesh.uv[2].x);
    const Linear V = attr(mesh.uv[0].y, mesh.uv[1].y, mesh.uv[2].y);
    const Linear PU = attr(mesh.uv1[0].x, mesh.uv1[1].x, mesh.uv1[2].x);
    const Linear PV = attr(mesh.uv1[0].y, mesh.uv1[1].y, mesh.uv1[2].y);

    const Prepared* main =
        material.HasProperty(ShaderProperty::MainTex) ? Prepare(material.Slot(ShaderProperty::MainTex).texture) : nullptr;
    const TextureSlot* tileSlot = material.HasProperty(ShaderProperty::TileTex) &&
                                          material.Slot(ShaderProperty::TileTex).texture &&
                                          !material.Slot(ShaderProperty::TileTex).texture->IsEmpty()
                                      ? &material.Slot(ShaderProperty::TileTex)
                                      : nullptr;
    const Image* tile = tileSlot ? tileSlot->texture.get() : nullptr;
    const Prepared* clip = material.HasProperty(ShaderProperty::ClippingMask)
                               ? Prepare(material.Slot(ShaderProperty::ClippingMask).texture)
                               : nullptr;
    const TextureSlot& clipSlot = material.Slot(ShaderProperty::ClippingMask);
    const Image* region = material.HasProperty(ShaderProperty::RegionTex)
                              ? material.Slot(ShaderProperty::RegionTex).texture.get()
                              : nullptr;
    if (region && region->IsEmpty()) region = nullptr;
    Rgba8 regionColor{};
    if (region) {
        // The line's own first touch (fourth UV set), not the shared material value.
        const Vec2 o = mesh.uv3[0];
        const int rx = std::clamp(static_cast<int>(std::floor(o.x * region->width())), 0, region->width() - 1);
        const int ry = std::clamp(static_cast<int>(std::floor(o.y * region->height())), 0, region->height() - 1);
        regionColor = region->At(rx, ry);
    }

    const Rgba8 tint8{static_cast<uint8_t>(to8(tint.r)), static_cast<uint8_t>(to8(tint.g)),
                      static_cast<uint8_t>(to8(tint.b)), 255};
    const bool perPixelColor = tileSlot || (main && !main->white);

    // Coverage read straight from a plane: the texture itself when its texels
    // land on pixels, or the resampled swatch of an axis-aligned draw.
    const uint8_t* dPlane = nullptr;
    int dStride = 0, dW = 0, dH = 0, dX0 = 0, dY0 = 0;
    const bool standardUv = mesh.uv[0] == Vec2(0, 0) && mesh.uv[1] == Vec2(0, 1) && mesh.uv[2] == Vec2(1, 0);
    if (main && !main->uniform && standardUv && std::fabs(e2y) < 1e-4 && std::fabs(e1x) < 1e-4 && e2x > 0 && e1y > 0) {
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-3; };
        if (near(e2x, main->w) && near(e1y, main->h) && near(P0.x, std::round(P0.x)) && near(P0.y, std::round(P0.y))) {
            const AlphaLevel& l = main->levels[0];
            dPlane = l.Texel(0, 0);
            dStride = l.stride;
            dW = l.w;
            dH = l.h;
            dX0 = static_cast<int>(std::lround(P0.x));
            dY0 = static_cast<int>(std::lround(P0.y));
        } else if (main->white && e2x <= 1024 && e1y <= 1024) {
            // Snapped to a quarter pixel: at most 1/8 pixel off, never seen at swatch sizes.
            double fx = std::floor(P0.x), fy = std::floor(P0.y);
            int qx = static_cast<int>(std::lround((P0.x - fx) * PHASES));
            int qy = static_cast<int>(std::lround((P0.y - fy) * PHASES));
            if (qx == PHASES) qx = 0, fx += 1;
            if (qy == PHASES) qy = 0, fy += 1;
            const SwatchPlane& plane = CachedPlane(*main, static_cast<float>(e2x), static_cast<float>(e1y), qx, qy);
            dPlane = plane.alpha.data();
            dStride = dW = plane.w;
            dH = plane.h;
            dX0 = static_cast<int>(fx);
            dY0 = static_cast<int>(fy);
        }
    }
    if (dPlane) {
        bx0 = std::max(0, dX0);
        bx1 = std::min(W, dX0 + dW);
        by0 = std::max(0, dY0);
        by1 = std::min(H, dY0 + dH);
        if (bx0 >= bx1 || by0 >= by1) return {};
    }
    // Minified swatches sample the level nearest their size.
    const AlphaLevel* level = nullptr;
    if (main && !main->uniform && !dPlane) {
        const double r = std::max(std::max(std::fabs(U.dx), std::fabs(U.dy)) * main->w,
                                  std::max(std::fabs(V.dx), std::fabs(V.dy)) * main->h);
        const int li = std::clamp(r >= 2 ? static_cast<int>(std::floor(std::log2(r))) : 0, 0,
                                  static_cast<int>(main->levels.size()) - 1);
        level = &main->levels[li];
    }

    if (dPlane && !clip && !region && !perPixelColor) {
        // Coverage straight from the plane and nothing to mask: the whole
        // swatch blends in one call.
        const PixelRect touched{bx0, by0, bx1 - bx0, by1 - by0};
        Rgba8* d = img->Row(by0) + bx0;
        const uint8_t* c = dPlane + static_cast<ptrdiff_t>(by0 - dY0) * dStride + (bx0 - dX0);
        switch (material.blend()) {
            case BlendMode::Alpha: simd::BlendOverConstRect(d, W, c, dStride, touched.w, touched.h, tint8, ta); break;
            case BlendMode::Additive: simd::BlendAddConstRect(d, W, c, dStride, touched.w, touched.h, tint8, ta); break;
            case BlendMode::Erase: simd::BlendEraseRect(d, W, c, dStride, touched.w, touched.h, ta); break;
        }
        img->MarkDirty(touched);
        return touched;
    }

    if (t_Coverage.size() < static_cast<size_t>(W)) t_Coverage.resize(W);
    if (perPixelColor && t_Colors.size() < static_cast<size_t>(W)) t_Colors.resize(W);
    if (clip && t_Mask.size() < static_cast<size_t>(W)) t_Mask.resize(W);
    uint8_t* cov = t_Coverage.data();
    Rgba8* col = t_Colors.data();

    int dx0 = W, dx1 = 0, dy0 = H, dy1 = 0;
    for (int y = by0; y < by1; ++y) {
        const double py = y + 0.5;
        int xs, xe;
        if (dPlane) {
            xs = bx0;
            xe = bx1;
        } else {
            double lo = -1e30, hi = 1e30;
            for (const Linear* f : {&S, &T}) {
                const double k = f->c + f->dy * py;
                if (f->dx > 1e-12) {
                    lo = std::max(lo, -k / f->dx);
                    hi = std::min(hi, (1.0 - k) / f->dx);
                } else if (f->dx < -1e-12) {
                    lo = std::max(lo, (1.0 - k) / f->dx);
                    hi = std::min(hi, -k / f->dx);
                } else if (!(k >= 0 && k < 1)) {
                    hi = lo;
                }
            }
            if (!(hi > lo)) continue;
            xs = std::max(bx0, static_cast<int>(std::ceil(std::max(lo, -1.0) - 0.5)));
            xe = std::min(bx1, static_cast<int>(std::ceil(std::min(hi, W + 1.0) - 0.5)));
        }
        const int n = xe - xs;
        if (n <= 0) continue;
        const double px = xs + 0.5;

        // Stage 1: coverage of the swatch picture.
        const uint8_t* rowCov = cov;
        if (!main) {
            std::memset(cov, 255, n);
        } else if (main->uniform) {
            if (main->uniformAlpha == 0) continue;
            std::memset(cov, main->uniformAlpha, n);
        } else if (dPlane) {
            rowCov = dPlane + static_cast<size_t>(y - dY0) * dStride + (xs - dX0);
        } else {
            const AlphaLevel& l = *level;
            int32_t fu = static_cast<int32_t>(std::lround((U.At(px, py) * l.w - 0.5) * 65536.0));
            int32_t fv = static_cast<int32_t>(std::lround((V.At(px, py) * l.h - 0.5) * 65536.0));
            const int32_t du = static_cast<int32_t>(std::lround(U.dx * l.w * 65536.0));
            const int32_t dv = static_cast<int32_t>(std::lround(V.dx * l.h * 65536.0));
            // Both ends inside the bordered level: every sample between is too.
            const int64_t lastU = fu + int64_t(du) * (n - 1), lastV = fv + int64_t(dv) * (n - 1);
            const int64_t maxU = (int64_t(l.w) << 16) - 1, maxV = (int64_t(l.h) << 16) - 1;
            if (std::min<int64_t>(fu, lastU) >= -65536 && std::max<int64_t>(fu, lastU) <= maxU &&
                std::min<int64_t>(fv, lastV) >= -65536 && std::max<int64_t>(fv, lastV) <= maxV) {
                const uint8_t* base = l.alpha.data() + l.stride + 1;
                const int stride = l.stride;
                for (int i = 0; i < n; ++i, fu += du, fv += dv) {
                    const uint8_t* q = base + (fv >> 16) * stride + (fu >> 16);
                    const int32_t ax = (fu >> 8) & 255, ay = (fv >> 8) & 255;
                    const int32_t top = q[0] * 256 + (q[1] - q[0]) * ax;
                    const int32_t bot = q[stride] * 256 + (q[stride + 1] - q[stride]) * ax;
                    cov[i] = static_cast<uint8_t>((top * 256 + (bot - top) * ay + 32768) >> 16);
                }
            } else {
                for (int i = 0; i < n; ++i, fu += du, fv += dv) cov[i] = Bilinear(l, fu, fv);
            }
        }

        // Masks sampled at page UV (constant along a row of the page).
        const bool pageUv = clip || region || tileSlot;
        const double pu = pageUv ? PU.At(px, py) : 0, pv = pageUv ? PV.At(px, py) : 0;
        if ((clip || region) && rowCov != cov) {
            std::memcpy(cov, rowCov, n);
            rowCov = cov;
        }
        if (clip) {
            const AlphaLevel& l = clip->levels[0];
            RepeatAxis ax;
            ax.Init((pu * clipSlot.scale.x + clipSlot.offset.x) * l.w, PU.dx * clipSlot.scale.x * l.w, l.w);
            const int ty = WrapIndex((pv * clipSlot.scale.y + clipSlot.offset.y) * l.h, l.h);
            const uint8_t* mrow = l.Texel(0, ty);
            uint8_t* mask = t_Mask.data();
            for (int i = 0; i < n; ++i, ax.Next()) mask[i] = mrow[ax.Texel()];
            simd::MultiplyCoverage(cov, mask, n);
        }
        if (region) {
            const int RW = region->width(), RH = region->height();
            const int ry = std::clamp(static_cast<int>(std::floor(pv * RH)), 0, RH - 1);
            const Rgba8* rrow = region->Row(ry);
            if (RW == W && std::fabs(PU.dx * RW - 1.0) < 1e-6) {
                // Region picture at page size: pixel x is region texel x.
                const int rx0 = std::clamp(static_cast<int>(std::floor(pu * RW)), 0, RW - 1);
                const int m = std::min(n, RW - rx0);
                simd::KeepWhereEqual(cov, rrow + rx0, regionColor, m);
                if (m < n) std::memset(cov + m, 0, n - m);
            } else {
                for (int i = 0; i < n; ++i) {
                    const int rx = std::clamp(static_cast<int>(std::floor((pu + PU.dx * i) * RW)), 0, RW - 1);
                    if (!(rrow[rx] == regionColor)) cov[i] = 0;
                }
            }
        }

        // Stage 2: colour and blend.
        Rgba8* drow = img->Row(y) + xs;
        if (perPixelColor) {
            if (tileSlot) {
                RepeatAxis ax;
                ax.Init((pu * tileSlot->scale.x + tileSlot->offset.x) * tile->width(),
                        PU.dx * tileSlot->scale.x * tile->width(), tile->width());
                const Rgba8* trow =
                    tile->Row(WrapIndex((pv * tileSlot->scale.y + tileSlot->offset.y) * tile->height(), tile->height()));
                for (int i = 0; i < n; ++i, ax.Next()) col[i] = trow[ax.Texel()];
                simd::CoverageTimesAlpha(cov, rowCov, col, n);
                simd::TintOpaque(col, n, tint8);
                rowCov = cov;
            } else {
                // Coloured swatch picture: nearest texel colour (its alpha is filtered above).
                const Image& src = *material.Slot(ShaderProperty::MainTex).texture;
                for (int i = 0; i < n; ++i) {
                    const double u = U.At(px + i, py), v = V.At(px + i, py);
                    const int tx = std::clamp(static_cast<int>(u * src.width()), 0, src.width() - 1);
                    const int tyy = std::clamp(static_cast<int>(v * src.height()), 0, src.height() - 1);
                    col[i] = src.At(tx, tyy);
                }
                simd::TintOpaque(col, n, tint8);
            }
            switch (material.blend()) {
                case BlendMode::Alpha: simd::BlendOverVar(drow, rowCov, col, n, ta); break;
                case BlendMode::Additive: simd::BlendAddVar(drow, rowCov, col, n, ta); break;
                case BlendMode::Erase: simd::BlendErase(drow, rowCov, n, ta); break;
            }
        } else {
            switch (material.blend()) {
                case BlendMode::Alpha: simd::BlendOverConst(drow, rowCov, n, tint8, ta); break;
                case BlendMode::Additive: simd::BlendAddConst(drow, rowCov, n, tint8, ta); break;
                case BlendMode::Erase: simd::BlendErase(drow, rowCov, n, ta); break;
            }
        }
        dx0 = std::min(dx0, xs);
        dx1 = std::max(dx1, xe);
        dy0 = std::min(dy0, y);
        dy1 = std::max(dy1, y + 1);
    }
    if (dx1 <= dx0 || dy1 <= dy0) return {};
    const PixelRect touched{dx0, dy0, dx1 - dx0, dy1 - dy0};
    img->MarkDirty(touched);
    return touched;
}

}  // namespace kivvo::SwatchRasterizer
