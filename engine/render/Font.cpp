// Fonts through SDL2_ttf.
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/log/Log.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

// The static initializer runs once, so a failed start is logged a single time and stays failed for
// the rest of the process.
bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Errorf("Text cannot be drawn: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

// Keyed by clamped pixel size and weight. Entries are not evicted, and a null entry records a font
// that could not be opened.
std::map<std::pair<int, bool>, std::shared_ptr<Font>>& Cache() {
    static std::map<std::pair<int, bool>, std::shared_ptr<Font>> c;
    return c;
}

}  // namespace

// Cached fonts are destroyed at static exit, possibly after SDL_ttf was shut down; closing a font
// then would use a library that is gone. Outline entries may be null when their font failed to
// open.
Font::~Font() {
    if (!TTF_WasInit()) return;
    if (m_Font) TTF_CloseFont(m_Font);
    for (auto& [px, f] : m_Outlines)
        if (f) TTF_CloseFont(f);
}

// Tries the engine's own asset, then known system fonts, then whatever the system font directory
// yields first. The weight matters only for the asset: the fallbacks are the same for bold and
// regular. Empty when nothing is found.
std::string Font::ResolvePath(bool bold) {
    namespace fs = std::filesystem;
    // The error_code overloads turn a missing or unreadable directory into "not found" instead of
    // an exception.
    std::error_code ec;
    fs::path own = Paths::Asset(bold ? "fonts/ComicNeue-Bold.otf" : "fonts/ComicNeue-Regular.otf");
    if (fs::is_regular_file(own, ec)) return own.string();
    for (const char* p : {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"})
        if (fs::is_regular_file(p, ec)) return p;
    // Any font at all.
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::end(it); it.increment(ec)) {
        auto ext = it->path().extension().string();
        if (ext == ".ttf" || ext == ".otf") return it->path().string();
    }
    return "";
}

// Returns the shared font for a size and weight, or null when text can't be drawn, so callers must
// check. Sizes are clamped before the lookup: requests for 2 and 4 share one entry.
std::shared_ptr<Font> Font::Get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(pixelSize, bold);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    if (EnsureTtf()) {
        // Both weights are resolved on the first call that gets here and kept, so the directory
        // scan is not repeated for each size.
        static std::string path[2] = {ResolvePath(false), ResolvePath(true)};
        const std::string& file = path[bold ? 1 : 0];
        if (file.empty()) {
            static bool told = false;
            if (!told) Log::Error("No font found in the assets or under /usr/share/fonts: text is not drawn");
            told = true;
        } else if (TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize)) {
            font.reset(new Font());
            font->m_Font = f;
            font->m_Size = pixelSize;
            font->m_Path = file;
        } else {
            Log::Errorf("Font '{}' cannot be opened: {}", file, TTF_GetError());
        }
    }
    // Failures are stored too, so a size that could not be opened is neither retried nor logged on
    // each call.
    cache[key] = font;
    return font;
}

int Font::lineHeight() const { return m_Font ? TTF_FontLineSkip(m_Font) : 0; }

Vec2 Font::Measure(const std::string& utf8) const {
    int w = 0, h = 0;
    if (m_Font && !utf8.empty()) TTF_SizeUTF8(m_Font, utf8.c_str(), &w, &h);
    return {float(w), float(h)};
}

// Renders in white so that the colour can be applied as a tint when the texture is drawn. Null for
// empty text or on failure.
std::shared_ptr<Texture> Font::RenderText(const std::string& utf8, int wrapLength) const {
    if (!m_Font || utf8.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(m_Font, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapLength)));
    if (!s) {
        Log::Warningf("Text cannot be drawn: {}", TTF_GetError());
        return nullptr;
    }
    // Fixes the byte order to R, G, B, A, which the raw row copy below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are addressed through the pitch, which may be larger than width * 4, and written in
        // reverse: the surface starts at the top, the image at the bottom.
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        std::copy(src, src + size_t(rgba->w) * 4, reinterpret_cast<uint8_t*>(img.Row(rgba->h - 1 - y)));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return Texture::FromImage(img);
}

// Opens a second handle on the same file because the outline is a setting of the TTF_Font; setting
// it on m_Font would change the fill glyphs and the measured widths. Failures are kept as null, so
// each outline size is tried once.
TTF_Font* Font::OutlineFont(int outlinePx) const {
    for (auto& [px, f] : m_Outlines)
        if (px == outlinePx) return f;
    TTF_Font* f = m_Path.empty() ? nullptr : TTF_OpenFont(m_Path.c_str(), m_Size);
    if (f) TTF_SetFontOutline(f, outlinePx);
    else Log::Warningf("Outlined text cannot be drawn: {}", TTF_GetError());
    m_Outlines.emplace_back(outlinePx, f);
    return f;
}

