// Replaying a strokes file.
#include "painting/replay/StrokeReplay.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {

// Rebuilds a recorded drawing on a canvas of its own. LoadStrokes reads and checks the page's
// file, MakeReplayBoard sets up the canvas, input and line settings, and StrokeReplay lays the
// events of all sessions out on one timeline. PlayUntil walks that timeline forward, and Run
// passes each entry to the canvas or the input controller, restarting the canvas when the session
// number changes. Settings events change the one line configuration that later lines and dots draw
// with, so entries have to run in order.
PageTexture ReplayPage::OutlineTexture() {
    PageTexture t;
    Extensions::HasOutlineTexture(m_Page.get(), t);
    return t;
}

PageTexture ReplayPage::RegionTexture() {
    PageTexture t;
    Extensions::HasRegionTexture(m_Page.get(), t);
    return t;
}

PageTexture ReplayPage::StartTexture() {
    PageTexture t;
    Extensions::HasStartTexture(m_Page.get(), t);
    return t;
}

std::optional<ReplayBoard> MakeReplayBoard(std::shared_ptr<IPageConfig> page, const StrokeLog& log,
                                           SceneObject* parent) {
    if (!page || log.Sessions.empty()) return std::nullopt;
    const Int2 size = page->Size();
    if (!(size == log.Sessions.front().PageSize)) {
        Log::Warningf("Replay refused: the page is {} x {}, its strokes were drawn on {} x {}", size.x, size.y,
                      log.Sessions.front().PageSize.x, log.Sessions.front().PageSize.y);
        return std::nullopt;
    }
    ReplayBoard board;
    board.object = SceneObject::Create("ReplayCanvas", parent);
    // Replayed points are turned into world positions around the recorded canvas position, so the
    // canvas has to stand there for lines to land where they were drawn.
    board.object->SetPosition(log.Sessions.front().CanvasPosition);
    auto replayPage = std::make_shared<ReplayPage>(std::move(page));
    board.canvas = board.object->AddConfigured<CanvasController>([&](CanvasController& c) {
        c.UseSelectedPage = false;
        c.RecordStrokes = false;
        c._startPageConfig = replayPage;
        c.DefaultBGColor = log.Sessions.front().Background;
    });
    // A canvas that came up without its back layer gives no board, and the object is destroyed
    // here because the caller gets no pointer to it.
    if (!board.canvas->BackLayerController()) {
        SceneObject::Destroy(board.object);
        return std::nullopt;
    }
    board.line = board.object->AddComponent<LineConfig>();
    board.input = board.object->AddConfigured<InputController>([&](InputController& i) {
        i.Canvas = board.canvas;
        i.PublishStrokeEvents = false;
    });
    return board;
}

std::optional<StrokeLog> LoadStrokes(IPageConfig* page) {
    PersistentPath path;
    if (!page || !Extensions::HasUserStrokesPath(page, path) || !path.IsSafe()) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = path.Data();
    if (!bytes) return std::nullopt;
    std::string error;
    std::optional<StrokeLog> log = StrokeFile::Parse(*bytes, &error);
    if (!log) {
        // An empty file is what the recorder hands out for a page it gave up on, so that case goes
        // unlogged.
        if (!bytes->empty()) Log::Warningf("Strokes file {} not replayed: {}", path.LocalPath(), error);
        return std::nullopt;
    }
    return log;
}

// Reads and parses the whole file on each call, so a caller asking often should keep the answer.
bool HasReplay(IPageConfig* page) { return LoadStrokes(page).has_value(); }

// Gaps between recorded times are capped before they are added up. Events at 100, 250 and 5000 ms
// land at 100, 250 and 650; the pause after the session moves the base to 1050, so a next
// session's first event at 50 lands at 1100.
StrokeReplay::StrokeReplay(StrokeLog log, CanvasController* canvas, InputController* input, LineConfig* line)
    : m_Log(std::move(log)), m_Canvas(canvas), m_Input(input), m_Line(line) {
    int64_t at = 0;
    for (uint32_t s = 0; s < m_Log.Sessions.size(); ++s) {
        const StrokeSession& session = m_Log.Sessions[s];
        // A session with no events still opens the page (its clear counts).
        if (session.Events.empty()) {
            // The index UINT32_MAX marks an entry that only opens its session and runs no event.
            m_Events.push_back({at, s, UINT32_MAX});
            continue;
        }
        int64_t previous = 0;
        for (uint32_t i = 0; i < session.Events.size(); ++i) {
            const int64_t t = session.Events[i].TimeMs;
            at += std::min(t - previous, MAX_PAUSE_MS);
            previous = t;
            m_Events.push_back({at, s, i});
        }
        at += MAX_PAUSE_MS;
    }
}

