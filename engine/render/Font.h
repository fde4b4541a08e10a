// Fonts through SDL2_ttf. The game's font is in assets/fonts/; when it is
// missing a system font under /usr/share/fonts is used, and without any font
// text simply does not draw (logged once).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/math/Vec.h"
#include "engine/render/RichText.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace kivvo {

class Font {
public:
    ~Font();
    // The game font at `pixelSize` (clamped to 4..512), cached; null without a font.
    static std::shared_ptr<Font> Get(int pixelSize, bool bold = false);
    int pixelSize() const { return m_Size; }
    int lineHeight() const;
    // Size of `utf8` in pixels on one line.
    Vec2 Measure(const std::string& utf8) const;
    // White text with alpha on a transparent picture (tint it when drawing);
    // null for empty text. Lines are split at '\n'; wrapLength > 0 wraps.
    std::shared_ptr<Texture> RenderText(const std::string& utf8, int wrapLength = 0) const;

    // Coloured runs (see RichText) laid out as lines: split at '\n', wrapped at
    // spaces when wrapLength > 0 (a word longer than a line keeps a line of its
    // own), each line placed by `lineAlign` (0 left, 1 centre, 2 right). With
    // outlinePx > 0 every glyph gets a rim of that many pixels in
    // `outlineColor` that never covers a neighbouring glyph. The colours are in
    // the pixels (straight alpha, rows bottom-up); an empty image for no text.
    Image RenderRuns(const std::vector<TextRun>& runs, int wrapLength = 0, int lineAlign = 0, int outlinePx = 0,
                     Color outlineColor = Color::Black()) const;

    // Path of the font file in use (empty when none was found).
    static std::string ResolvePath(bool bold);

private:
    Font() = default;
    TTF_Font* OutlineFont(int outlinePx) const;

    TTF_Font* m_Font = nullptr;
    int m_Size = 0;
    std::string m_Path;
    mutable std::vector<std::pair<int, TTF_Font*>> m_Outlines;  // by rim width
};

}  // namespace kivvo
