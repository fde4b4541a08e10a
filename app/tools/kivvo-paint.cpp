// kivvo-paint: paints strokes on a page without a window and writes the
// result, to see what a brush does.
//
//   kivvo-paint --page blank [--size WxH] | --page DIR/NAME
//               [--brush NAME] [--color R,G,B[,A]] [--scale S] [--spacing S]
//               --stroke "x,y x,y ..." [--stroke ...]
//               [--background R,G,B[,A]] [--out FILE.png] [--raw FILE] [--icon FILE.png]
//               [--bloom THRESHOLD,SOFT,INTENSITY[,ITERATIONS]] [--verbose]
//
// --page DIR/NAME opens a colouring page's packaged files DIR/NAME.outline.png,
// .regions.png (and .start.png, .rainbow.png when present). Stroke points are
// page pixels from the lower-left corner; a stroke of one point is a tap.
// --out writes the picture with its outline, --raw the picture in the raw
// format of saved pages, --icon the page's icon (1322 × 930 with the outline).
// --background is the canvas's clear colour (default white paper; the eraser
// paints it too): opaque, or 0,0,0,0 for a transparent canvas.
// A --color applies to the strokes after it (strokes before the first one
// take the first one). --bloom makes the --out picture glow as the neon
// board shows it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "painting/bloom/BloomEffect.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"

namespace fs = std::filesystem;
using namespace kivvo;

namespace {

// Parses the command line into one Options value, then replays its strokes through the same
// canvas, line and input components the engine uses, one frame at a time. main parses first, sets
// up the log, stepped clock, packaged folder and a temporary data folder, and only then calls Run.
// Run loads the brush and page, builds the scene objects, feeds the strokes and writes whichever
// outputs were asked for. The order matters: opening a packaged page repoints the shared assets
// folder, and the outputs are read from the canvas after the last stroke's frame. Bad arguments
// exit with 2, and a failed set-up, load or write exits with 1.
constexpr const char* USAGE =
    "usage: kivvo-paint --page blank [--size WxH] | --page DIR/NAME\n"
    "                   [--brush NAME] [--color R,G,B[,A]] [--scale S] [--spacing S]\n"
    "                   --stroke \"x,y x,y ...\" [--stroke ...]\n"
    "                   [--background R,G,B[,A]] [--out FILE.png] [--raw FILE] [--icon FILE.png]\n"
    "                   [--bloom THRESHOLD,SOFT,INTENSITY[,ITERATIONS]] [--verbose]\n";

// strokes and strokeColors run in parallel: ParseArgs pushes to both together, and Run indexes
// both with the same number. An empty string in out, raw or icon means that output is not wanted.
struct Options {
    std::string page;
    Int2 size = Constants::CANVAS_SIZE;
    std::string brush = "Standard";
    Color color = Color::Black();
    Color background = Color::White();
    float scale = 1.0f;
    // Stays empty unless --spacing is given, so that Run leaves the line's own spacing alone.
    std::optional<float> spacing;
    std::vector<std::vector<Vec2>> strokes;
    std::vector<std::optional<Color>> strokeColors;  // the --color given before each stroke
    std::optional<Color> lastColor;
    struct Bloom {
        float threshold, softThreshold, intensity;
        int iterations;
    };
    std::optional<Bloom> bloom;
    std::string out, raw, icon;
    bool verbose = false;
};

// Accepts the text only if strtof consumes all of it, so "1.5x" fails. Empty text needs its own
// test, because there the end pointer also rests on a terminator. The finite test turns away
// "inf", "nan" and overflowing numbers, which strtof itself accepts. out is written even on
// failure.
bool ParseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(out);
}

// Collects the parts in a local list, so out keeps its old value when the text is refused. An
// empty part, as in "1,,0", fails in ParseFloat. Three values get an alpha of 1.
bool ParseColor(const std::string& text, Color& out) {
    std::vector<float> v;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        float f;
        if (!ParseFloat(part, f) || f < 0 || f > 1) return false;
        v.push_back(f);
    }
    if (v.size() != 3 && v.size() != 4) return false;
    out = {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
    return true;
}

