// kivvo-preview: pictures of the packaged animated content, made without a
// window on the software renderer.
//
//   kivvo-preview --skeleton NAME --animation ANIM --time T --out FILE.png
//   kivvo-preview --skeleton NAME --sheet FILE.png      every animation at a few times
//   kivvo-preview --pages-sheet FILE.png                the colouring pages side by side
//   kivvo-preview --particles NAME --sheet FILE.png     an effect following a stroke, over time
//
// NAME is a file under assets/skeletons/ without ".json", or a path to a .json
// file. --skins a,b,c picks the skins to combine (default: all, in file order).
// --scale S sets pixels per skeleton unit (default 1 for one pose, fitted for sheets).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/app/Random.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/PngIo.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "engine/storage/Paths.h"

namespace fs = std::filesystem;
using namespace kivvo;

namespace {

// Drawn at this many times the output size and box-filtered down: the software
// renderer samples textures without filtering, so rotated parts would look rough.
constexpr int SUPERSAMPLE = 2;
// Colour parts run from 0 to 1 and are multiplied by 255 where they are handed to SDL.
const Color BACKGROUND{0.96f, 0.95f, 0.99f, 1};
const Color INK{0x2B / 255.0f, 0x23 / 255.0f, 0x40 / 255.0f, 1};

// Empty strings mean "not given", and main picks the pictures to make by which of them are filled.
struct Options {
    std::string skeleton, animation, out, sheet, pagesSheet, skins, particles;
    float time = 0;
    // 0 stands for "not set": the skeleton renderers then use their own default, so "--scale 0" is
    // the same as leaving it out.
    float scale = 0;
    bool help = false;
};

// Stops at the first bad argument with a message. Help is only recorded, so main can tell it from
// an error and exit with 0.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                return false;
            }
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--skeleton") { if (!value(o.skeleton)) return false; }
        else if (a == "--animation") { if (!value(o.animation)) return false; }
        else if (a == "--out") { if (!value(o.out)) return false; }
        else if (a == "--sheet") { if (!value(o.sheet)) return false; }
        else if (a == "--pages-sheet") { if (!value(o.pagesSheet)) return false; }
        else if (a == "--skins") { if (!value(o.skins)) return false; }
        else if (a == "--particles") { if (!value(o.particles)) return false; }
        else if (a == "--time" || a == "--scale") {
            if (!value(v)) return false;
            char* end = nullptr;
            float f = std::strtof(v.c_str(), &end);
            // The first test catches text with no number at all, the second trailing characters as
            // in "2x". The finite test is needed for NaN, which would pass "f < 0".
            if (end == v.c_str() || *end != '\0' || !std::isfinite(f) || f < 0) {
                std::fprintf(stderr, "%s: \"%s\" is not a number >= 0\n", a.c_str(), v.c_str());
                return false;
            }
            (a == "--time" ? o.time : o.scale) = f;
        } else if (a == "--help" || a == "-h") o.help = true;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

// Drops empty pieces, so "a,,b" gives a and b. Empty text gives an empty list, which MakeSkeleton
// reads as "all skins".
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    // start may equal the size, after a trailing comma or for empty text. That last round finds an
    // empty piece, adds nothing and moves start past the end, which ends the loop.
    while (start <= s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Opens a headless output of the given size (in output pixels) at the supersampled size.
bool OpenOutput(int width, int height) {
    RendererOptions ro;
    ro.width = width * SUPERSAMPLE;
    ro.height = height * SUPERSAMPLE;
    ro.headless = true;
    if (!Renderer::Open(ro)) return false;
    SDL_Renderer* r = Renderer::sdl();
    // Fills the whole output with the opaque background; everything else is drawn over it.
    SDL_SetRenderDrawColor(r, Uint8(BACKGROUND.r * 255), Uint8(BACKGROUND.g * 255), Uint8(BACKGROUND.b * 255), 255);
    SDL_RenderClear(r);
    return true;
}

// Reads the output back, box-filters it down and writes the PNG.
bool SaveOutput(const std::string& path) {
    Image big;
    if (!Renderer::ReadPixels(big)) return false;
    // Divides without a remainder, because OpenOutput made both sides multiples of SUPERSAMPLE.
    Image small(big.width() / SUPERSAMPLE, big.height() / SUPERSAMPLE);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            // Sums are ints because four channel values can reach 1020, too much for a Uint8. The
            // average is cut off, not rounded: 255, 255, 0 and 0 give 510 / 4 = 127.
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < SUPERSAMPLE; ++dy)
                for (int dx = 0; dx < SUPERSAMPLE; ++dx) {
                    const Rgba8& p = big.At(x * SUPERSAMPLE + dx, y * SUPERSAMPLE + dy);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    sum[3] += p.a;
                }
            int n = SUPERSAMPLE * SUPERSAMPLE;
            small.At(x, y) = {Uint8(sum[0] / n), Uint8(sum[1] / n), Uint8(sum[2] / n), Uint8(sum[3] / n)};
        }
    if (!detail::WritePngFile(path, small)) return false;
    std::printf("wrote %s (%d x %d)\n", path.c_str(), small.width(), small.height());
    return true;
}

