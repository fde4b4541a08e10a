// Fonts through SDL2_ttf. The game's font is in assets/fonts/; when it is
// missing a system font under /usr/share/fonts is used, and without any font
// text simply does not draw (logged once).
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vec.h"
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

    // Path of the font file in use (empty when none was found).
    static std::string ResolvePath(bool bold);

private:
    Font() = default;
    TTF_Font* m_Font = nullptr;
    int m_Size = 0;
};

}  // namespace kivvo