void StrokeReplay::StartSession(uint32_t s) {
    const StrokeSession& session = m_Log.Sessions[s];
    m_Session = s;
    m_Canvas->DefaultBGColor = session.Background;
    SceneObject* o = m_Canvas->gameObject();
    if (!(o->position() == session.CanvasPosition)) {
        o->SetPosition(session.CanvasPosition);
        if (BackLayerController* layer = m_Canvas->BackLayerController()) layer->InitMatrices(m_Canvas->Size());
    }
    m_Canvas->RestartSession(session.FromSavedPicture);
}

void StrokeReplay::Run(const Entry& entry) {
    // m_Session starts at -1, which no session number equals, so the first entry opens its session
    // too.
    if (static_cast<int64_t>(entry.session) != m_Session) StartSession(entry.session);
    if (entry.index == UINT32_MAX) return;
    const StrokeSession& session = m_Log.Sessions[entry.session];
    const StrokeEvent& e = session.Events[entry.index];
    const Vec3 centre = session.CanvasPosition;
    switch (e.Op) {
        case StrokeOp::Config: {
            const StrokeConfig& c = session.Configs[e.Config];
            std::shared_ptr<Brush> brush = BrushLibrary::Get(c.Brush);
            RasterTexture texture = c.Texture.empty() ? nullptr : BrushLibrary::TextureByName(c.Texture);
            // Both lookups are checked before m_Line is touched, so a failure leaves the previous
            // settings whole. Setting m_Failed makes Finished true, which ends the loop in
            // PlayUntil.
            if (!brush || (!c.Texture.empty() && !texture)) {
                Log::Errorf("Replay stopped: brush '{}' or picture '{}' is not there", c.Brush, c.Texture);
                m_Failed = true;
                return;
            }
            m_Line->Brush = std::move(brush);
            m_Line->Texture = std::move(texture);
            m_Line->Color.SetStored(c.Color[0], c.Color[1], c.Color[2], c.Color[3], c.Color[4], c.Color[5], c.Color[6]);
            m_Line->Spacing = c.Spacing;
            m_Line->Scale = c.Scale;
            break;
        }
        case StrokeOp::Begin:
            // The brush gets the recorded session time, not the timeline position, so shortened
            // pauses and the caller's pace do not change what is drawn.
            m_Input->BeginLineAt(m_Line, e.LineId, StrokeGrid::ToWorld(centre, e.Position), e.TimeMs, e.Seed);
            break;
        case StrokeOp::Move:
            m_Input->ContinueLineAt(e.LineId, StrokeGrid::ToWorld(centre, e.Position), e.TimeMs);
            break;
        case StrokeOp::End:
            m_Input->EndLineAt(e.LineId, StrokeGrid::ToWorld(centre, e.Position), e.TimeMs);
            break;
        case StrokeOp::Dot:
            m_Input->MakeSingleDotAt(m_Line, StrokeGrid::ToWorld(centre, e.Position), e.TimeMs, e.Seed);
            break;
        case StrokeOp::Undo:
            if (m_Canvas->UndoManager()) m_Canvas->UndoManager()->Undo();
            break;
        case StrokeOp::Redo:
            if (m_Canvas->UndoManager()) m_Canvas->UndoManager()->Redo();
            break;
        case StrokeOp::Clear:
            m_Canvas->Clear(false);
            break;
        case StrokeOp::ForceClear:
            m_Canvas->Clear(true);
            break;
    }
    if (OnEvent && !m_Failed) OnEvent(e);
}

// Goes forward only: with entries at 100, 250 and 650, a call with 300 runs two, a later one with
// 200 runs none and one with 700 runs the last. The count includes entries that only open a
// session and one that fails.
size_t StrokeReplay::PlayUntil(int64_t timelineMs) {
    size_t ran = 0;
    while (!Finished() && m_Events[m_Next].at <= timelineMs) {
        Run(m_Events[m_Next++]);
        ++ran;
    }
    return ran;
}

}  // namespace kivvo
