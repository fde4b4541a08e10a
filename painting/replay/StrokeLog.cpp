// Reading and writing the strokes file.
#include "painting/replay/StrokeLog.h"

#include <cmath>
#include <cstring>

#include <zlib.h>

namespace kivvo {

namespace StrokeGrid {
// Each axis is measured from the canvas centre in steps of 1/STEPS_PER_PIXEL and rounded to the
// nearest step. A non-finite offset becomes 0, and the clamp to ±LIMIT keeps the result within
// what InGrid accepts on reading.
Int2 FromWorld(Vec3 centre, Vec2 p) {
    auto axis = [](float v, float c) {
        const double d = (static_cast<double>(v) - c) * STEPS_PER_PIXEL;
        if (!std::isfinite(d)) return 0;
        return static_cast<int32_t>(std::clamp<double>(std::llround(d), -LIMIT, LIMIT));
    };
    return {axis(p.x, centre.x), axis(p.y, centre.y)};
}

// Reverses FromWorld up to its rounding: a point inside the limits comes back at most about half a
// step away on each axis.
Vec2 ToWorld(Vec3 centre, Int2 q) {
    constexpr float step = 1.0f / STEPS_PER_PIXEL;
    return {centre.x + static_cast<float>(q.x) * step, centre.y + static_cast<float>(q.y) * step};
}
}  // namespace StrokeGrid

size_t StrokeLog::EventCount() const {
    size_t n = 0;
    for (const StrokeSession& s : Sessions) n += s.Events.size();
    return n;
}

namespace {

// --- writing ---

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first whatever the machine's byte order, as Reader::U32 expects: 0x01020304 is
    // stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t v;
    // Copies the bit pattern, so the value comes back exactly. NaN and infinity are written as
    // they are, but Reader::Float refuses them.
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// Seven bits per byte, lowest group first; a set top bit says another byte follows. 300 becomes AC
// 02: its low seven bits are 2C, plus the marker, then 300 >> 7 = 2.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

void PutSigned(std::vector<uint8_t>& out, int64_t v) {
    // Folds the sign into the lowest bit so that small values of either sign stay short: 0, -1, 1,
    // -2 become 0, 1, 2, 3. Without it a negative number would fill ten bytes.
    PutVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

void PutString(std::vector<uint8_t>& out, const std::string& s) {
    // Cut to the limit because Reader::String refuses a longer name, and with it the whole file.
    const size_t n = std::min(s.size(), StrokeFile::MAX_NAME_BYTES);
    PutVarint(out, n);
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// --- reading ---

class Reader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader and the spans that Bytes hands
    // out.
    explicit Reader(std::span<const uint8_t> b) : m_B(b) {}
    // Once false it stays false, and later reads return zero or empty values. Callers can
    // therefore read several fields in a row and test once, before using them.
    bool ok() const { return m_Ok; }
    bool AtEnd() const { return m_Pos == m_B.size(); }
    size_t Left() const { return m_B.size() - m_Pos; }

    uint8_t U8() {
        if (!Need(1)) return 0;
        return m_B[m_Pos++];
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_B[m_Pos++]) << (8 * i);
        return v;
    }
    float Float() {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        if (!std::isfinite(f)) m_Ok = false;
        return f;
    }
    // Shifts run 0, 7, ... 63, so at most ten bytes are taken. A tenth byte that still asks for
    // another fails the reader, which bounds the loop on damaged data.
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!Need(1)) return 0;
            const uint8_t b = m_B[m_Pos++];
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        m_Ok = false;
        return 0;
    }
    int64_t Signed() {
        const uint64_t v = Varint();
        // Undoes PutSigned: for 3 the halves are 1 and -1, and 1 ^ -1 = -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    std::string String() {
        const uint64_t n = Varint();
        // The length comes from the file, so it is tested against both the limit and the bytes
        // left before a string is built from it.
        if (n > StrokeFile::MAX_NAME_BYTES || !Need(n)) {
            m_Ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_B.data() + m_Pos), n);
        m_Pos += n;
        return s;
    }
    std::span<const uint8_t> Bytes(size_t n) {
        if (!Need(n)) return {};
        auto s = m_B.subspan(m_Pos, n);
        m_Pos += n;
        return s;
    }
    void Fail() { m_Ok = false; }

