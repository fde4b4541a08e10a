// Graphic, Image and Text.
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/render/Draw.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/Renderable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kivvo::ui {

// Draws images and text as quads and tests whether a screen point hits them. Both DrawGraphic
// methods combine the colours with EffectiveColor, place corners through the object's
// RectTransform and flip y for SDL using the context's screen height. Image draws its sprite
// directly, while Text keeps a rendered texture between frames and renders it again when the
// inputs it compares have changed.
RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void Graphic::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

// The alphas multiply: colour 0.8, tint 0.5, multiplier 1 and group 0.5 give 0.2.
Color Graphic::EffectiveColor(float groupAlpha) const {
    return {color.r * transitionTint.r, color.g * transitionTint.g, color.b * transitionTint.b,
            color.a * transitionTint.a * alphaMultiplier * groupAlpha};
}

bool Graphic::HitTest(Vec2 screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

// Swaps corners 1 and 3, which reverses the direction around the rectangle, and flips y. The
// caller must have checked that a RectTransform exists.
void Graphic::PixelCorners(const DrawContext& ctx, Vec2 out[4]) const {
    Vec2 w[4];
    rectTransform()->GetWorldCorners(w);
    const int order[4] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i) out[i] = {w[order[i]].x, ctx.screenHeight - w[order[i]].y};
}

void Image::DrawGraphic(const DrawContext& ctx) {
    Color c = EffectiveColor(ctx.alpha);
    if (c.a <= 0 || !rectTransform()) return;
    Vec2 px[4];
    if (preserveAspect && sprite.IsValid()) {
        Rect r = rectTransform()->rect();
        float sa = sprite.rect.width / sprite.rect.height;
        Rect fit = r;
        // A rectangle wider than the sprite's shape keeps its height and is narrowed around its
        // centre: a square sprite in 200 x 100 becomes 100 x 100. The tiny minimum avoids dividing
        // by a zero height.
        if (r.width / std::max(r.height, 1e-6f) > sa) fit.width = r.height * sa, fit.x = r.center().x - fit.width / 2;
        else fit.height = r.width / sa, fit.y = r.center().y - fit.height / 2;
        // The fit is made in local space, so the object's rotation and scale still apply to the
        // corners.
        Affine2 m = LocalToWorldMatrix(*gameObject());
        Vec2 local[4] = {{fit.xMin(), fit.yMin()}, {fit.xMax(), fit.yMin()}, {fit.xMax(), fit.yMax()}, {fit.xMin(), fit.yMax()}};
        for (int i = 0; i < 4; ++i) {
            Vec2 w = m.Apply(local[i]);
            px[i] = {w.x, ctx.screenHeight - w.y};
        }
    } else {
        PixelCorners(ctx, px);
    }
    if (!sprite.IsValid()) {
        Draw::Quad(ctx.renderer, nullptr, px, {0, 0}, {1, 1}, c);
        return;
    }
    SDL_Texture* tex = sprite.texture->sdl();
    if (!tex) return;
    float tw = float(sprite.texture->width()), th = float(sprite.texture->height());
    // Turns the sprite's pixel rectangle into texture fractions: 64 pixels starting at 32 in a
    // 128-wide texture run from 0.25 to 0.75.
    Draw::Quad(ctx.renderer, tex, px, {sprite.rect.x / tw, sprite.rect.y / th},
               {(sprite.rect.x + sprite.rect.width) / tw, (sprite.rect.y + sprite.rect.height) / th}, c);
}

void Image::SetNativeSize() {
    if (sprite.IsValid() && rectTransform()) rectTransform()->SetSize({sprite.rect.width, sprite.rect.height});
}

std::string Text::DisplayedText() const { return richText ? RichText::StripTags(text) : text; }

void Text::DrawGraphic(const DrawContext& ctx) {
    Color c = EffectiveColor(ctx.alpha);
    RectTransform* rt = rectTransform();
    if (c.a <= 0 || !rt || text.empty()) return;
    // Glyphs are rendered at their final size on screen so they need no stretching. Only the
    // vertical scale is used, and its sign is dropped.
    float scale = std::fabs(gameObject()->lossyScale().y);
    if (scale <= 0) return;
    Rect r = rt->rect();
    // Font size 24 at scale 1.5 gives 36 pixels. The limits bound the texture size for extreme
    // scales.
    int pixels = std::clamp(int(std::lround(fontSize * scale)), 4, 512);
    int wrapPx = wrap ? std::max(0, int(r.width * scale)) : 0;
    // A thin outline keeps at least one pixel: 0.3 at scale 1 would otherwise round to 0.
    int outlinePx = outlineWidth > 0 ? std::max(1, int(std::lround(outlineWidth * scale))) : 0;
    // Outlines and tags bring colours of their own, which one tint at drawing time cannot give, so
    // they are rendered into the pixels.
    bool baked = outlinePx > 0 || (richText && RichText::HasTags(text));
    int align = int(alignment) % 3;
    // Alpha is left at 1 so that a fade does not force a new texture; the real alpha is applied
    // through `c`.
    Color base{color.r, color.g, color.b, 1};
    bool stale = !m_Cached || m_CachedText != text || m_CachedPixels != pixels || m_CachedWrap != wrapPx ||
                 m_CachedBold != bold || m_CachedBaked != baked || m_CachedAlign != align;
    // Colours matter to the cache just for baked text. Plain text is white in the texture and can
    // change colour without rendering again.
    if (baked)
        stale = stale || !(m_CachedColor == base) || !(m_CachedOutlineColor == outlineColor) ||
                m_CachedOutline != outlinePx;
    if (stale) {
        auto font = Font::Get(pixels, bold);
        // An empty m_Cached counts as stale, so a missing font or empty image is tried again at
        // the next draw.
        if (!font) m_Cached = nullptr;
        else if (!baked) {
            // White glyphs tinted when drawn; lines placed by the alignment.
            ::kivvo::Image img = font->RenderRuns({{text, Color::White()}}, wrapPx, align);
            m_Cached = img.width() > 0 ? Texture::FromImage(img) : nullptr;
        } else {
            auto runs = richText ? RichText::Parse(text, base) : std::vector<TextRun>{{text, base}};
            ::kivvo::Image img = font->RenderRuns(runs, wrapPx, align, outlinePx, outlineColor);
            m_Cached = img.width() > 0 ? Texture::FromImage(img) : nullptr;
        }
        m_CachedText = text;
        m_CachedPixels = pixels;
        m_CachedWrap = wrapPx;
        m_CachedBold = bold;
        m_CachedBaked = baked;
        m_CachedColor = base;
        m_CachedOutlineColor = outlineColor;
        m_CachedOutline = outlinePx;
        m_CachedAlign = align;
    }
    // Baked pixels already hold their colours: only the tint and alpha apply.
    if (baked) c = {transitionTint.r, transitionTint.g, transitionTint.b, c.a};
    if (!m_Cached) return;
    SDL_Texture* tex = m_Cached->sdl();
    if (!tex) return;
    // Back to local units, because the matrix below applies the scale again: 300 pixels at scale
    // 1.5 are 200 units.
    float w = m_Cached->width() / scale, h = m_Cached->height() / scale;
    // Alignment is a 3 x 3 grid counted by rows from the top: 5 gives column 2, row 1, which is
    // right and middle.
    int col = int(alignment) % 3, row = int(alignment) / 3;
    float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w / 2 : r.xMax() - w;
    float y = row == 0 ? r.yMax() - h : row == 1 ? r.center().y - h / 2 : r.yMin();
    Affine2 m = LocalToWorldMatrix(*gameObject());
    Vec2 local[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    Vec2 px[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.Apply(local[i]);
        // Whole-pixel corners keep the glyph pixels lined up with the screen's, which avoids blur.
        px[i] = {std::round(p.x), std::round(ctx.screenHeight - p.y)};
    }
    Draw::Quad(ctx.renderer, tex, px, {0, 0}, {1, 1}, c);
}

}  // namespace kivvo::ui
