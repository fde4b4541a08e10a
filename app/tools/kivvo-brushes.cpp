// kivvo-brushes: paints a sample sheet of every shipped brush without a
// window, one PNG per brush and page, to see what each brush looks like.
//
//   kivvo-brushes --out DIR [--page DIR/NAME] [--size WxH]
//
// Without --page the brushes draw on a blank 1322 × 930 page (white; black
// for the neon brush). With --page (a colouring page's packaged files, e.g.
// assets/pages/boat) every stroke starts inside an area, so the region test
// shows. Each sheet has waves in three sizes and colours, taps, and a fill.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"

using namespace kivvo;

namespace {

struct Options {
    std::filesystem::path out = ".";
    std::string page;  // DIR/NAME of a colouring page, or empty
    int width = 1322, height = 930;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--out") {
            const char* v = next();
            if (!v) return false;
            o.out = v;
        } else if (a == "--page") {
            const char* v = next();
            if (!v) return false;
            o.page = v;
        } else if (a == "--size") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0 ||
                o.width > 8192 || o.height > 8192)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// One sample sheet: a canvas at the origin, strokes in page pixels.
bool PaintSheet(const Options& o, const std::string& brushName, const std::filesystem::path& file) {
    World::Reset();
    std::shared_ptr<IPageConfig> page;
    if (o.page.empty()) {
        page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/sheet", 0), o.width, o.height);
    } else {
        const std::filesystem::path p(o.page);
        Paths::InitAssetsFolder(p.parent_path().parent_path().string());
        page = std::make_shared<PageConfig>(
            PageConfigPathInfo(PagePath((p.parent_path().filename() / p.filename()).string(), 0)));
    }
    const bool dark = brushName == "Neon";
    CanvasController* canvas = SceneObject::Create("Canvas")->AddConfigured<CanvasController>([&](CanvasController& c) {
        c._startPageConfig = page;
        c.DefaultBGColor = dark ? Color{0.04f, 0.03f, 0.1f, 1} : Color{1, 1, 1, 1};
    });
    if (!canvas->BackLayerController()) return false;
    SceneObject* io = SceneObject::Create("Input");
    LineConfig* line = io->AddComponent<LineConfig>();
    InputController* input = io->AddComponent<InputController>();
    input->Canvas = canvas;
    line->Brush = BrushLibrary::Get(brushName);
    if (!line->Brush) return false;

    const float W = float(canvas->Width()), H = float(canvas->Height());
    if (brushName == "Eraser") {
        // Something to erase: coloured bands as if painted before.
        Image& picture = canvas->BackLayerController()->RenderTexture().image;
        const Rgba8 bands[] = {{250, 200, 60, 255}, {90, 190, 240, 255}, {240, 110, 150, 255}};
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.At(x, y) = bands[(y / 60) % 3];
    }
    auto world = [&](float x, float y) { return Vec2{x - W / 2, y - H / 2}; };
    const Color colours[] = {{0.9f, 0.15f, 0.2f, 1}, {0.15f, 0.45f, 0.95f, 1}, {0.2f, 0.75f, 0.25f, 1}};
    const float scales[] = {0.6f, 1.0f, 2.0f};
    int id = 0;
    for (int k = 0; k < 3; ++k) {
        line->Color.SetColor(brushName == "Rainbow" || brushName == "Stamp"
                                 ? Color{1, 1, 1, 1}
                                 : colours[k]);
        line->Scale = scales[k];
        const float y0 = H * (0.25f + 0.25f * k);
        input->BeginLine(line, id, world(W * 0.06f, y0), false);
        for (float x = W * 0.06f; x <= W * 0.7f; x += 9) {
            input->ContinueLine(id, world(x, y0 + std::sin(x / W * 14) * H * 0.06f), false);
            Time::AdvanceFrame();
        }
        input->EndLine(id, world(W * 0.7f, y0 + std::sin(0.7f * 14) * H * 0.06f));
        ++id;
        input->MakeSingleDot(line, id++, world(W * (0.8f + 0.07f * k), y0), false);
    }
    std::optional<Image> picture = canvas->ExportResultImage();
    if (!picture) return false;
    std::optional<std::vector<uint8_t>> png = Png::Encode(*picture);
    if (!png) return false;
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png->data(), 1, png->size(), f) == png->size();
    std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: kivvo-brushes --out DIR [--page DIR/NAME] [--size WxH]\n");
        return 2;
    }
    Log::SetConsoleEnabled(true);
    Time::UseSteppedClock(1.0f / 60.0f);
    Random::Seed(2026);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "kivvo-brushes-data";
    Paths::InitDataFolder(data.string());
    Paths::InitAssetsFolder();
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    // Brushes load from the game's own assets, whichever page folder is used.
    const std::vector<std::string> names = BrushLibrary::Available();
    for (const std::string& n : names) BrushLibrary::Get(n);
    int failures = 0;
    const std::string suffix = o.page.empty() ? "blank" : std::filesystem::path(o.page).filename().string();
    for (const std::string& name : names) {
        const std::filesystem::path file = o.out / (name + "-" + suffix + ".png");
        if (PaintSheet(o, name, file)) {
            std::printf("%s\n", file.string().c_str());
        } else {
            std::fprintf(stderr, "%s: could not paint\n", name.c_str());
            ++failures;
        }
    }
    FileWriter::Shared().Drain();
    World::Reset();
    std::filesystem::remove_all(data, ec);
    return failures ? 1 : 0;
}