private:
    bool Need(size_t n) {
        // m_Pos never passes the end, so the subtraction cannot wrap. Comparing m_Pos + n with the
        // size could overflow for a huge n.
        if (!m_Ok || m_B.size() - m_Pos < n) {
            m_Ok = false;
            return false;
        }
        return true;
    }
    std::span<const uint8_t> m_B;
    size_t m_Pos = 0;
    bool m_Ok = true;
};

bool InGrid(int64_t v) { return v >= -StrokeGrid::LIMIT && v <= StrokeGrid::LIMIT; }

// What decoding must remember between events. It outlives a chunk, since times and line positions
// are stored as differences that may reach back into the chunk before.
struct SessionState {
    int64_t lastTime = 0;
    std::map<int32_t, Int2> open;  // lines begun and not yet ended
};

// Decodes one event in the field order StrokeEncoder::Add writes; the two must change together.
// The event is appended only once all its fields have passed. After a false return the session and
// state may be half updated, so the caller has to drop them.
bool ReadEvent(Reader& r, StrokeSession& session, SessionState& st, std::string& why) {
    StrokeEvent e;
    const uint8_t op = r.U8();
    if (op < static_cast<uint8_t>(StrokeOp::Config) || op > static_cast<uint8_t>(StrokeOp::ForceClear)) {
        why = "unknown event";
        return false;
    }
    e.Op = static_cast<StrokeOp>(op);
    const uint64_t step = r.Varint();
    // Tested while still unsigned: a huge value cast first could turn negative and move the clock
    // back.
    if (step > static_cast<uint64_t>(StrokeFile::MAX_STEP_MS)) {
        why = "time step out of bounds";
        return false;
    }
    st.lastTime += static_cast<int64_t>(step);
    e.TimeMs = st.lastTime;
    // Reads x, then y, as an offset from base or as an absolute position. It cannot leave
    // ReadEvent itself, so a bad position marks the reader failed and the r.ok() test at the end
    // refuses the event, keeping this reason.
    auto point = [&](Int2 base, bool relative) {
        const int64_t dx = r.Signed(), dy = r.Signed();
        // Bounded before the sum, which then cannot overflow.
        const bool small = dx >= -2 * int64_t(StrokeGrid::LIMIT) && dx <= 2 * int64_t(StrokeGrid::LIMIT) &&
                           dy >= -2 * int64_t(StrokeGrid::LIMIT) && dy <= 2 * int64_t(StrokeGrid::LIMIT);
        // A move from one edge of the grid to the other spans 2 × LIMIT, hence that bound on the
        // difference. INT64_MAX stands for a refused one and is sure to fail InGrid.
        const int64_t x = small ? dx + (relative ? base.x : 0) : INT64_MAX;
        const int64_t y = small ? dy + (relative ? base.y : 0) : INT64_MAX;
        if (!InGrid(x) || !InGrid(y)) {
            why = "position out of bounds";
            r.Fail();
            return Int2{};
        }
        return Int2{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    };
    switch (e.Op) {
        case StrokeOp::Config: {
            StrokeConfig c;
            c.Brush = r.String();
            for (float& f : c.Color) f = r.Float();
            c.Spacing = r.Float();
            c.Scale = r.Float();
            c.Texture = r.String();
            // Leaves the switch for the shared r.ok() test, so a truncated config is reported as
            // cut short rather than as lacking a brush.
            if (!r.ok()) break;
            if (c.Brush.empty()) {
                why = "config without a brush";
                return false;
            }
            // The controls never go near these; a file that does is not the game's.
            if (!(c.Scale >= 0 && c.Scale <= StrokeFile::MAX_SCALE) ||
                !(c.Spacing >= 0 && c.Spacing <= StrokeFile::MAX_SPACING)) {
                why = "size or spacing out of bounds";
                return false;
            }
            // The index is not stored in the file but follows from order: the third config of a
            // session gets 2.
            e.Config = static_cast<int32_t>(session.Configs.size());
            session.Configs.push_back(std::move(c));
            break;
        }
        case StrokeOp::Begin: {
            const int64_t id = r.Signed();
            if (id < INT32_MIN || id > INT32_MAX) {
                why = "line id out of bounds";
                return false;
            }
            e.LineId = static_cast<int32_t>(id);
            e.Position = point({}, false);
            e.Seed = r.U32();
            if (session.Configs.empty()) {
                why = "a line before any settings";
                return false;
            }
            // Sets the base for the line's next Move or End. Beginning an id that is still open
            // simply replaces its base, as the encoder does.
            st.open[e.LineId] = e.Position;
            break;
        }
        case StrokeOp::Move:
        case StrokeOp::End: {
            const int64_t id = r.Signed();
            // An id outside 32 bits is treated as not found; narrowing it could hit another open
            // line.
            auto it = (id < INT32_MIN || id > INT32_MAX) ? st.open.end() : st.open.find(static_cast<int32_t>(id));
            if (it == st.open.end()) {
                why = "a point of a line that was not begun";
                return false;
            }
            e.LineId = it->first;
            e.Position = point(it->second, true);
            if (e.Op == StrokeOp::End)
                st.open.erase(it);
            else
                it->second = e.Position;
            break;
        }
        case StrokeOp::Dot:
            e.Position = point({}, false);
            e.Seed = r.U32();
            if (session.Configs.empty()) {
                why = "a dot before any settings";
                return false;
            }
            break;
        // The remaining operations carry no fields beyond the operation byte and the time step.
        default:
            break;
    }
    if (!r.ok()) {
        if (why.empty()) why = "event cut short";
        return false;
    }
    session.Events.push_back(e);
    return true;
}

}  // namespace

