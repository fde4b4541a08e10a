// Keeps what is drawn on the canvas's page, for its strokes file: the input
// controller reports each line's points, the canvas its undo, redo and clear
// steps and each opening of the page. A save takes the whole file (what the
// page had plus one chunk of what came since). Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "painting/replay/StrokeLog.h"

namespace kivvo {

class LineConfig;

class StrokeRecorder {
public:
    // The page was opened: `existing` is its strokes file (none when there is
    // none), `fromSavedPicture` whether it opened with its saved picture. A
    // page opened blank starts a new file; a saved picture without a readable
    // file cannot be replayed, and nothing is recorded for it.
    void BeginSession(const std::optional<std::vector<uint8_t>>& existing, bool fromSavedPicture, Int2 pageSize,
                      Vec3 canvasPosition, Color background, int64_t nowMs);

    void Begin(const LineConfig* config, int32_t lineId, Int2 grid, int64_t nowMs, uint32_t seed);
    void Move(int32_t lineId, Int2 grid, int64_t nowMs);
    void End(int32_t lineId, Int2 grid, int64_t nowMs);
    void Dot(const LineConfig* config, Int2 grid, int64_t nowMs, uint32_t seed);
    // A step of the canvas's history (Undo, Redo, Clear, ForceClear).
    void Step(StrokeOp op, int64_t nowMs);

    // Whether the page's strokes can be replayed (a file is worth writing).
    bool IsRecording() const { return m_Recording; }
    // The whole file with what was recorded since the last call appended;
    // empty when the page cannot be replayed (an empty file is unreadable,
    // so a stale one cannot show another picture's drawing).
    std::vector<uint8_t> TakeFileBytes();
    // Bytes recorded but not yet taken (tests, size checks).
    size_t PendingEvents() const { return m_PendingEvents; }

private:
    void Add(StrokeEvent e, int64_t nowMs);
    // Emits a Config event when `config` differs from the last one; stops
    // recording when its brush or picture cannot be named.
    void NoteConfig(const LineConfig* config, int64_t nowMs);
    void StopRecording();

    bool m_Recording = false;
    bool m_FromSavedPicture = false;
    std::vector<uint8_t> m_File;
    StrokeEncoder m_Encoder;
    int64_t m_OriginMs = 0;
    size_t m_PendingEvents = 0;
    // The settings last written, and the objects they were read from (the
    // names are looked up again only when these change).
    std::optional<StrokeConfig> m_Config;
    const void* m_LastBrush = nullptr;
    const void* m_LastTexture = nullptr;
};

}  // namespace kivvo
