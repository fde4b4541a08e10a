// Fonts through SDL2_ttf.
#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/log/Log.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Errorf("Text cannot be drawn: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

std::map<std::pair<int, bool>, std::shared_ptr<Font>>& Cache() {
    static std::map<std::pair<int, bool>, std::shared_ptr<Font>> c;
    return c;
}

}  // namespace

Font::~Font() {
    if (m_Font && TTF_WasInit()) TTF_CloseFont(m_Font);
}

std::string Font::ResolvePath(bool bold) {
    namespace fs = std::filesystem;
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

std::shared_ptr<Font> Font::Get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(pixelSize, bold);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    if (EnsureTtf()) {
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
        } else {
            Log::Errorf("Font '{}' cannot be opened: {}", file, TTF_GetError());
        }
    }
    cache[key] = font;
    return font;
}

int Font::lineHeight() const { return m_Font ? TTF_FontLineSkip(m_Font) : 0; }

Vec2 Font::Measure(const std::string& utf8) const {
    int w = 0, h = 0;
    if (m_Font && !utf8.empty()) TTF_SizeUTF8(m_Font, utf8.c_str(), &w, &h);
    return {float(w), float(h)};
}

std::shared_ptr<Texture> Font::RenderText(const std::string& utf8, int wrapLength) const {
    if (!m_Font || utf8.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(m_Font, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapLength)));
    if (!s) {
        Log::Warningf("Text cannot be drawn: {}", TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        std::copy(src, src + size_t(rgba->w) * 4, reinterpret_cast<uint8_t*>(img.Row(rgba->h - 1 - y)));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return Texture::FromImage(img);
}

}  // namespace kivvo
