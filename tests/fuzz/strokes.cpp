// Strokes files: any bytes are read or refused with a reason, never an end of
// the program. The first byte chooses whether the chunk checksums are set
// right before reading, so the events themselves are explored and not only
// the checksum test. A file that reads holds only lines that were begun and
// times that never go back, and replays on a small page of its size twice
// to the same picture without writing a file.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <zlib.h>

#include "engine/app/Time.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"
#include "painting/replay/StrokeReplay.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

namespace {

// Rewrites each chunk's checksum to match its payload, as far as the framing holds.
void FixChecksums(std::vector<uint8_t>& f) {
    size_t at = StrokeFile::MAGIC.size();
    while (at + 8 <= f.size()) {
        const uint32_t length = f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24;
        if (length > f.size() - at - 8) return;
        const uint32_t crc = ::crc32(0L, f.data() + at + 8, length);
        for (int i = 0; i < 4; ++i) f[at + 4 + i] = uint8_t(crc >> (8 * i));
        at += 8 + length;
    }
}

Image Replay(const StrokeLog& log, Int2 size) {
    auto page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/fuzz", 0), size.x, size.y);
    std::optional<ReplayBoard> board = MakeReplayBoard(page, log);
    FUZZ_CHECK(board.has_value(), "a board for a page of the log's size");
    StrokeReplay replay(log, board->canvas, board->input, board->line);
    replay.PlayAll();
    FUZZ_CHECK(replay.Finished(), "a replay runs to its end");
    Image out = board->canvas->BackLayerController()->RenderTexture().image;
    SceneObject::Destroy(board->object);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = fuzz::Setup();
    if (size < 1) return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1) FixChecksums(file);
    std::string error;
    std::optional<StrokeLog> log = StrokeFile::Parse(file, &error);
    if (!log) {
        FUZZ_CHECK(!error.empty(), "a refused file says why");
        return 0;
    }
    FUZZ_CHECK(!log->Sessions.empty() && !log->Sessions.front().FromSavedPicture, "a read file starts blank");
    for (const StrokeSession& s : log->Sessions) {
        std::map<int32_t, bool> open;
        int64_t last = 0;
        for (const StrokeEvent& e : s.Events) {
            FUZZ_CHECK(e.TimeMs >= last, "times never go back");
            last = e.TimeMs;
            if (e.Op == StrokeOp::Begin) open[e.LineId] = true;
            if (e.Op == StrokeOp::Move || e.Op == StrokeOp::End) FUZZ_CHECK(open.count(e.LineId), "lines were begun");
            if (e.Op == StrokeOp::End) open.erase(e.LineId);
            if (e.Op == StrokeOp::Config)
                FUZZ_CHECK(e.Config >= 0 && size_t(e.Config) < s.Configs.size(), "settings are held");
        }
    }
    // Replaying is the costly part: small pages and short files only.
    const Int2 page = log->Sessions.front().PageSize;
    if (page.x > 96 || page.y > 96 || log->EventCount() > 400) return 0;
    World::Reset();
    Time::UseSteppedClock(1.0f / 60.0f);
    const Image a = Replay(*log, page);
    const Image b = Replay(*log, page);
    FUZZ_CHECK(a.width() == b.width() && a.height() == b.height(), "both replays have the page's size");
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) FUZZ_CHECK(a.At(x, y) == b.At(x, y), "a replay is the same every time");
    std::error_code ec;
    FUZZ_CHECK(std::filesystem::is_empty(folder, ec), "a replay writes no file");
    return 0;
}
