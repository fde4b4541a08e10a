// Swatch rasteriser: span setup per row, coverage sampling, blend loops.
//
// A draw runs in two stages per row: the coverage of every pixel of the row's
// span (main texture alpha × clipping mask × region test) goes into a byte
// buffer, then one blend loop per blend mode mixes the colour into the target.
// The common cases have fast paths: a swatch whose texels land exactly on
// pixels reads its coverage straight from the prepared alpha plane; a
// uniform texture (the flood fill's) needs no sampling; a white texture needs
// only its alpha; groups of four opaque target pixels blend with SSE2.
#include "painting/raster/SwatchRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kivvo::SwatchRasterizer {
namespace {

// ------------------------------------------------------------ texture planes

// A texture prepared for sampling: its alpha with a one-texel border that
// repeats the edge (clamp-to-edge sampling without per-pixel clamps).
struct Prepared {
    std::weak_ptr<const Image> source;
    int w = 0, h = 0, stride = 0;
    std::vector<uint8_t> alpha;
    bool white = true;    // every texel's RGB is 255: the tint alone gives the colour
    bool uniform = true;  // every texel has the same alpha
    uint8_t uniformAlpha = 0;
};

std::unordered_map<const Image*, Prepared>& Planes() {
    static std::unordered_map<const Image*, Prepared> planes;
    return planes;
}

const Prepared* Prepare(const RasterTexture& tex) {
    if (!tex || tex->IsEmpty()) return nullptr;
    auto& planes = Planes();
    auto it = planes.find(tex.get());
    if (it != planes.end()) {
        if (auto alive = it->second.source.lock(); alive && alive.get() == tex.get()) return &it->second;
        planes.erase(it);  // an old picture's address came back: prepare anew
    }
    if (planes.size() > 64)
        std::erase_if(planes, [](const auto& kv) { return kv.second.source.expired(); });
    Prepared p;
    p.source = tex;
    p.w = tex->width();
    p.h = tex->height();
    p.stride = p.w + 2;
    p.alpha.resize(static_cast<size_t>(p.stride) * (p.h + 2));
    p.uniformAlpha = tex->At(0, 0).a;
    for (int y = -1; y <= p.h; ++y) {
        const Rgba8* src = tex->Row(std::clamp(y, 0, p.h - 1));
        uint8_t* dst = p.alpha.data() + static_cast<size_t>(y + 1) * p.stride;
        for (int x = -1; x <= p.w; ++x) {
            const Rgba8& c = src[std::clamp(x, 0, p.w - 1)];
            dst[x + 1] = c.a;
            if (c.a != p.uniformAlpha) p.uniform = false;
            if ((c.r & c.g & c.b) != 255 && c.a != 0) p.white = false;
        }
    }
    return &planes.emplace(tex.get(), std::move(p)).first->second;
}

// ------------------------------------------------------------ pixel helpers

inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline void OverPixel(Rgba8& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (d.a == 255) {
        uint32_t ia = 255 - a;
        d.r = static_cast<uint8_t>(Div255(d.r * ia + r * a));
        d.g = static_cast<uint8_t>(Div255(d.g * ia + g * a));
        d.b = static_cast<uint8_t>(Div255(d.b * ia + b * a));
        return;
    }
    // Straight alpha under a see-through pixel: weights of source and destination.
    uint32_t ws = a * 255, wd = d.a * (255 - a), sum = ws + wd, half = sum / 2;
    d.r = static_cast<uint8_t>((r * ws + d.r * wd + half) / sum);
    d.g = static_cast<uint8_t>((g * ws + d.g * wd + half) / sum);
    d.b = static_cast<uint8_t>((b * ws + d.b * wd + half) / sum);
    d.a = static_cast<uint8_t>(Div255(sum));
}

inline void AddPixel(Rgba8& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (d.a == 255) {
        d.r = static_cast<uint8_t>(std::min<uint32_t>(255, d.r + Div255(r * a)));
        d.g = static_cast<uint8_t>(std::min<uint32_t>(255, d.g + Div255(g * a)));
        d.b = static_cast<uint8_t>(std::min<uint32_t>(255, d.b + Div255(b * a)));
        return;
    }
    // Light added to a see-through pixel: sum the premultiplied colours.
    uint32_t sum = a * 255 + d.a * (255 - a);
    auto ch = [&](uint32_t dc, uint32_t sc) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, ((dc * d.a + sc * a) * 255 + sum / 2) / sum));
    };
    d.r = ch(d.r, r);
    d.g = ch(d.g, g);
    d.b = ch(d.b, b);
    d.a = static_cast<uint8_t>(Div255(sum));
}

