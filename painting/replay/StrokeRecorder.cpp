// Recording what is drawn on a page.
#include "painting/replay/StrokeRecorder.h"

#include "engine/log/Log.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/LineConfig.h"

namespace kivvo {

// Keeps an in-memory copy of a page's strokes file and encodes what is drawn as events to follow
// it. Opening the page sets the time origin and the base bytes, either the file the page had or
// the bare magic. Lines, dots and history steps are then stamped against that origin and passed to
// the encoder, with a settings event first when a line's or dot's settings changed. Taking the
// file frames the pending events as one chunk and appends it to the base. Once m_Recording is
// cleared, nothing more is recorded until the next opening.
void StrokeRecorder::BeginSession(const std::optional<std::vector<uint8_t>>& existing, bool fromSavedPicture,
                                  Int2 pageSize, Vec3 canvasPosition, Color background, int64_t nowMs) {
    m_File.clear();
    // Settings belong to a session, so the first line after an opening has to write them again
    // even if they equal the last ones of the previous opening.
    m_Config.reset();
    m_LastBrush = m_LastTexture = nullptr;
    m_PendingEvents = 0;
    m_OriginMs = nowMs;
    m_Recording = true;
    m_FromSavedPicture = fromSavedPicture;
    if (fromSavedPicture) {
        std::string error;
        if (!existing || !StrokeFile::Parse(*existing, &error)) {
            if (existing) Log::Warningf("The page's strokes file is not used: {}", error);
            m_Recording = false;
            return;
        }
        m_File = *existing;
    } else {
        m_File.assign(StrokeFile::MAGIC.begin(), StrokeFile::MAGIC.end());
    }
    StrokeSession header;
    header.FromSavedPicture = fromSavedPicture;
    header.PageSize = pageSize;
    header.CanvasPosition = canvasPosition;
    header.Background = background;
    m_Encoder.BeginSession(header);
}

void StrokeRecorder::StopRecording() {
    m_Recording = false;
    m_File.clear();
}

void StrokeRecorder::Add(StrokeEvent e, int64_t nowMs) {
    // A clock reading from before the opening counts as 0: with an origin of 5000, 5120 gives 120
    // and 4990 gives 0.
    e.TimeMs = std::max<int64_t>(nowMs - m_OriginMs, 0);
    m_Encoder.Add(e);
    ++m_PendingEvents;
}

void StrokeRecorder::NoteConfig(const LineConfig* config, int64_t nowMs) {
    if (!config) {
        Log::Warning("A line without settings cannot be recorded; the page will not replay");
        StopRecording();
        return;
    }
    StrokeConfig c;
    if (!m_Config || m_LastBrush != config->Brush.get()) {
        c.Brush = BrushLibrary::NameOf(config->Brush.get());
        m_LastBrush = config->Brush.get();
    } else {
        c.Brush = m_Config->Brush;
    }
    if (!m_Config || m_LastTexture != config->Texture.get()) {
        c.Texture = BrushLibrary::TextureName(config->Texture);
        m_LastTexture = config->Texture.get();
        // An empty name stands for no picture in the file, so a picture without a name would
        // replay as a plain line.
        if (config->Texture && c.Texture.empty()) {
            Log::Warning("A line's pattern picture has no asset name; the page will not replay");
            StopRecording();
            return;
        }
    } else {
        c.Texture = m_Config->Texture;
    }
    if (c.Brush.empty()) {
        Log::Warning("A line's brush is not a library brush; the page will not replay");
        StopRecording();
        return;
    }
    const PointColor& col = config->Color;
    c.Color = {col.Alpha(), col.R(), col.G(), col.B(), col.H(), col.S(), col.V()};
    c.Spacing = config->Spacing;
    c.Scale = config->Scale;
    if (m_Config && *m_Config == c) return;
    StrokeEvent e;
    e.Op = StrokeOp::Config;
    e.TimeMs = std::max<int64_t>(nowMs - m_OriginMs, 0);
    m_Encoder.Add(e, &c);
    ++m_PendingEvents;
    m_Config = std::move(c);
}

void StrokeRecorder::Begin(const LineConfig* config, int32_t lineId, Int2 grid, int64_t nowMs, uint32_t seed) {
    if (!m_Recording) return;
    NoteConfig(config, nowMs);
    // NoteConfig may just have stopped the recording, and a line must not follow settings that
    // were never written.
    if (!m_Recording) return;
    StrokeEvent e;
    e.Op = StrokeOp::Begin;
    e.LineId = lineId;
    e.Position = grid;
    e.Seed = seed;
    Add(e, nowMs);
}

void StrokeRecorder::Move(int32_t lineId, Int2 grid, int64_t nowMs) {
    if (!m_Recording) return;
    StrokeEvent e;
    e.Op = StrokeOp::Move;
    e.LineId = lineId;
    e.Position = grid;
    Add(e, nowMs);
}

void StrokeRecorder::End(int32_t lineId, Int2 grid, int64_t nowMs) {
    if (!m_Recording) return;
    StrokeEvent e;
    e.Op = StrokeOp::End;
    e.LineId = lineId;
    e.Position = grid;
    Add(e, nowMs);
}

void StrokeRecorder::Dot(const LineConfig* config, Int2 grid, int64_t nowMs, uint32_t seed) {
    if (!m_Recording) return;
    NoteConfig(config, nowMs);
    if (!m_Recording) return;
    StrokeEvent e;
    e.Op = StrokeOp::Dot;
    e.Position = grid;
    e.Seed = seed;
    Add(e, nowMs);
}

void StrokeRecorder::Step(StrokeOp op, int64_t nowMs) {
    if (!m_Recording) return;
    StrokeEvent e;
    e.Op = op;
    Add(e, nowMs);
}

// A page opened blank yields a chunk even without events, since its new session is itself pending.
// With a saved picture, the session waits in the encoder until an event comes to go with it.
std::vector<uint8_t> StrokeRecorder::TakeFileBytes() {
    if (!m_Recording) return {};
    // A page opened and saved again untouched keeps its file byte for byte.
    if (!m_Encoder.HasPending() || (m_PendingEvents == 0 && m_FromSavedPicture)) return m_File;
    const std::vector<uint8_t> chunk = m_Encoder.TakeChunk();
    m_File.insert(m_File.end(), chunk.begin(), chunk.end());
    m_PendingEvents = 0;
    return m_File;
}

}  // namespace kivvo