namespace StrokeFile {

// All or nothing: the first fault discards everything read so far. After the magic come chunks,
// each a length, a CRC-32 of the payload and the payload. The error text is set only on failure,
// and the pointer may be null.
std::optional<StrokeLog> Parse(std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<StrokeLog> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() > MAX_FILE_BYTES) return fail("file too large");
    if (bytes.size() < MAGIC.size() || !std::equal(MAGIC.begin(), MAGIC.end(), bytes.begin()))
        return fail("not a strokes file");
    Reader file(bytes.subspan(MAGIC.size()));
    StrokeLog log;
    SessionState state;
    while (!file.AtEnd()) {
        const uint32_t length = file.U32();
        const uint32_t crc = file.U32();
        if (!file.ok() || length > file.Left()) return fail("chunk cut short");
        std::span<const uint8_t> payload = file.Bytes(length);
        if (::crc32(0L, payload.data(), static_cast<uInt>(payload.size())) != crc) return fail("chunk damaged");
        Reader r(payload);
        const uint8_t flags = r.U8();
        // Bit 0 says a session header follows; bit 1, allowed only together with it, says the
        // session starts from a saved picture.
        if (flags & ~3u) return fail("unknown chunk flags");
        if (flags & 1u) {
            StrokeSession s;
            s.FromSavedPicture = (flags & 2u) != 0;
            const uint64_t w = r.Varint(), h = r.Varint();
            if (w == 0 || h == 0 || w > 16384 || h > 16384) return fail("page size out of bounds");
            s.PageSize = {static_cast<int32_t>(w), static_cast<int32_t>(h)};
            // Braced lists evaluate from left to right, so the floats are read in the order they
            // were written. Function arguments would not promise that.
            s.CanvasPosition = {r.Float(), r.Float(), r.Float()};
            s.Background = {r.Float(), r.Float(), r.Float(), r.Float()};
            if (!r.ok()) return fail("session header cut short");
            if (log.Sessions.empty() && s.FromSavedPicture)
                return fail("the first session starts from a picture the file does not hold");
            if (!log.Sessions.empty() && s.PageSize != log.Sessions.front().PageSize)
                return fail("sessions of different page sizes");
            log.Sessions.push_back(std::move(s));
            // A new session restarts its clock at zero and forgets lines left open, matching
            // StrokeEncoder::BeginSession.
            state = {};
        } else if (log.Sessions.empty() || flags != 0) {
            return fail("events before any session");
        }
        const uint64_t count = r.Varint();
        // An event takes at least two bytes, its operation and its time step, so a count above the
        // payload size cannot be true.
        if (!r.ok() || count > payload.size()) return fail("event count out of bounds");
        // A chunk without a header continues the latest session.
        StrokeSession& session = log.Sessions.back();
        for (uint64_t i = 0; i < count; ++i) {
            std::string why;
            if (!ReadEvent(r, session, state, why)) return fail(why);
        }
        if (!r.AtEnd()) return fail("bytes after the events of a chunk");
    }
    if (log.Sessions.empty()) return fail("no session");
    return log;
}

bool IsReplayable(std::span<const uint8_t> bytes) { return Parse(bytes).has_value(); }

}  // namespace StrokeFile

// --- StrokeEncoder ---

