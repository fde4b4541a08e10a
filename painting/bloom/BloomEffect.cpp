// Bloom of a CPU picture, recomputed where the picture changed.
//
// Which pixels to compute. A change of source pixels R reaches, level by
// level, the pixels of each down-sampled level whose box reads R (forward),
// then on the way up every finer pixel that reads a changed coarser one; the
// destination pixels rewritten (O) are those reached at the top. To compute O
// exactly, each level is computed over the pixels O reads through the up
// passes and the pixels the next level's box reads (backward). All of it is
// computed again from the current source, so a partial frame gives the same
// pixels as a whole one. Ranges are per axis; rectangles are their products.
#include "painting/bloom/BloomEffect.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/render/ImageRenderer.h"

namespace kivvo {

namespace {

struct Range {
    int a0 = 0, a1 = 0;
    Range Union(Range o) const { return {std::min(a0, o.a0), std::max(a1, o.a1)}; }
};

Range Apply(void (*step)(int&, int&, int), Range r, int n) {
    step(r.a0, r.a1, n);
    return r;
}

PixelRect RectOf(Range x, Range y) { return {x.a0, y.a0, x.a1 - x.a0, y.a1 - y.a0}; }

// Level ranges of one axis for a change `changed` of a source of size `n`
// with level sizes `sizes[0..levels)`: `need[k]` is what level k computes,
// `up[k]` the part of it the up pass rewrites; answers the destination range.
Range Plan(Range changed, int n, const int* sizes, int levels, Range* need, Range* up) {
    Range fwd[BloomEffect::TEXTURE_SLOTS];
    fwd[0] = Apply(BloomReach::DownForward, changed, n);
    for (int k = 1; k < levels; ++k) fwd[k] = Apply(BloomReach::DownForward, fwd[k - 1], sizes[k - 1]);
    Range reached = fwd[levels - 1];
    for (int k = levels - 2; k >= 0; --k) reached = fwd[k].Union(Apply(BloomReach::UpForward, reached, sizes[k]));
    const Range out = changed.Union(Apply(BloomReach::UpForward, reached, n));

    up[0] = Apply(BloomReach::UpBack, out, sizes[0]);
    for (int k = 1; k < levels; ++k) up[k] = Apply(BloomReach::UpBack, up[k - 1], sizes[k]);
    need[levels - 1] = up[levels - 1];
    for (int k = levels - 2; k >= 0; --k) need[k] = up[k].Union(Apply(BloomReach::DownBack, need[k + 1], sizes[k]));
    return out;
}

}  // namespace

float BloomEffect::GammaToLinearSpace(float value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

BloomEffect* BloomEffect::AddTo(ImageRenderer& display) {
    SceneObject* object = display.gameObject();
    if (!object) return nullptr;
    BloomEffect* bloom = object->AddComponent<BloomEffect>();
    bloom->source = display.source;
    Handle<BloomEffect> self(bloom);
    std::function<Image*()> plain = display.source;
    display.source = [self, plain]() -> Image* {
        BloomEffect* b = self.Get();
        if (b && b->isActiveAndEnabled()) return &b->m_Destination;
        return plain ? plain() : nullptr;
    };
    return bloom;
}

void BloomEffect::OnEnable() { m_DestinationValid = false; }

void BloomEffect::OnDisable() {
    // The display goes back to the plain picture, which it must send whole.
    if (Image* src = source ? source() : nullptr) src->MarkDirty({0, 0, src->width(), src->height()});
    m_DestinationValid = false;
}

void BloomEffect::LateUpdate() {
    Image* src = source ? source() : nullptr;
    if (!src || src->IsEmpty()) return;
    PixelRect changed = src->TakeDirty();
    const Settings now = CurrentSettings();
    if (!m_DestinationValid || !(now == m_Made) || src != m_MadeFrom || m_Destination.width() != src->width() ||
        m_Destination.height() != src->height())
        changed = {0, 0, src->width(), src->height()};
    if (changed.IsEmpty()) {
        m_Stats = {};
        return;
    }
    OnRenderImage(*src, m_Destination, changed);
    m_DestinationValid = true;
    m_Made = now;
    m_MadeFrom = src;
}

BloomTexture* BloomEffect::GetTemporary(int width, int height, const PixelRect& rect) {
    const size_t need = size_t(rect.w) * size_t(rect.h) * 3;
    // The smallest released texture that holds it without growing, else the largest.
    auto best = m_Free.end();
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it) {
        const size_t cap = (*it)->texels.capacity();
        if (best == m_Free.end()) {
            best = it;
            continue;
        }
        const size_t bestCap = (*best)->texels.capacity();
        if ((cap >= need && (bestCap < need || cap < bestCap)) || (bestCap < need && cap > bestCap)) best = it;
    }
    BloomTexture* t;
    if (best != m_Free.end()) {
        t = *best;
        m_Free.erase(best);
    } else {
        m_Pool.push_back(std::make_unique<BloomTexture>());
        t = m_Pool.back().get();
    }
    t->width = width;
    t->height = height;
    t->rect = rect;
    t->texels.resize(need);
    ++m_InUse;
    return t;
}

void BloomEffect::ReleaseTemporary(BloomTexture* texture) {
    if (!texture) return;
    assert(m_InUse > 0);
    --m_InUse;
    m_Free.push_back(texture);
}

PixelRect BloomEffect::OnRenderImage(const Image& source, Image& destination, PixelRect changed) {
    m_Stats = {};
    const int W = source.width(), H = source.height();
    if (W <= 0 || H <= 0) return {};
    const PixelRect whole{0, 0, W, H};
    if (destination.width() != W || destination.height() != H) {
        destination.Resize(W, H);
        changed = whole;
    }
    changed = changed.Intersect(whole);
    if (changed.IsEmpty()) return {};

    // 1. The material, on first use.
    if (!m_Bloom) m_Bloom = std::make_unique<BloomMaterial>();
    const BloomShader& shader = bloomShader ? *bloomShader : BloomShader::Standard();
    BloomMaterial& bloom = *m_Bloom;
    // 2., 3. The soft threshold and the intensity.
    const float knee = threshold * softThreshold;
    bloom.SetVector("_Filter", {threshold, threshold - knee, 2 * knee, 0.25f / (knee + 0.00001f)});
    bloom.SetFloat("_Intensity", GammaToLinearSpace(intensity));

    // 4.–6. The level sizes: halved until the iterations are done or the
    // height would fall below 2 (the first level is always made).
    int widths[TEXTURE_SLOTS], heights[TEXTURE_SLOTS];
    int levels = 1;
    widths[0] = W / 2;
    heights[0] = H / 2;
    const int steps = std::clamp(iterations, 1, TEXTURE_SLOTS);
    for (int i = 1; i < steps; ++i) {
        const int w = widths[i - 1] / 2, h = heights[i - 1] / 2;
        if (h < 2 || w < 1) break;
        widths[i] = w;
        heights[i] = h;
        ++levels;
    }
    if (widths[0] < 1 || heights[0] < 1) {
        // Too small to make even one level: nothing glows.
        for (int y = changed.y; y < changed.y + changed.h; ++y)
            std::copy_n(source.Row(y) + changed.x, changed.w, destination.Row(y) + changed.x);
        destination.MarkDirty(changed);
        m_Stats.updated = changed;
        return changed;
    }

    Range needX[TEXTURE_SLOTS], needY[TEXTURE_SLOTS], upX[TEXTURE_SLOTS], upY[TEXTURE_SLOTS];
    const Range outX = Plan({changed.x, changed.x + changed.w}, W, widths, levels, needX, upX);
    const Range outY = Plan({changed.y, changed.y + changed.h}, H, heights, levels, needY, upY);
    const PixelRect out = RectOf(outX, outY);

    m_Stats.levels = levels;
    for (int k = 0; k < levels; ++k) {
        m_Stats.levelSize[k] = {widths[k], heights[k]};
        m_Stats.levelRect[k] = RectOf(needX[k], needY[k]);
    }

    // Big passes split their rows over the worker threads.
    simd::RowWorkers* pool = workers ? workers : &simd::RowWorkers::Shared();
    // 5. The first half-size level, thresholded.
    textures[0] = GetTemporary(widths[0], heights[0], RectOf(needX[0], needY[0]));
    shader.Prefilter(bloom, source, *textures[0], pool);
    ++m_Stats.draws[BoxDownPrefilterPass];
    BloomTexture* current = textures[0];
    // 6. Down-sampling.
    for (int i = 1; i < levels; ++i) {
        textures[i] = GetTemporary(widths[i], heights[i], RectOf(needX[i], needY[i]));
        shader.Down(*current, *textures[i], pool);
        ++m_Stats.draws[BoxDownPass];
        current = textures[i];
    }
    // 7. Up-sampling, each level adding the coarser one to itself.
    for (int i = levels - 2; i >= 0; --i) {
        BloomTexture* finer = textures[i];
        textures[i] = nullptr;
        shader.Up(*current, *finer, RectOf(upX[i], upY[i]), pool);
        ++m_Stats.draws[BoxUpPass];
        if (textures[i + 1] == current) textures[i + 1] = nullptr;
        ReleaseTemporary(current);
        current = finer;
    }
    // 8. Onto the destination.
    if (debug) {
        shader.Debug(bloom, *current, destination, out, pool);
        ++m_Stats.draws[DebugBloomPass];
    } else {
        bloom.SetTexture("_SourceTex", &source);
        shader.Apply(bloom, *current, destination, out, pool);
        ++m_Stats.draws[ApplyBloomPass];
    }
    // 9. The last temporary goes back too; no slot keeps a released texture.
    if (textures[0] == current) textures[0] = nullptr;
    ReleaseTemporary(current);
    m_Stats.updated = out;
    return out;
}

}  // namespace kivvo