// Text at output pixel (x, y) from the top-left; nothing when no font is found.
void Label(const std::string& text, float x, float y, int size, Color color = INK) {
    // The font is requested at the enlarged size, so the text texture is already in supersampled
    // pixels. That is why only the position is multiplied below and not the width and height.
    auto font = Font::Get(size * SUPERSAMPLE, true);
    if (!font) return;
    auto tex = font->RenderText(text);
    if (!tex || !tex->sdl()) return;
    // Tints the text by multiplying the texture's colours; the alpha of color is not used.
    SDL_SetTextureColorMod(tex->sdl(), Uint8(color.r * 255), Uint8(color.g * 255), Uint8(color.b * 255));
    SDL_FRect dst{x * SUPERSAMPLE, y * SUPERSAMPLE, float(tex->width()), float(tex->height())};
    SDL_RenderCopyF(Renderer::sdl(), tex->sdl(), nullptr, &dst);
}

void FillRect(float x, float y, float w, float h, Color c) {
    // Blending must be on for the translucent row bands to mix with the background. The mode and
    // colour stay set on the renderer afterwards.
    SDL_SetRenderDrawBlendMode(Renderer::sdl(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(Renderer::sdl(), Uint8(c.r * 255), Uint8(c.g * 255), Uint8(c.b * 255), Uint8(c.a * 255));
    SDL_FRect rect{x * SUPERSAMPLE, y * SUPERSAMPLE, w * SUPERSAMPLE, h * SUPERSAMPLE};
    SDL_RenderFillRectF(Renderer::sdl(), &rect);
}

std::shared_ptr<const SkeletonData> LoadSkeleton(const std::string& name) {
    // A name ending in ".json" is taken as a path as it stands; "cat" becomes the asset
    // "skeletons/cat.json". The length test keeps a bare ".json" from counting as a path.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") return SkeletonData::Load(name);
    return SkeletonData::LoadAsset("skeletons/" + name + ".json");
}

// Merges the wanted skins into one new skin, since the skeleton is given a single skin. Unknown
// names are logged and skipped. The skeleton comes back in its set-up pose with world transforms
// computed, ready for LayoutBounds to measure.
Skeleton MakeSkeleton(const std::shared_ptr<const SkeletonData>& data, const std::string& skins) {
    Skeleton sk(data);
    std::vector<std::string> names = Split(skins);
    if (names.empty())
        for (const auto& s : data->skins()) names.push_back(s->name());
    auto combined = std::make_shared<Skin>("preview");
    for (const std::string& n : names) {
        if (auto s = data->FindSkin(n)) combined->AddSkin(*s);
        else Log::Warningf("kivvo-preview: no skin \"{}\"", n);
    }
    sk.SetSkin(combined);
    sk.SetToSetupPose();
    sk.UpdateWorldTransform();
    return sk;
}

// Starts from the set-up pose each time, because the sheet reuses one skeleton for all its cells
// and an animation may leave some bones untouched. World transforms come last, as they are derived
// from the pose. A null anim gives the plain set-up pose.
void Pose(Skeleton& sk, const Animation* anim, float time) {
    sk.SetToSetupPose();
    if (anim) anim->Apply(sk, time);
    sk.UpdateWorldTransform();
}

// Bounds of the skeleton's area: as authored, else the set-up pose's.
Rect LayoutBounds(const SkeletonData& data, const Skeleton& setup) {
    Rect b = data.bounds();
    if (b.width > 0 && b.height > 0) return b;
    b = ComputeSkeletonBounds(setup);
    // With nothing to measure, a 200 × 200 area is used, from -100 to 100 across and from 0 to 200
    // upwards.
    return b.width > 0 ? b : Rect{-100, 0, 200, 200};
}

// Draws the posed skeleton so that `bounds` (skeleton units) fills the output
// rectangle (ox, oy, scale) given in output pixels from the top-left.
void DrawSkeleton(SkeletonRenderer& renderer, const Skeleton& sk, const Rect& bounds, float ox, float oy, float scale) {
    float s = scale * SUPERSAMPLE;
    // Skeleton y points up and pixel y down, hence -s. The offsets put the left edge at ox and the
    // top edge at oy: with bounds.x = -100, scale 1 and ox = 16, the x offset is (16 + 100) * 2 =
    // 232, so x = -100 lands on -200 + 232 = 32, which is output pixel 16.
    Affine2 toPixels{s, 0, 0, -s, (ox - bounds.x * scale) * SUPERSAMPLE, (oy + bounds.yMax() * scale) * SUPERSAMPLE};
    renderer.Draw(Renderer::sdl(), sk, toPixels);
}

int RenderOne(const Options& o) {
    auto data = LoadSkeleton(o.skeleton);
    if (!data) return 1;
    Skeleton sk = MakeSkeleton(data, o.skins);
    Rect bounds = LayoutBounds(*data, sk);
    // Stays null when no animation is named, and the set-up pose is drawn.
    const Animation* anim = nullptr;
    if (!o.animation.empty()) {
        anim = data->FindAnimation(o.animation);
        if (!anim) {
            Log::Errorf("kivvo-preview: skeleton '{}' has no animation \"{}\"", data->name(), o.animation);
            return 1;
        }
    }
    float scale = o.scale > 0 ? o.scale : 1.0f;
    const float margin = 16;
    // Rounds up so that no fraction of a pixel is cut off. Bounds of 200 × 200 at scale 1 give a
    // 232 × 232 picture.
    int w = int(std::ceil(bounds.width * scale + 2 * margin)), h = int(std::ceil(bounds.height * scale + 2 * margin));
    if (!OpenOutput(w, h)) return 1;
    // The bounds were taken before posing, so the frame has the same size and position for any
    // animation and time, and pictures of one skeleton line up.
    Pose(sk, anim, o.time);
    SkeletonRenderer renderer;
    DrawSkeleton(renderer, sk, bounds, margin, margin, scale);
    return SaveOutput(o.out) ? 0 : 1;
}

int RenderSheet(const Options& o) {
    auto data = LoadSkeleton(o.skeleton);
    if (!data) return 1;
    if (data->animations().empty()) {
        Log::Errorf("kivvo-preview: skeleton '{}' has no animations", data->name());
        return 1;
    }
    Skeleton sk = MakeSkeleton(data, o.skins);
    Rect bounds = LayoutBounds(*data, sk);
    const float cellH = 160, label = 250, pad = 8, titleH = 34;
    // The smaller ratio makes the skeleton fit a cell of 200 × 160. Bounds of 400 × 200 give
    // min(0.8, 0.5) = 0.5, so it is drawn 200 × 100.
    float scale = o.scale > 0 ? o.scale : std::min(cellH / bounds.height, 200 / bounds.width);
    float cellW = std::ceil(bounds.width * scale);
    const int columns = 6;  // at 0, 1/5 … 5/5 of the duration
    const auto& anims = data->animations();
    // With cells 200 wide this is 250 + 6 * 208 + 8 = 1506 pixels; two animations make the sheet
    // 34 + 2 * 168 + 8 = 378 high.
    int w = int(label + columns * (cellW + pad) + pad);
    int h = int(titleH + anims.size() * (cellH + pad) + pad);
    if (!OpenOutput(w, h)) return 1;
    Label(data->name() + ": " + std::to_string(anims.size()) + " animations at 0, 1/5 ... 5/5 of their length", pad,
          6, 18);
    SkeletonRenderer renderer;
    for (size_t row = 0; row < anims.size(); ++row) {
        const Animation& a = anims[row];
        float y = titleH + row * (cellH + pad);
        // The band starts half a pad above the row and is one pad taller than the cell, so
        // neighbouring bands meet without a gap.
        FillRect(0, y - pad / 2, float(w), cellH + pad, row % 2 ? Color{1, 1, 1, 0.55f} : Color{0.9f, 0.88f, 0.97f, 0.6f});
        char dur[32];
        std::snprintf(dur, sizeof dur, "%.2f s", a.duration);
        Label(a.name, pad, y + cellH / 2 - 22, 14);
        // Names only the first event of the animation; the key holds an index into the skeleton's
        // event list.
        Label(std::string(dur) + (a.events.empty() ? "" : ", event " + data->events()[a.events[0].event].name), pad,
              y + cellH / 2, 12, Color{0.35f, 0.3f, 0.5f, 1});
        for (int c = 0; c < columns; ++c) {
            // Dividing by columns - 1 puts the last column exactly at the end: 1.5 seconds gives
            // 0, 0.3, 0.6 and so on to 1.5.
            float t = a.duration * c / (columns - 1);
            Pose(sk, &a, t);
            // Centres the figure vertically: one drawn 100 high in a cell of 160 starts 30 below
            // the row's top.
            DrawSkeleton(renderer, sk, bounds, label + c * (cellW + pad), y + (cellH - bounds.height * scale) / 2, scale);
        }
    }
    return SaveOutput(o.sheet) ? 0 : 1;
}

int RenderPagesSheet(const Options& o) {
    fs::path folder = Paths::Asset("pages");
    std::vector<fs::path> outlines;
    std::error_code ec;
    // A missing folder leaves the list empty and is reported below. A read error while walking
    // ends the loop and keeps the pages found until then.
    if (fs::is_directory(folder, ec))
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::string n = it->path().filename().string();
            // 12 is the length of ".outline.png". Asking for more than that keeps out a file with
            // nothing before the ending.
            if (n.size() > 12 && n.substr(n.size() - 12) == ".outline.png") outlines.push_back(it->path());
        }
    // Directory order is unspecified, so sorting keeps the sheet's order the same from run to run.
    std::sort(outlines.begin(), outlines.end());
    if (outlines.empty()) {
        Log::Errorf("kivvo-preview: no colouring pages (*.outline.png) under {}", folder.string());
        return 1;
    }
    const int columns = 4;
    const float cell = 300, pad = 12, labelH = 26;
    // Rounds up so that a part-filled last row still gets space: 9 pages give (9 + 3) / 4 = 3
    // rows.
    int rows = int((outlines.size() + columns - 1) / columns);
    int w = int(columns * (cell + pad) + pad), h = int(rows * (cell + labelH + pad) + pad);
    if (!OpenOutput(w, h)) return 1;
    for (size_t i = 0; i < outlines.size(); ++i) {
        // Integer remainder and quotient give column and row: page 5 lands in column 1 of row 1,
        // counted from 0.
        float x = pad + (i % columns) * (cell + pad), y = pad + (i / columns) * (cell + labelH + pad);
        FillRect(x, y, cell, cell, Color::White());
        std::string base = outlines[i].string().substr(0, outlines[i].string().size() - 12);
        // The start picture (if any) under the outline, as the child first sees the page.
        for (const std::string& layer : {base + ".start.png", outlines[i].string()}) {
            if (!fs::exists(layer, ec)) continue;
            auto tex = Texture::Load(layer);
            if (!tex || !tex->sdl()) continue;
            // Fits the whole picture in the cell and keeps its proportions: 600 × 400 gets 0.5 and
            // becomes 300 × 200, with 50 pixels left free above and below.
            float s = std::min(cell / tex->width(), cell / tex->height());
            SDL_FRect dst{(x + (cell - tex->width() * s) / 2) * SUPERSAMPLE, (y + (cell - tex->height() * s) / 2) * SUPERSAMPLE,
                          tex->width() * s * SUPERSAMPLE, tex->height() * s * SUPERSAMPLE};
            // Without blending, the transparent parts of the outline would overwrite the start
            // picture and the white cell.
            SDL_SetTextureBlendMode(tex->sdl(), SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(Renderer::sdl(), tex->sdl(), nullptr, &dst);
        }
        Label(fs::path(base).filename().string(), x, y + cell + 2, 16);
    }
    return SaveOutput(o.pagesSheet) ? 0 : 1;
}

// The effect's emitter moves along a wavy stroke for a second (seeded, 60 steps
// a second); the sheet shows it at five moments, on light and on dark paper.
int RenderParticles(const Options& o) {
    Random::Seed(42);
    SceneObject* holder = SceneObject::Create("preview-effect");
    auto* emitter = holder->AddComponent<ParticleEmitter>();
    if (!emitter->LoadAsset("particles/" + o.particles + ".json")) return 1;
    const float cell = 260, pad = 10, titleH = 30;
    const int columns = 5;
    int w = int(columns * (cell + pad) + pad), h = int(titleH + 2 * (cell + pad) + pad);
    if (!OpenOutput(w, h)) return 1;
    Label("particles/" + o.particles + ".json at 0.2, 0.4 ... 1.0 s along a stroke", pad, 5, 16);
    for (int row = 0; row < 2; ++row) {
        // The same seed, a restarted emitter and t back at 0 let both rows run the same course, so
        // they differ only in the paper.
        Random::Seed(42);
        emitter->Hide();
        emitter->Show();
        float t = 0;
        for (int c = 0; c < columns; ++c) {
            float x0 = pad + c * (cell + pad), y0 = titleH + row * (cell + pad);
            FillRect(x0, y0, cell, cell, row == 0 ? Color{1, 1, 1, 1} : Color{0.14f, 0.11f, 0.24f, 1});
            // t carries on from one column to the next, so each cell adds 12 steps to the same
            // run. The small tolerance absorbs the rounding that builds up in t; without it, a sum
            // just short of 0.2 would let in a thirteenth step.
            for (; t < 0.2f * (c + 1) - 1e-4f; t += 1.0f / 60) {
                // Effect pixels, origin at the cell's centre: a wavy line left to right.
                float u = t / 1.0f;
                // The holder is moved before the step is simulated, so the emitter works from its
                // new place. Over the second, x goes from -90 to 90 while y swings within 40
                // either way.
                holder->localPosition = {-90 + 180 * u, 40 * std::sin(u * 9.0f), 0};
                emitter->Simulate(1.0f / 60);
            }
            float s = SUPERSAMPLE;
            // Puts the effect's origin at the centre of the cell, with y pointing up as for
            // skeletons.
            RenderContext ctx{Renderer::sdl(), Affine2{s, 0, 0, -s, (x0 + cell / 2) * s, (y0 + cell / 2) * s}, nullptr};
            emitter->Render(ctx);
        }
    }
    return SaveOutput(o.sheet) ? 0 : 1;
}

void Usage() {
    std::printf(
        "kivvo-preview --skeleton NAME --animation ANIM --time T --out FILE.png\n"
        "kivvo-preview --skeleton NAME --sheet FILE.png\n"
        "kivvo-preview --pages-sheet FILE.png\n"
        "kivvo-preview --particles NAME --sheet FILE.png\n"
        "  --skins a,b,c   skins to combine (default: all)\n"
        "  --scale S       output pixels per skeleton unit\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        Usage();
        return 2;
    }
    if (o.help) {
        Usage();
        return 0;
    }
    // The three kinds of output are independent and may be asked for in one run.
    bool one = !o.out.empty(), sheet = !o.sheet.empty(), pages = !o.pagesSheet.empty();
    if (!one && !sheet && !pages) {
        Usage();
        return 2;
    }
    if ((one || sheet) && o.skeleton.empty() && o.particles.empty()) {
        std::fprintf(stderr, "--out and --sheet need --skeleton NAME (or --particles NAME with --sheet)\n");
        return 2;
    }
    // Must be set before SDL starts its video part; the dummy driver needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Paths::InitAssetsFolder();
    int rc = 0;
    // Results are combined with |=, so a failed picture does not keep the others from being made
    // but still gives a non-zero exit status.
    if (pages) rc |= RenderPagesSheet(o);
    if (one) rc |= RenderOne(o);
    // With --sheet, --particles takes precedence over --skeleton when both are given.
    if (sheet && !o.particles.empty()) rc |= RenderParticles(o);
    else if (sheet) rc |= RenderSheet(o);
    Renderer::Close();
    return rc;
}