// Splits on white space first, then each piece at its first comma. "10, 20" is refused because the
// piece "10," has an empty y, and "1,2,3" because "2,3" is not one number. True means at least one
// point, which Run relies on when it takes front() and back(). On failure, out may hold the points
// read so far.
bool ParseStroke(const std::string& text, std::vector<Vec2>& out) {
    std::stringstream ss(text);
    std::string pair;
    while (ss >> pair) {
        auto comma = pair.find(',');
        float x, y;
        if (comma == std::string::npos || !ParseFloat(pair.substr(0, comma), x) || !ParseFloat(pair.substr(comma + 1), y))
            return false;
        out.push_back({x, y});
    }
    return !out.empty();
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances the loop's own index through the reference capture, so the value is not read
        // again as an option.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        // Options without a value must be handled above the value() call below, which would
        // otherwise swallow the next argument.
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        // Help shares the failure path: main prints the usage and exits with 2.
        if (a == "--help" || a == "-h") return false;
        if (!(v = value())) return false;
        if (a == "--page") {
            o.page = *v;
        } else if (a == "--size") {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // The fourth conversion is there to catch trailing text: "640x480" fills three fields
            // and passes, while "640x480px" fills four and is refused.
            if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w <= 0 || h <= 0 ||
                w > TextureUtil::MAX_TEXTURE_SIZE || h > TextureUtil::MAX_TEXTURE_SIZE) {
                std::fprintf(stderr, "--size wants WxH, each 1..%d\n", TextureUtil::MAX_TEXTURE_SIZE);
                return false;
            }
            o.size = {w, h};
        } else if (a == "--brush") {
            o.brush = *v;
        } else if (a == "--color") {
            Color c;
            if (!ParseColor(*v, c)) {
                std::fprintf(stderr, "--color wants R,G,B[,A] with each value 0..1\n");
                return false;
            }
            // Only the first --color becomes the fallback. With stroke A, color red, stroke B,
            // color blue, stroke C, stroke A has no colour stored and falls back to red, B stores
            // red and C stores blue.
            if (!o.lastColor) o.color = c;
            o.lastColor = c;
        } else if (a == "--background") {
            if (!ParseColor(*v, o.background)) {
                std::fprintf(stderr, "--background wants R,G,B[,A] with each value 0..1\n");
                return false;
            }
        } else if (a == "--scale" || a == "--spacing") {
            // The two options share one check. The conditional below evaluates emplace() only for
            // --spacing, so --scale does not make spacing look as if it had been given.
            float f;
            if (!ParseFloat(*v, f) || f <= 0) {
                std::fprintf(stderr, "%s wants a number above 0\n", a.c_str());
                return false;
            }
            (a == "--scale" ? o.scale : o.spacing.emplace()) = f;
        } else if (a == "--stroke") {
            std::vector<Vec2> points;
            if (!ParseStroke(*v, points)) {
                std::fprintf(stderr, "--stroke wants \"x,y x,y ...\"\n");
                return false;
            }
            o.strokes.push_back(std::move(points));
            o.strokeColors.push_back(o.lastColor);
        } else if (a == "--bloom") {
            std::vector<float> f;
            std::stringstream ss(*v);
            std::string part;
            while (std::getline(ss, part, ',')) {
                float x;
                // Clearing the list marks a bad or negative part: the loop then stops, and the
                // size check below refuses the empty list.
                if (!ParseFloat(part, x) || x < 0) f.clear();
                else f.push_back(x);
                if (f.empty()) break;
            }
            // Iterations arrive as a float, so the floor test makes sure the later conversion to
            // int loses nothing: 4 passes, 4.5 does not. Without a fourth value, 4 is used.
            if ((f.size() != 3 && f.size() != 4) || (f.size() == 4 && (f[3] < 1 || f[3] > 16 || f[3] != std::floor(f[3])))) {
                std::fprintf(stderr, "--bloom wants THRESHOLD,SOFT,INTENSITY[,ITERATIONS 1..16], none below 0\n");
                return false;
            }
            o.bloom = Options::Bloom{f[0], f[1], f[2], f.size() == 4 ? int(f[3]) : 4};
        } else if (a == "--out") {
            o.out = *v;
        } else if (a == "--raw") {
            o.raw = *v;
        } else if (a == "--icon") {
            o.icon = *v;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return false;
        }
    }
    // The page is the only required option. With no strokes, the outputs show the page as it
    // opened.
    if (o.page.empty()) {
        std::fprintf(stderr, "--page is needed\n");
        return false;
    }
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteFileAtomic(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The colouring page at DIR/NAME: its folder becomes the packaged folder.
std::shared_ptr<IPageConfig> OpenPackagedPage(const std::string& pageArg, RasterTexture& rainbow) {
    const fs::path p(pageArg);
    // A bare NAME has an empty parent path and is looked up in the current folder; "pages/cat"
    // splits into folder "pages" and name "cat".
    const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    const std::string name = p.filename().string();
    std::error_code ec;
    // Either file is enough to go on. The error_code overloads report an unreadable path as
    // missing instead of throwing.
    if (!fs::exists(dir / (name + ".outline.png"), ec) && !fs::exists(dir / (name + ".regions.png"), ec)) {
        std::fprintf(stderr, "no colouring page at %s (needs %s.outline.png or .regions.png)\n", pageArg.c_str(),
                     name.c_str());
        return nullptr;
    }
    Paths::InitAssetsFolder(fs::absolute(dir).string());
    // Without this file, rainbow stays as the caller passed it, and Run then leaves the line's
    // texture alone.
    if (fs::exists(dir / (name + ".rainbow.png"), ec)) rainbow = BrushLibrary::LoadTexture(dir / (name + ".rainbow.png"));
    return std::make_shared<FullPageConfig>(FullPageConfigPathInfo(PagePath(name, 0)));
}

// Returns the exit status: 0 only when the set-up worked and each requested output was written.
int Run(const Options& o) {
    // Brushes come from the game's packaged folder, before a colouring page
    // may point that folder at the page's own.
    std::shared_ptr<Brush> brush = BrushLibrary::Get(o.brush);
    if (!brush) {
        std::fprintf(stderr, "unknown brush %s (see assets/brushes/)\n", o.brush.c_str());
        return 1;
    }
    RasterTexture rainbow;
    std::shared_ptr<IPageConfig> page;
    // "blank" is a reserved word here and the only page that uses --size.
    if (o.page == "blank")
        page = std::make_shared<BlankPageConfig>(PagePath("kivvo-paint", 0), o.size.x, o.size.y);
    else
        page = OpenPackagedPage(o.page, rainbow);
    if (!page) return 1;

    // The page and colours are set in the callback, not on the returned pointer, because the check
    // right after this call already expects the page to be open.
    CanvasController* canvas = SceneObject::Create("Canvas")->AddConfigured<CanvasController>([&](CanvasController& c) {
        c._startPageConfig = page;
        c.ForceClearOnStart = true;
        c.DefaultBGColor = o.background;
    });
    if (!canvas->BackLayerController()) {
        std::fprintf(stderr, "the page could not be opened\n");
        return 1;
    }
    LineConfig* line = SceneObject::Create("LineConfig")->AddComponent<LineConfig>();
    line->Brush = brush;
    line->Color.SetColor(o.color);
    line->Scale = o.scale;
    if (o.spacing) line->Spacing = *o.spacing;
    if (rainbow) line->Texture = rainbow;
    InputController* input = SceneObject::Create("Input")->AddComponent<InputController>();
    input->Canvas = canvas;

    // Page pixels → world: the canvas stands at the origin, centred.
    const Vec2 half{canvas->Width() * 0.5f, canvas->Height() * 0.5f};
    App::RunFrame();
    for (size_t s = 0; s < o.strokes.size(); ++s) {
        const auto& stroke = o.strokes[s];
        // strokeColors is empty for strokes given before the first --color; those take o.color,
        // which is that first colour, or black if none was given.
        line->Color.SetColor(o.strokeColors[s].value_or(o.color));
        // One input event per frame, as a finger gives them.
        if (stroke.size() == 1) {
            // Subtracting half moves the origin from the lower-left corner to the centre: on an
            // 800 × 600 page, the point (0, 0) becomes (-400, -300).
            input->MakeSingleDot(line, 0, stroke[0] - half, false);
        } else {
            input->BeginLine(line, 0, stroke.front() - half, false);
            // Covers the inner points only, since the last one belongs to EndLine. Four points
            // give begin 0, continue 1 and 2, end 3; with two points the loop does not run.
            for (size_t i = 1; i + 1 < stroke.size(); ++i) {
                App::RunFrame();
                input->ContinueLine(0, stroke[i] - half, false);
            }
            App::RunFrame();
            input->EndLine(0, stroke.back() - half);
        }
        // Gives the stroke's last event its own frame before the next stroke begins or the picture
        // is read.
        App::RunFrame();
    }

    bool ok = true;
    // A reference to the layer's own image, without the outline; --raw and --icon both start from
    // it, so neither shows the bloom.
    const Image& picture = canvas->BackLayerController()->RenderTexture().image;
    if (!o.out.empty()) {
        auto result = canvas->ExportResultImage();
        if (result && o.bloom) {
            BloomEffect* bloom = SceneObject::Create("Bloom")->AddComponent<BloomEffect>();
            bloom->threshold = o.bloom->threshold;
            bloom->softThreshold = o.bloom->softThreshold;
            bloom->intensity = o.bloom->intensity;
            bloom->iterations = o.bloom->iterations;
            // The effect writes to a separate image, so its source stays whole until the result is
            // moved over it.
            Image glowing;
            bloom->OnRenderImage(*result, glowing);
            *result = std::move(glowing);
        }
        auto png = result ? Png::Encode(*result, Png::Compression::Default) : std::nullopt;
        ok = png && WriteBytes(o.out, *png) && ok;
    }
    // The write stands before "&& ok" so that it still runs after an earlier output failed, while
    // the earlier failure is kept.
    if (!o.raw.empty()) ok = WriteBytes(o.raw, TextureUtil::EncodeRaw(picture)) && ok;
    if (!o.icon.empty()) {
        auto icon = SavePicture::Composite(std::make_shared<const Image>(picture), canvas->OutlineTexture,
                                           Constants::ICON_SIZE)
                        .Make();
        auto png = TextureUtil::Encode(icon, Config::SaveIconFormat);
        ok = png && WriteBytes(o.icon, *png) && ok;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    Log::SetConsoleEnabled(o.verbose);
    // Time moves in fixed steps of 1/60 second instead of following the real clock, so the result
    // does not depend on how fast the machine runs.
    Time::UseSteppedClock(1.0f / 60.0f);
    Paths::InitAssetsFolder();
    // Nothing of the run is kept: the data folder is a temporary one.
    char pattern[] = "/tmp/kivvo-paint-XXXXXX";
    // mkdtemp fills in the X's in place and returns the same buffer, so pattern must be a writable
    // array that lives as long as dataDir is used.
    const char* dataDir = mkdtemp(pattern);
    if (!dataDir || !Paths::InitDataFolder(dataDir)) {
        std::fprintf(stderr, "cannot make a temporary data folder\n");
        return 1;
    }
    int rc = Run(o);
    // Pending file writes are finished and the scene is torn down before the folder is deleted, so
    // that nothing still writes into it.
    FileWriter::Shared().Drain();
    World::Reset();
    std::error_code ec;
    // A failed clean-up neither throws nor changes the exit status.
    fs::remove_all(dataDir, ec);
    return rc;
}