inline void ErasePixel(Rgba8& d, uint32_t a) { d.a = static_cast<uint8_t>(Div255(d.a * (255 - a))); }

// ------------------------------------------------------------ blend loops

// One colour (r, g, b) at alpha cov × ta / 255 per pixel.
void BlendOverConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_set_epi16(255, src.b, src.g, src.r, 255, src.b, src.g, src.r);
    const __m128i ta16 = _mm_set1_epi16(static_cast<short>(ta));
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto div255 = [&](__m128i v) {
        v = _mm_add_epi16(v, c128);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        uint32_t m4;
        std::memcpy(&m4, cov + x, 4);
        if (m4 == 0) continue;
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dv, amask), amask)) != 0xFFFF) {
            for (int i = 0; i < 4; ++i) OverPixel(d[x + i], src.r, src.g, src.b, Div255(cov[x + i] * ta));
            continue;
        }
        __m128i m = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), ta16));
        __m128i mm = _mm_unpacklo_epi16(m, m);
        __m128i alo = _mm_unpacklo_epi32(mm, mm);
        __m128i ahi = _mm_unpackhi_epi32(mm, mm);
        __m128i dlo = _mm_unpacklo_epi8(dv, zero);
        __m128i dhi = _mm_unpackhi_epi8(dv, zero);
        dlo = div255(_mm_add_epi16(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo)), _mm_mullo_epi16(s16, alo)));
        dhi = div255(_mm_add_epi16(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi)), _mm_mullo_epi16(s16, ahi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(dlo, dhi));
    }
#endif
    for (; x < n; ++x)
        if (cov[x]) OverPixel(d[x], src.r, src.g, src.b, Div255(cov[x] * ta));
}

void BlendAddConst(Rgba8* d, const uint8_t* cov, int n, Rgba8 src, uint32_t ta) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_set_epi16(0, src.b, src.g, src.r, 0, src.b, src.g, src.r);
    const __m128i ta16 = _mm_set1_epi16(static_cast<short>(ta));
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto div255 = [&](__m128i v) {
        v = _mm_add_epi16(v, c128);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        uint32_t m4;
        std::memcpy(&m4, cov + x, 4);
        if (m4 == 0) continue;
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dv, amask), amask)) != 0xFFFF) {
            for (int i = 0; i < 4; ++i) AddPixel(d[x + i], src.r, src.g, src.b, Div255(cov[x + i] * ta));
            continue;
        }
        __m128i m = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), ta16));
        __m128i mm = _mm_unpacklo_epi16(m, m);
        __m128i alo = div255(_mm_mullo_epi16(s16, _mm_unpacklo_epi32(mm, mm)));
        __m128i ahi = div255(_mm_mullo_epi16(s16, _mm_unpackhi_epi32(mm, mm)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_adds_epu8(dv, _mm_packus_epi16(alo, ahi)));
    }
#endif
    for (; x < n; ++x)
        if (cov[x]) AddPixel(d[x], src.r, src.g, src.b, Div255(cov[x] * ta));
}

void BlendEraseConst(Rgba8* d, const uint8_t* cov, int n, uint32_t ta) {
    for (int x = 0; x < n; ++x)
        if (cov[x]) ErasePixel(d[x], Div255(cov[x] * ta));
}

// A colour per pixel (tile picture or coloured swatch picture), already tinted.
void BlendVar(BlendMode mode, Rgba8* d, const uint8_t* cov, const Rgba8* col, int n, uint32_t ta) {
    for (int x = 0; x < n; ++x) {
        if (!cov[x]) continue;
        uint32_t a = Div255(cov[x] * ta);
        switch (mode) {
            case BlendMode::Alpha: OverPixel(d[x], col[x].r, col[x].g, col[x].b, a); break;
            case BlendMode::Additive: AddPixel(d[x], col[x].r, col[x].g, col[x].b, a); break;
            case BlendMode::Erase: ErasePixel(d[x], a); break;
        }
    }
}

// ------------------------------------------------------------ sampling

