// Widgets that draw: the Graphic base, Image (a sprite or a flat colour) and
// Text. A graphic is drawn by its canvas and hit by the canvas's raycaster
// when raycastTarget is set.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/render/Sprite.h"

namespace kivvo {

class Canvas;
class RectTransform;

namespace ui {

struct DrawContext {
    SDL_Renderer* renderer = nullptr;
    float alpha = 1;          // canvas group alpha above the graphic
    float screenHeight = 0;   // flips UI world y (up) to renderer y (down)
    float canvasScale = 1;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplies the colour: set by selectable transitions.
    Color transitionTint = Color::White();
    // Multiplies alpha: a toggle's check mark uses it to show and hide.
    float alphaMultiplier = 1;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    Color EffectiveColor(float groupAlpha) const;

    virtual void DrawGraphic(const DrawContext& ctx) = 0;
    // Screen point inside the graphic's rectangle.
    virtual bool HitTest(Vec2 screen) const;

protected:
    void Awake() override;
    // Screen corners → renderer pixels (bottom-left, bottom-right, top-right, top-left).
    void PixelCorners(const DrawContext& ctx, Vec2 out[4]) const;
};

class Image : public Graphic {
public:
    Sprite sprite;
    bool preserveAspect = false;
    void DrawGraphic(const DrawContext& ctx) override;
    // Sets the rectangle to the sprite's pixel size (in canvas units).
    void SetNativeSize();
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text. With richText on, <color=#RRGGBB>…</color> tags colour the words
// they hold (engine/render/RichText.h); the rest has `color`. An outline
// width above 0 draws a rim of that many canvas units around every glyph.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 48;        // canvas units
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool richText = true;
    float outlineWidth = 0;   // canvas units
    Color outlineColor = Color::Black();
    void DrawGraphic(const DrawContext& ctx) override;

    // The text as drawn: without the tags richText reads.
    std::string DisplayedText() const;

private:
    std::shared_ptr<Texture> m_Cached;
    std::string m_CachedText;
    int m_CachedPixels = 0;
    int m_CachedWrap = 0;
    bool m_CachedBold = false;
    // Coloured (rich or outlined) texts bake their colours into the pixels.
    bool m_CachedBaked = false;
    Color m_CachedColor;
    Color m_CachedOutlineColor;
    int m_CachedOutline = 0;
    int m_CachedAlign = 0;
};

}  // namespace ui
}  // namespace kivvo