namespace {

// One piece of a laid-out line: text of one colour.
struct Piece {
    std::string text;
    Color color;
};
using Line = std::vector<Piece>;

std::string Plain(const Line& line) {
    std::string s;
    for (auto& p : line) s += p.text;
    return s;
}

int Width(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (!s.empty()) TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return w;
}

// Joins text to the previous piece when the colour matches. Empty text is dropped, so pieces are
// never empty and Layout may look at their last character.
void AddToLine(Line& line, std::string_view text, Color color) {
    if (text.empty()) return;
    if (!line.empty() && line.back().color == color) line.back().text.append(text);
    else line.push_back({std::string(text), color});
}

// Trailing spaces would count in the line's width and push centred or right-aligned text to the
// left. Pieces that become empty are removed, so a line of spaces ends up with no pieces.
void TrimTrailingSpaces(Line& line) {
    while (!line.empty()) {
        std::string& t = line.back().text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (!t.empty()) return;
        line.pop_back();
    }
}

// Splits the runs into lines at '\n' and, with a wrap length, at the last
// space that keeps a line inside it.
std::vector<Line> Layout(TTF_Font* font, const std::vector<TextRun>& runs, int wrapLength) {
    // Starts with one line, so lines.back() is valid even when there are no runs.
    std::vector<Line> lines(1);
    // Tokens: a word, a run of spaces, or a line break, each of one colour.
    for (const TextRun& run : runs) {
        std::string_view s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            // Each break opens a line, even straight after another: "a\n\nb" gives three lines,
            // the middle one empty.
            if (s[i] == '\n') {
                TrimTrailingSpaces(lines.back());
                lines.emplace_back();
                ++i;
                continue;
            }
            bool space = s[i] == ' ';
            size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
            std::string_view token = s.substr(i, j - i);
            i = j;
            Line& line = lines.back();
            if (space) {
                // Spaces at the start of a line are dropped, whether it begins the text or follows
                // a break or a wrap.
                if (!line.empty()) AddToLine(line, token, run.color);
                continue;
            }
            // An empty line takes the word whatever its width, so a word longer than the wrap
            // length overflows on its own line instead of leaving an empty one before it.
            if (wrapLength > 0 && !line.empty()) {
                std::string candidate = Plain(line);
                candidate.append(token);
                // A word that continues the previous token without a space
                // (a colour change inside a word) never starts a new line.
                bool afterSpace = !line.back().text.empty() && line.back().text.back() == ' ';
                if (afterSpace && Width(font, candidate) > wrapLength) {
                    TrimTrailingSpaces(line);
                    lines.emplace_back();
                }
            }
            // Asks for lines.back() again: after a wrap the word belongs to the new line, and
            // growing the vector may have invalidated `line`.
            AddToLine(lines.back(), token, run.color);
        }
    }
    TrimTrailingSpaces(lines.back());
    return lines;
}

// Straight-alpha "over" of a white glyph surface tinted with `color`, into a
// top-down RGBA picture. Most pixels land on empty ones and are written as
// they are; only rims under fills blend.
void Composite(const SDL_Surface* glyphs, Color color, int x0, int y0, std::vector<Rgba8>& dst, int w, int h) {
    auto q = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    const Rgba8 ink{q(color.r), q(color.g), q(color.b), q(color.a)};
    const auto* px = static_cast<const uint8_t*>(glyphs->pixels);
    // Clips the glyphs to the picture: with x0 = -3 the first three columns are skipped.
    int xBegin = std::max(0, -x0), xEnd = std::min(glyphs->w, w - x0);
    for (int y = std::max(0, -y0); y < std::min(glyphs->h, h - y0); ++y) {
        const uint8_t* src = px + size_t(y) * glyphs->pitch;
        Rgba8* row = &dst[size_t(y0 + y) * w + x0];
        for (int x = xBegin; x < xEnd; ++x) {
            // The glyphs are white, so only their alpha byte carries information.
            unsigned coverage = src[size_t(x) * 4 + 3];
            if (!coverage) continue;
            // Product of two bytes scaled back with rounding: 128 and 128 give (16384 + 127) / 255
            // = 64.
            unsigned sa = (coverage * ink.a + 127) / 255;
            Rgba8& d = row[x];
            if (d.a == 0 || sa == 255) {
                d = {ink.r, ink.g, ink.b, uint8_t(sa)};
                continue;
            }
            // fo can't be 0 here: the destination has some alpha and the ink is not fully opaque.
            // Dividing by it returns the mixed colour to straight alpha.
            float fs = sa / 255.0f, fd = d.a / 255.0f * (1 - fs), fo = fs + fd;
            d = {uint8_t((ink.r * fs + d.r * fd) / fo + 0.5f), uint8_t((ink.g * fs + d.g * fd) / fo + 0.5f),
                 uint8_t((ink.b * fs + d.b * fd) / fo + 0.5f), uint8_t(fo * 255 + 0.5f)};
        }
    }
}