// Fixed point 16.16 coordinate that repeats over `size` texels.
struct RepeatAxis {
    int64_t pos = 0, step = 0, period = 1;
    void Init(double start, double perPixel, int size) {
        period = static_cast<int64_t>(size) << 16;
        pos = static_cast<int64_t>(std::floor(start * 65536.0));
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
    int i = static_cast<int>(std::floor(coord)) % size;
    return i < 0 ? i + size : i;
}

thread_local std::vector<uint8_t> t_Coverage;
thread_local std::vector<Rgba8> t_Colors;

// Linear function of pixel centre (x + 0.5, y + 0.5).
struct Linear {
    double c = 0, dx = 0, dy = 0;
    double At(double px, double py) const { return c + dx * px + dy * py; }
};

}  // namespace

void ClearTextureCache() { Planes().clear(); }

PixelRect DrawMesh(const RasterTarget& target, const SwatchMesh& mesh, const Affine2& objectToWorld,
                   const Material& material) {
    Image* img = target.image;
    if (!img || img->IsEmpty()) return {};
    const int W = img->width(), H = img->height();

    // Triangle 0, 1, 2 spans the plane; vertex 4 closes the parallelogram.
    Vec2 P0 = objectToWorld.Apply(mesh.vertices[0].xy()) + target.worldToPixel;
    Vec2 P1 = objectToWorld.Apply(mesh.vertices[1].xy()) + target.worldToPixel;
    Vec2 P2 = objectToWorld.Apply(mesh.vertices[2].xy()) + target.worldToPixel;
    Vec2 P3 = P1 + P2 - P0;
    double e1x = P1.x - P0.x, e1y = P1.y - P0.y, e2x = P2.x - P0.x, e2y = P2.y - P0.y;
    double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) return {};

    // Barycentric s (towards vertex 1) and t (towards vertex 2) over pixel space.
    Linear S{(-(double)P0.x * e2y + (double)P0.y * e2x) / det, e2y / det, -e2x / det};
    Linear T{(-(double)P0.y * e1x + (double)P0.x * e1y) / det, -e1y / det, e1x / det};
    auto attr = [&](float a0, float a1, float a2) {
        return Linear{a0 + S.c * (a1 - a0) + T.c * (a2 - a0), S.dx * (a1 - a0) + T.dx * (a2 - a0),
                      S.dy * (a1 - a0) + T.dy * (a2 - a0)};
    };
    Linear U = attr(mesh.uv[0].x, mesh.uv[1].x, mesh.uv[2].x);
    Linear V = attr(mesh.uv[0].y, mesh.uv[1].y, mesh.uv[2].y);
    Linear PU = attr(mesh.uv1[0].x, mesh.uv1[1].x, mesh.uv1[2].x);
    Linear PV = attr(mesh.uv1[0].y, mesh.uv1[1].y, mesh.uv1[2].y);

    float minX = std::min({P0.x, P1.x, P2.x, P3.x}), maxX = std::max({P0.x, P1.x, P2.x, P3.x});
    float minY = std::min({P0.y, P1.y, P2.y, P3.y}), maxY = std::max({P0.y, P1.y, P2.y, P3.y});
    if (!(maxX > 0 && maxY > 0 && minX < W && minY < H)) return {};
    int bx0 = std::max(0, static_cast<int>(std::floor(minX)));
    int bx1 = std::min(W, static_cast<int>(std::ceil(maxX)));
    int by0 = std::max(0, static_cast<int>(std::floor(minY)));
    int by1 = std::min(H, static_cast<int>(std::ceil(maxY)));
    if (bx0 >= bx1 || by0 >= by1) return {};

    const Prepared* main = Prepare(material.HasProperty(ShaderProperty::MainTex)
                                       ? material.Slot(ShaderProperty::MainTex).texture
                                       : RasterTexture{});
    const RasterTexture tile = material.HasProperty(ShaderProperty::TileTex) ? material.Slot(ShaderProperty::TileTex).texture
                                                                       : RasterTexture{};
    const TextureSlot* tileSlot = tile ? &material.Slot(ShaderProperty::TileTex) : nullptr;
    const Prepared* clip = material.HasProperty(ShaderProperty::ClippingMask)
                               ? Prepare(material.Slot(ShaderProperty::ClippingMask).texture)
                               : nullptr;
    const TextureSlot& clipSlot = material.Slot(ShaderProperty::ClippingMask);
    const RasterTexture region = material.HasProperty(ShaderProperty::RegionTex)
                               ? material.Slot(ShaderProperty::RegionTex).texture
                               : RasterTexture{};
    Rgba8 regionColor{};
    if (region && !region->IsEmpty()) {
        // The line's own first touch (fourth UV set), not the shared material value.
        Vec2 o = mesh.uv3[0];
        int rx = std::clamp(static_cast<int>(std::floor(o.x * region->width())), 0, region->width() - 1);
        int ry = std::clamp(static_cast<int>(std::floor(o.y * region->height())), 0, region->height() - 1);
        regionColor = region->At(rx, ry);
    }
    const bool useRegion = region && !region->IsEmpty();

    const Color& tint = mesh.colors[0];
    auto to8 = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(std::isfinite(v) ? v : 0) * 255.0f)); };
    const uint32_t ta = to8(tint.a);
    if (ta == 0) return {};
    const Rgba8 tint8{static_cast<uint8_t>(to8(tint.r)), static_cast<uint8_t>(to8(tint.g)),
                      static_cast<uint8_t>(to8(tint.b)), 255};
    const bool perPixelColor = tileSlot || (main && !main->white);

    // Texels landing exactly on pixels: no filtering needed.
    bool direct = false;
    int dirX0 = 0, dirY0 = 0;
    if (main && !main->uniform && mesh.uv[0] == Vec2(0, 0) && mesh.uv[1] == Vec2(0, 1) && mesh.uv[2] == Vec2(1, 0)) {
        auto near = [](double a, double b) { return std::fabs(a - b) < 1e-3; };
        if (near(e2x, main->w) && near(e2y, 0) && near(e1x, 0) && near(e1y, main->h) &&
            near(P0.x, std::round(P0.x)) && near(P0.y, std::round(P0.y))) {
            direct = true;
            dirX0 = static_cast<int>(std::lround(P0.x));
            dirY0 = static_cast<int>(std::lround(P0.y));
        }
    }

    if (t_Coverage.size() < static_cast<size_t>(W)) t_Coverage.resize(W);
    if (perPixelColor && t_Colors.size() < static_cast<size_t>(W)) t_Colors.resize(W);
    uint8_t* cov = t_Coverage.data();
    Rgba8* col = t_Colors.data();

    int dx0 = W, dx1 = 0, dy0 = H, dy1 = 0;
    for (int y = by0; y < by1; ++y) {
        const double py = y + 0.5;
        int xs, xe;
        if (direct) {
            if (y < dirY0 || y >= dirY0 + main->h) continue;
            xs = std::max(bx0, dirX0);
            xe = std::min(bx1, dirX0 + main->w);
        } else {
            double lo = -1e30, hi = 1e30;
            for (const Linear* f : {&S, &T}) {
                double k = f->c + f->dy * py;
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
            xs = static_cast<int>(std::ceil(std::max(lo, -1.0) - 0.5));
            xe = static_cast<int>(std::ceil(std::min(hi, W + 1.0) - 0.5));
            xs = std::max(xs, bx0);
            xe = std::min(xe, bx1);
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
        } else if (direct) {
            rowCov = main->alpha.data() + static_cast<size_t>(y - dirY0 + 1) * main->stride + (xs - dirX0 + 1);
        } else {
            const double tu = U.At(px, py) * main->w - 0.5, tv = V.At(px, py) * main->h - 0.5;
            int32_t fu = static_cast<int32_t>(std::lround(tu * 65536.0));
            int32_t fv = static_cast<int32_t>(std::lround(tv * 65536.0));
            const int32_t du = static_cast<int32_t>(std::lround(U.dx * main->w * 65536.0));
            const int32_t dv = static_cast<int32_t>(std::lround(V.dx * main->h * 65536.0));
            const int32_t umin = -32768, umax = (main->w << 16) - 32768;
            const int32_t vmin = -32768, vmax = (main->h << 16) - 32768;
            const uint8_t* plane = main->alpha.data();
            const int stride = main->stride;
            for (int i = 0; i < n; ++i, fu += du, fv += dv) {
                int32_t cu = std::clamp(fu, umin, umax), cv = std::clamp(fv, vmin, vmax);
                int ix = (cu >> 16) + 1, iy = (cv >> 16) + 1;
                uint32_t ax = (cu >> 8) & 255, ay = (cv >> 8) & 255;
                const uint8_t* p = plane + iy * stride + ix;
                uint32_t top = p[0] * 256 + (p[1] - p[0]) * static_cast<int32_t>(ax);
                uint32_t bot = p[stride] * 256 + (p[stride + 1] - p[stride]) * static_cast<int32_t>(ax);
                cov[i] = static_cast<uint8_t>((top * 256 + (static_cast<int32_t>(bot) - static_cast<int32_t>(top)) *
                                                               static_cast<int32_t>(ay) + 32768) >> 16);
            }
        }

        // Masks sampled at page UV (constant along a row of the page).
        const double pu = PU.At(px, py), pv = PV.At(px, py);
        if (clip || useRegion) {
            if (rowCov != cov) {
                std::memcpy(cov, rowCov, n);
                rowCov = cov;
            }
        }
        if (clip) {
            RepeatAxis ax;
            ax.Init((pu * clipSlot.scale.x + clipSlot.offset.x) * clip->w, PU.dx * clipSlot.scale.x * clip->w, clip->w);
            int ty = WrapIndex((pv * clipSlot.scale.y + clipSlot.offset.y) * clip->h, clip->h);
            const uint8_t* mrow = clip->alpha.data() + static_cast<size_t>(ty + 1) * clip->stride + 1;
            for (int i = 0; i < n; ++i, ax.Next()) cov[i] = static_cast<uint8_t>(Div255(cov[i] * mrow[ax.Texel()]));
        }
        if (useRegion) {
            const int RW = region->width(), RH = region->height();
            int ry = std::clamp(static_cast<int>(std::floor(pv * RH)), 0, RH - 1);
            const Rgba8* rrow = region->Row(ry);
            uint32_t want;
            std::memcpy(&want, &regionColor, 4);
            if (RW == W && std::fabs(PU.dx * RW - 1.0) < 1e-6) {
                // Region picture at page size: pixel x is region texel x.
                int rx0 = std::clamp(static_cast<int>(std::floor(pu * RW)), 0, RW - 1);
                int m = std::min(n, RW - rx0);
                for (int i = 0; i < m; ++i) {
                    uint32_t got;
                    std::memcpy(&got, rrow + rx0 + i, 4);
                    if (got != want) cov[i] = 0;
                }
                if (m < n) std::memset(cov + m, 0, n - m);
            } else {
                for (int i = 0; i < n; ++i) {
                    int rx = std::clamp(static_cast<int>(std::floor((pu + PU.dx * i) * RW)), 0, RW - 1);
                    uint32_t got;
                    std::memcpy(&got, rrow + rx, 4);
                    if (got != want) cov[i] = 0;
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
                for (int i = 0; i < n; ++i, ax.Next()) {
                    const Rgba8& t = trow[ax.Texel()];
                    col[i] = {static_cast<uint8_t>(Div255(t.r * tint8.r)), static_cast<uint8_t>(Div255(t.g * tint8.g)),
                              static_cast<uint8_t>(Div255(t.b * tint8.b)), 255};
                    if (t.a != 255) cov[i] = static_cast<uint8_t>(Div255(rowCov[i] * t.a));
                    else cov[i] = rowCov[i];
                }
                rowCov = cov;
            } else {
                // Coloured swatch picture: nearest texel colour (its alpha is already filtered).
                const Image& src = *material.Slot(ShaderProperty::MainTex).texture;
                for (int i = 0; i < n; ++i) {
                    double u = U.At(px + i, py), v = V.At(px + i, py);
                    int tx = std::clamp(static_cast<int>(u * src.width()), 0, src.width() - 1);
                    int tyy = std::clamp(static_cast<int>(v * src.height()), 0, src.height() - 1);
                    const Rgba8& t = src.At(tx, tyy);
                    col[i] = {static_cast<uint8_t>(Div255(t.r * tint8.r)), static_cast<uint8_t>(Div255(t.g * tint8.g)),
                              static_cast<uint8_t>(Div255(t.b * tint8.b)), 255};
                }
            }
            BlendVar(material.blend(), drow, rowCov, col, n, ta);
        } else {
            switch (material.blend()) {
                case BlendMode::Alpha: BlendOverConst(drow, rowCov, n, tint8, ta); break;
                case BlendMode::Additive: BlendAddConst(drow, rowCov, n, tint8, ta); break;
                case BlendMode::Erase: BlendEraseConst(drow, rowCov, n, ta); break;
            }
        }
        dx0 = std::min(dx0, xs);
        dx1 = std::max(dx1, xe);
        dy0 = std::min(dy0, y);
        dy1 = std::max(dy1, y + 1);
    }
    if (dx1 <= dx0 || dy1 <= dy0) return {};
    PixelRect touched{dx0, dy0, dx1 - dx0, dy1 - dy0};
    img->MarkDirty(touched);
    return touched;
}

}  // namespace kivvo::SwatchRasterizer