void StrokeEncoder::BeginSession(const StrokeSession& header) {
    // Events added since the last TakeChunk are dropped here, so take that chunk first if they are
    // to be kept.
    m_Payload.clear();
    m_Count = 0;
    m_NewSession = true;
    m_Header = header;
    m_LastTime = 0;
    m_LinePoint.clear();
}

void StrokeEncoder::Add(const StrokeEvent& e, const StrokeConfig* config) {
    m_Payload.push_back(static_cast<uint8_t>(e.Op));
    // A time earlier than the last gives step 0 and leaves the clock alone: after 100, an event at
    // 90 stores 0 and one at 110 stores 10. A longer pause than MAX_STEP_MS is stored as that
    // maximum, because ReadEvent refuses more.
    PutVarint(m_Payload, static_cast<uint64_t>(std::clamp<int64_t>(e.TimeMs - m_LastTime, 0, StrokeFile::MAX_STEP_MS)));
    m_LastTime = std::max(m_LastTime, e.TimeMs);
    switch (e.Op) {
        case StrokeOp::Config: {
            const StrokeConfig c = config ? *config : StrokeConfig{};
            PutString(m_Payload, c.Brush);
            for (float f : c.Color) PutFloat(m_Payload, f);
            PutFloat(m_Payload, c.Spacing);
            PutFloat(m_Payload, c.Scale);
            PutString(m_Payload, c.Texture);
            break;
        }
        case StrokeOp::Begin:
            PutSigned(m_Payload, e.LineId);
            PutSigned(m_Payload, e.Position.x);
            PutSigned(m_Payload, e.Position.y);
            PutU32(m_Payload, e.Seed);
            m_LinePoint[e.LineId] = e.Position;
            break;
        case StrokeOp::Move:
        case StrokeOp::End: {
            // The line must have had its Begin in this session, or Parse refuses the file. Moving
            // from (100, 40) to (97, 42) stores -3 and 2, one byte each.
            const Int2 last = m_LinePoint[e.LineId];
            PutSigned(m_Payload, e.LineId);
            PutSigned(m_Payload, int64_t(e.Position.x) - last.x);
            PutSigned(m_Payload, int64_t(e.Position.y) - last.y);
            if (e.Op == StrokeOp::End)
                m_LinePoint.erase(e.LineId);
            else
                m_LinePoint[e.LineId] = e.Position;
            break;
        }
        case StrokeOp::Dot:
            PutSigned(m_Payload, e.Position.x);
            PutSigned(m_Payload, e.Position.y);
            PutU32(m_Payload, e.Seed);
            break;
        default:
            break;
    }
    ++m_Count;
}

std::vector<uint8_t> StrokeEncoder::TakeChunk() {
    std::vector<uint8_t> payload;
    // Only the first chunk after BeginSession carries the header; later ones have flags 0.
    payload.push_back(static_cast<uint8_t>((m_NewSession ? 1u : 0u) | (m_NewSession && m_Header.FromSavedPicture ? 2u : 0u)));
    if (m_NewSession) {
        PutVarint(payload, static_cast<uint64_t>(std::max(m_Header.PageSize.x, 0)));
        PutVarint(payload, static_cast<uint64_t>(std::max(m_Header.PageSize.y, 0)));
        PutFloat(payload, m_Header.CanvasPosition.x);
        PutFloat(payload, m_Header.CanvasPosition.y);
        PutFloat(payload, m_Header.CanvasPosition.z);
        PutFloat(payload, m_Header.Background.r);
        PutFloat(payload, m_Header.Background.g);
        PutFloat(payload, m_Header.Background.b);
        PutFloat(payload, m_Header.Background.a);
    }
    // The count precedes the events but is known only now, which is why Add gathers them in a
    // separate buffer.
    PutVarint(payload, m_Count);
    payload.insert(payload.end(), m_Payload.begin(), m_Payload.end());
    std::vector<uint8_t> chunk;
    chunk.reserve(payload.size() + 8);
    PutU32(chunk, static_cast<uint32_t>(payload.size()));
    PutU32(chunk, static_cast<uint32_t>(::crc32(0L, payload.data(), static_cast<uInt>(payload.size()))));
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    // The clock and the line positions are kept on purpose: the next chunk's differences build on
    // them. Chunks of a session must therefore be stored in the order taken, with none left out.
    m_Payload.clear();
    m_Count = 0;
    m_NewSession = false;
    return chunk;
}

}  // namespace kivvo
