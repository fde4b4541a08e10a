// kivvo-page-saves: saves one blank page through the canvas over and over,
// or checks what such saves left on disk. A kill harness runs the first and
// stops it with SIGKILL at random moments, then runs the second, which starts
// as the game does (interrupted saves cleaned up) and checks the files.
//
//   kivvo-page-saves --data-dir DIR --save [--count N]
//   kivvo-page-saves --data-dir DIR --check [--at-least N]
//
// Save N (counting on from what the folder already holds) fills the whole
// picture with one colour that encodes N; its icon is the same colour, so
// both files tell which save they came from. --check answers 0 when the
// picture is whole (exact size, one colour), the icon decodes and is one
// colour, the icon is not newer than the picture, and no temporary file is
// left; with --at-least N also both files must be there and hold save N or a
// later one (save N was whole before the kill); otherwise 1, with the reason
// on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Game.h"
#include "engine/app/App.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"
#include "painting/page/TextureUtil.h"

namespace fs = std::filesystem;
using namespace kivvo;

namespace {

constexpr const char* USAGE =
    "usage: kivvo-page-saves --data-dir DIR --save [--count N]\n"
    "       kivvo-page-saves --data-dir DIR --check [--at-least N]\n";

constexpr Int2 PAGE_SIZE = {1322, 930};

std::shared_ptr<BlankPageConfig> Page() {
    return std::make_shared<BlankPageConfig>(PagePath("BlankPages/1", 0), PAGE_SIZE.x, PAGE_SIZE.y);
}

Rgba8 Stamp(uint32_t n) { return {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), 255}; }
uint32_t StampOf(Rgba8 c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }

// The one colour of a picture, or none when it has more than one.
std::optional<Rgba8> OneColour(const Image& image) {
    if (image.IsEmpty()) return std::nullopt;
    const Rgba8 first = image.At(0, 0);
    const Rgba8* p = image.Data();
    const size_t count = static_cast<size_t>(image.width()) * image.height();
    for (size_t i = 0; i < count; ++i)
        if (std::memcmp(&p[i], &first, sizeof(Rgba8)) != 0) return std::nullopt;
    return first;
}

// What the folder holds: the picture's stamp (0 when there is no picture).
// Sets `error` when a file is torn.
uint32_t ReadStamps(uint32_t& iconStamp, std::string& error) {
    auto page = Page();
    iconStamp = 0;
    uint32_t pictureStamp = 0;
    const fs::path raw = page->UserChangesPath().FullPath(), icon = page->UserIconPath().FullPath();
    std::error_code ec;
    if (fs::exists(raw, ec)) {
        auto picture = TextureUtil::ReadRaw(raw, PAGE_SIZE);
        auto colour = picture ? OneColour(*picture) : std::nullopt;
        if (!colour) error = "torn picture " + raw.string();
        else pictureStamp = StampOf(*colour);
    }
    if (fs::exists(icon, ec)) {
        auto png = Png::DecodeFile(icon);
        auto colour = png ? OneColour(*png) : std::nullopt;
        if (!colour) error = "torn icon " + icon.string();
        else iconStamp = StampOf(*colour);
    }
    return pictureStamp;
}

int Save(long count) {
    uint32_t iconStamp = 0;
    std::string error;
    uint32_t n = ReadStamps(iconStamp, error);
    n = std::max(n, iconStamp);
    CanvasController* canvas = SceneObject::Create("Canvas")->AddConfigured<CanvasController>([&](CanvasController& c) {
        c._startPageConfig = Page();
        c.ForceClearOnStart = true;
    });
    if (!canvas->BackLayerController()) {
        std::fprintf(stderr, "kivvo-page-saves: the page could not be opened\n");
        return 1;
    }
    App::RunFrame();
    for (long i = 0; count < 0 || i < count; ++i) {
        ++n;
        canvas->BackLayerController()->RenderTexture().image.Fill(Stamp(n));
        bool ok = false;
        canvas->SaveChangesToDisk([&ok](bool saved) { ok = saved; });
        FileWriter::Shared().Drain();
        if (!ok) {
            std::fprintf(stderr, "kivvo-page-saves: save %u failed\n", n);
            return 1;
        }
        std::printf("saved %u\n", n);
        std::fflush(stdout);
    }
    return 0;
}

int Check(long atLeast) {
    // The next start: what the game does first with its data folder.
    RemoveInterruptedSaves();
    uint32_t iconStamp = 0;
    std::string error;
    const uint32_t pictureStamp = ReadStamps(iconStamp, error);
    size_t temporaries = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Paths::DataFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().find(".tmp-") != std::string::npos) ++temporaries;
    if (error.empty() && temporaries > 0) error = std::to_string(temporaries) + " temporary files left";
    // A save that was whole before the kill is never lost: neither file goes
    // missing or falls back behind it.
    if (error.empty() && atLeast > 0 && (pictureStamp < uint32_t(atLeast) || iconStamp < uint32_t(atLeast)))
        error = "older save lost: picture " + std::to_string(pictureStamp) + ", icon " + std::to_string(iconStamp) +
                ", save " + std::to_string(atLeast) + " was whole";
    if (error.empty() && iconStamp > pictureStamp)
        error = "new icon (save " + std::to_string(iconStamp) + ") over old picture (save " +
                std::to_string(pictureStamp) + ")";
    std::printf("picture %u icon %u temporaries %zu\n", pictureStamp, iconStamp, temporaries);
    if (!error.empty()) {
        std::fprintf(stderr, "kivvo-page-saves: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir, mode;
    long count = -1, atLeast = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (a == "--save" || a == "--check") {
            mode = a;
        } else if (a == "--at-least" && i + 1 < argc) {
            char* end = nullptr;
            atLeast = std::strtol(argv[++i], &end, 10);
            if (!end || *end || atLeast < 0) {
                std::fputs(USAGE, stderr);
                return 2;
            }
        } else if (a == "--count" && i + 1 < argc) {
            char* end = nullptr;
            count = std::strtol(argv[++i], &end, 10);
            if (!end || *end || count < 0) {
                std::fputs(USAGE, stderr);
                return 2;
            }
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (dataDir.empty() || mode.empty()) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    Log::SetConsoleEnabled(std::getenv("KIVVO_VERBOSE") != nullptr);
    if (!Paths::InitDataFolder(dataDir)) return 1;
    Paths::InitAssetsFolder();
    // As the game: the kill harness may make the saver die at one file step.
    if (const char* step = std::getenv("KIVVO_KILL_AT_FILE_STEP"); step && mode == "--save")
        SetKillAtFileStep(std::strtoll(step, nullptr, 10));
    const int rc = mode == "--save" ? Save(count) : Check(atLeast);
    FileWriter::Shared().Drain();
    World::Reset();
    return rc;
}