// The caller owns the returned surface and must free it; null when rendering or conversion fails.
SDL_Surface* RenderWhite(TTF_Font* font, const std::string& text) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

}  // namespace

// Lays the runs out, sizes the picture from the widest line, then draws each line in two passes,
// rims and fills, into a top-down buffer. The image is empty without a font or when no line has
// any width.
Image Font::RenderRuns(const std::vector<TextRun>& runs, int wrapLength, int lineAlign, int outlinePx,
                       Color outlineColor) const {
    if (!m_Font) return {};
    outlinePx = std::clamp(outlinePx, 0, 64);
    TTF_Font* rim = outlinePx > 0 ? OutlineFont(outlinePx) : nullptr;
    // Without a rim font the text is still drawn, with no margin reserved for the outline.
    if (!rim) outlinePx = 0;
    // The rim takes room on both sides: wrapping at 200 with a 4-pixel outline lays out at 192.
    // The minimum of 1 matters because 0 would turn wrapping off.
    std::vector<Line> lines = Layout(m_Font, runs, wrapLength > 0 ? std::max(1, wrapLength - 2 * outlinePx) : 0);
    std::vector<int> widths;
    int maxWidth = 0;
    for (auto& line : lines) {
        widths.push_back(Width(m_Font, Plain(line)));
        maxWidth = std::max(maxWidth, widths.back());
    }
    if (maxWidth == 0) return {};
    int skip = TTF_FontLineSkip(m_Font), height = TTF_FontHeight(m_Font);
    int w = maxWidth + 2 * outlinePx;
    // The last line needs its full height, not the line skip: three lines with skip 20, height 18
    // and outline 2 give 40 + 18 + 4 = 62.
    int h = skip * int(lines.size() - 1) + height + 2 * outlinePx;
    std::vector<Rgba8> buf(size_t(w) * h);
    for (size_t li = 0; li < lines.size(); ++li) {
        // 1 centres, 2 aligns right, anything else left: a 60-pixel line in a width of 100 starts
        // at 20, 40 or 0.
        int lineX = lineAlign == 1 ? (maxWidth - widths[li]) / 2 : lineAlign == 2 ? maxWidth - widths[li] : 0;
        int y = int(li) * skip;
        // The rims of the whole line first, so no rim covers a neighbour's fill.
        for (int pass = rim ? 0 : 1; pass < 2; ++pass) {
            std::string before;
            for (const Piece& p : lines[li]) {
                // Measures all the text before the piece as one string, as the line's width was
                // measured, instead of adding up rounded piece widths.
                int x = lineX + Width(m_Font, before);
                before += p.text;
                // Skipped only after `before` has grown, so the spaces still move the next piece
                // along.
                if (p.text.find_first_not_of(' ') == std::string::npos) continue;
                SDL_Surface* glyphs = RenderWhite(pass == 0 ? rim : m_Font, p.text);
                if (!glyphs) continue;
                SDL_LockSurface(glyphs);
                // An outlined glyph surface is larger by outlinePx on each side, so the rim starts
                // at x, y and the fill is moved in by outlinePx to sit in its middle.
                if (pass == 0) Composite(glyphs, outlineColor, x, y, buf, w, h);
                else Composite(glyphs, p.color, x + outlinePx, y + outlinePx, buf, w, h);
                SDL_UnlockSurface(glyphs);
                SDL_FreeSurface(glyphs);
            }
        }
    }
    Image img(w, h);
    // The buffer is top-down and the image bottom-up, so the rows are reversed.
    for (int y = 0; y < h; ++y) std::copy_n(&buf[size_t(y) * w], w, img.Row(h - 1 - y));
    return img;
}

}  // namespace kivvo
