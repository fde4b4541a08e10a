// What made a picture, as the canvas recorded it: per session (one opening of
// the page) the lines with their brush settings, positions, times and random
// seeds, and the undo, redo and clear steps; and the compact file it is kept
// in beside the page (`.strokes`).
//
// File: "KVST", then one chunk per save, each
//   u32 payload length, u32 CRC-32 of the payload, payload
// (little-endian). A payload: u8 flags (1 new session, 2 the session began
// with the saved picture); for a new session the page size (2 varints), the
// canvas position (3 floats) and its cleared colour (4 floats); the number of
// events (varint), then the events. An event is one op byte and its fields:
// times as varint milliseconds after the previous event of the session,
// positions in sixteenths of a page pixel from the page centre, zigzag
// varints, absolute for a line's first point and a difference from the
// line's previous point after it. A chunk that fails its CRC or any bound
// makes the whole file unreadable: a picture is replayed whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "engine/math/Vec.h"

namespace kivvo {

// The recording grid: sixteenths of a page pixel from the canvas centre.
namespace StrokeGrid {
constexpr int32_t STEPS_PER_PIXEL = 16;
// Bound of a grid coordinate (a point far off any page still fits).
constexpr int32_t LIMIT = 1 << 26;
// Grid point of world `p` for a canvas centred at `centre` (NaN gives 0).
Int2 FromWorld(Vec3 centre, Vec2 p);
// World position of grid point `q`; FromWorld(ToWorld(q)) == q.
Vec2 ToWorld(Vec3 centre, Int2 q);
}  // namespace StrokeGrid

enum class StrokeOp : uint8_t {
    Config = 1,  // the settings of the lines that follow
    Begin = 2,
    Move = 3,
    End = 4,
    Dot = 5,
    Undo = 6,
    Redo = 7,
    Clear = 8,       // a clear that is skipped when the canvas is already clear
    ForceClear = 9,  // a clear that always records its step
};

// A line's settings: the brush by its library name, the colour as stored
// (alpha, R, G, B, H, S, V), spacing, scale and the pattern picture by its
// path under the assets folder (empty for none).
struct StrokeConfig {
    std::string Brush;
    std::array<float, 7> Color{};
    float Spacing = 1;
    float Scale = 1;
    std::string Texture;
    bool operator==(const StrokeConfig&) const = default;
};

struct StrokeEvent {
    StrokeOp Op = StrokeOp::Undo;
    int64_t TimeMs = 0;  // since the session began
    int32_t LineId = 0;  // Begin, Move, End
    Int2 Position{};     // Begin, Move, End, Dot: grid point
    uint32_t Seed = 0;   // Begin, Dot
    int32_t Config = 0;  // Config: index into the session's Configs
};

struct StrokeSession {
    bool FromSavedPicture = false;  // began with the picture the page had
    Int2 PageSize{};
    Vec3 CanvasPosition{};
    Color Background{};
    std::vector<StrokeConfig> Configs;
    std::vector<StrokeEvent> Events;

    int64_t DurationMs() const { return Events.empty() ? 0 : Events.back().TimeMs; }
};

struct StrokeLog {
    std::vector<StrokeSession> Sessions;

    size_t EventCount() const;
};

namespace StrokeFile {
constexpr std::array<uint8_t, 4> MAGIC{'K', 'V', 'S', 'T'};
// Bounds a reader holds a file to (far beyond any real drawing).
constexpr size_t MAX_FILE_BYTES = 64u << 20;
constexpr size_t MAX_NAME_BYTES = 256;
constexpr int64_t MAX_STEP_MS = 24LL * 3600 * 1000;
constexpr float MAX_SCALE = 64;
constexpr float MAX_SPACING = 4096;

// The whole file: none, with `error` saying why, when it is empty, damaged,
// out of bounds, or does not begin with a session that starts from a blank
// page (a picture drawn before it was recorded cannot be replayed).
std::optional<StrokeLog> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);
// Whether Parse reads `bytes` (no play button for a file it refuses).
bool IsReplayable(std::span<const uint8_t> bytes);
}  // namespace StrokeFile

// Writes events as chunks, keeping what the format codes relative to (the
// last time, each line's last point) from one chunk to the next.
class StrokeEncoder {
public:
    // Starts a chunk that opens a session.
    void BeginSession(const StrokeSession& header);
    // Appends `event` to the open chunk; a Config event carries `config`.
    void Add(const StrokeEvent& event, const StrokeConfig* config = nullptr);
    bool HasPending() const { return m_Count > 0 || m_NewSession; }
    // The open chunk, framed, ready to append to the file; empties it.
    std::vector<uint8_t> TakeChunk();

private:
    std::vector<uint8_t> m_Payload;  // the events of the open chunk
    uint32_t m_Count = 0;
    bool m_NewSession = false;
    StrokeSession m_Header;
    int64_t m_LastTime = 0;
    std::map<int32_t, Int2> m_LinePoint;
};

}  // namespace kivvo
