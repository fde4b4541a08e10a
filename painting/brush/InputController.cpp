// Lines from input positions, stroke events and undo steps.
#include "painting/brush/InputController.h"

#include <cstring>

#include "core/AppEvents.h"
#include "engine/app/Random.h"
#include "engine/log/Log.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/replay/StrokeLog.h"
#include "painting/replay/StrokeRecorder.h"
#include "painting/undo/UndoManager.h"

namespace kivvo {

InputController::InputController() = default;
InputController::~InputController() = default;

bool InputController::DontAllowInteraction(Vec3) { return false; }

bool InputController::RecordPreview(const SwatchMesh&, const Affine2&, const Material&) { return false; }

// Runs after each ApplyFilters. The area only grows until PrepareSnapshot empties it for the next
// group.
void InputController::NoteChanges() {
    CanvasController* canvas = Canvas.Get();
    if (BackLayerController* layer = canvas ? canvas->BackLayerController() : nullptr)
        m_GroupDirty = m_GroupDirty.Union(layer->RenderTexture().image.Dirty());
}

// Compares the group's area with the picture held by the active undo command. Wherever no
// comparison is possible the answer is true: a needless undo step costs less than a lost one.
bool InputController::GroupChangedPicture() const {
    if (m_GroupDirty.IsEmpty()) return false;
    CanvasController* canvas = Canvas.Get();
    BackLayerController* layer = canvas ? canvas->BackLayerController() : nullptr;
    const ICanvasCommand* active = canvas && canvas->UndoManager() ? canvas->UndoManager()->activeCommand() : nullptr;
    if (!layer || !active) return true;
    if (dynamic_cast<const ClearCanvasCommand*>(active)) return !layer->MatchesClear(m_GroupDirty);
    const auto* snapshot = dynamic_cast<const SnapshotCommand*>(active);
    const RenderTarget* before = snapshot ? snapshot->renderTexture() : nullptr;
    const Image& now = layer->RenderTexture().image;
    if (!before || before->width() != now.width() || before->height() != now.height()) return true;
    // Clipping to the image keeps the row access below in bounds. For x 10, y 20, w 5, h 3 it
    // compares five pixels from column 10 in rows 20 to 22. Pixels changed and then restored count
    // as unchanged.
    const PixelRect r = m_GroupDirty.Intersect({0, 0, now.width(), now.height()});
    for (int y = r.y; y < r.y + r.h; ++y)
        if (std::memcmp(now.Row(y) + r.x, before->image.Row(y) + r.x, size_t(r.w) * sizeof(Rgba8)) != 0) return true;
    return false;
}

void InputController::PrepareSnapshot() {
    // The display takes the layer's dirty mark every frame; what the group
    // changes is collected after each filter run. A mark left from before the
    // group only widens the comparison.
    m_GroupDirty = {};
    CanvasController* canvas = Canvas.Get();
    if (!canvas || !canvas->UndoManager() || !canvas->BackLayerController()) {
        // Without a command RecordSnapshot does nothing, so a group begun before a page exists
        // leaves no undo step.
        snapshotCommand.reset();
        return;
    }
    snapshotCommand = std::make_unique<SnapshotCommand>(canvas->UndoManager(), canvas->BackLayerController());
}

void InputController::RecordSnapshot() {
    CanvasController* canvas = Canvas.Get();
    if (!snapshotCommand || !canvas || !canvas->UndoManager()) {
        snapshotCommand.reset();
        return;
    }
    // A group that changed no pixel (fingers that only zoomed, a stroke off
    // the page, erasing blank paper) would push real steps out of the short
    // history without giving the child anything to undo.
    if (!GroupChangedPicture()) {
        snapshotCommand.reset();
        return;
    }
    // The command is completed before the history takes it; after the move snapshotCommand is null
    // and ready for the next group.
    snapshotCommand->Record();
    canvas->UndoManager()->AddNewCommandToHistory(std::move(snapshotCommand));
}

// The position goes to the stroke grid and back, so the line is drawn from exactly what the
// recorder stores. Without a canvas p is returned as it is and grid is not written, which is why
// callers start it at zero.
Vec2 InputController::Snap(Vec2 p, Int2* grid) const {
    CanvasController* canvas = Canvas.Get();
    if (!canvas) return p;
    const Vec3 centre = CanvasAccess::Position(canvas);
    const Int2 q = StrokeGrid::FromWorld(centre, p);
    if (grid) *grid = q;
    return StrokeGrid::ToWorld(centre, q);
}

void InputController::BeginLine(LineConfig* lineConfig, int32_t lineId, Vec2 p, bool interactionAllowCheck) {
    if (interactionAllowCheck && DontAllowInteraction(Vec3(p, 0))) return;
    // A line still active under this id is ended through EndLine, so the recorder gets its end
    // before the new beginning. BeginLineAt has the same check but tells the recorder nothing.
    if (contextByLineId.count(lineId)) EndLine(lineId, p);
    Int2 grid{};
    const Vec2 snapped = Snap(p, &grid);
    const int64_t now = BrushContext::NowMs();
    // One seed goes to both the recorder and the line, so a replay can draw the same random
    // numbers.
    const uint32_t seed = static_cast<uint32_t>(Random::Engine()());
    if (CanvasController* canvas = Canvas.Get())
        if (StrokeRecorder* recorder = canvas->Recorder()) recorder->Begin(lineConfig, lineId, grid, now, seed);
    BeginLineAt(lineConfig, lineId, snapped, now, seed);
}

void InputController::ContinueLine(int32_t lineId, Vec2 p, bool) {
    if (!contextByLineId.count(lineId)) return;
    Int2 grid{};
    const Vec2 snapped = Snap(p, &grid);
    const int64_t now = BrushContext::NowMs();
    if (CanvasController* canvas = Canvas.Get())
        if (StrokeRecorder* recorder = canvas->Recorder()) recorder->Move(lineId, grid, now);
    ContinueLineAt(lineId, snapped, now);
}

void InputController::EndLine(int32_t lineId, Vec2 p) {
    // Checked before the recorder is reached, so an id with no active line leaves no stray end in
    // the recording.
    if (!contextByLineId.count(lineId)) return;
    Int2 grid{};
    const Vec2 snapped = Snap(p, &grid);
    const int64_t now = BrushContext::NowMs();
    if (CanvasController* canvas = Canvas.Get())
        if (StrokeRecorder* recorder = canvas->Recorder()) recorder->End(lineId, grid, now);
    EndLineAt(lineId, snapped, now);
}

void InputController::MakeSingleDot(LineConfig* lineConfig, int32_t, Vec2 p, bool interactionAllowCheck) {
    if (interactionAllowCheck && DontAllowInteraction(Vec3(p, 0))) return;
    Int2 grid{};
    const Vec2 snapped = Snap(p, &grid);
    const int64_t now = BrushContext::NowMs();
    const uint32_t seed = static_cast<uint32_t>(Random::Engine()());
    if (CanvasController* canvas = Canvas.Get())
        if (StrokeRecorder* recorder = canvas->Recorder()) recorder->Dot(lineConfig, grid, now, seed);
    MakeSingleDotAt(lineConfig, snapped, now, seed);
}

// Takes position, time and seed as given and reads neither the clock nor the random engine, so
// equal arguments can repeat a line.
void InputController::BeginLineAt(LineConfig* lineConfig, int32_t lineId, Vec2 p, int64_t timeMs, uint64_t seed) {
    if (contextByLineId.count(lineId)) EndLineAt(lineId, p, timeMs);
    auto context = std::make_unique<BrushContext>(Canvas.Get(), lineConfig, this);
    // Lines that overlap in time form one group and one undo step: finger 1 down, finger 2 down, 1
    // up, 2 up prepares once and records once. The snapshot must be prepared before the first
    // filter paints.
    if (contextByLineId.empty()) {
        if (PublishStrokeEvents) StartDrawingLine::Trigger();
        PrepareSnapshot();
    }
    BrushContext* raw = context.get();
    // Registered before the filters run, so that IsFinalAcrossAllTouches can already count this
    // line.
    contextByLineId[lineId] = std::move(context);
    raw->ResetBrushContext(timeMs, seed);
    raw->AddPoint(p, timeMs);
    raw->ApplyFilters(false);
    NoteChanges();
    previousPosition = p;
}

void InputController::ContinueLineAt(int32_t lineId, Vec2 p, int64_t timeMs) {
    auto it = contextByLineId.find(lineId);
    if (it == contextByLineId.end()) return;
    CanvasController* canvas = Canvas.Get();
    // The distance and the input area limit only the event. The point is added and painted below
    // in either case.
    if (PublishStrokeEvents && canvas && canvas->IsWithinInputRect(Vec3(p, 0)) &&
        Vec2::Distance(previousPosition, p) > 0.1f)
        ContinueDrawingLine::Trigger();
    BrushContext* context = it->second.get();
    context->AddPoint(p, timeMs);
    context->ApplyFilters(false);
    NoteChanges();
    previousPosition = p;
}

void InputController::EndLineAt(int32_t lineId, Vec2 p, int64_t timeMs) {
    auto it = contextByLineId.find(lineId);
    if (it == contextByLineId.end()) return;
    // Held while the filters run: the map entry goes only after the line ends.
    BrushContext* context = it->second.get();
    context->AddPoint(p, timeMs);
    context->ApplyFilters(true);
    NoteChanges();
    contextByLineId.erase(lineId);
    // The last line to end closes the group; while another is active the undo step stays open.
    if (contextByLineId.empty()) {
        if (PublishStrokeEvents) EndDrawingLine::Trigger();
        RecordSnapshot();
    }
}

// A line of a single point, begun and ended in one filter run. Its context is local and never
// enters the map.
void InputController::MakeSingleDotAt(LineConfig* lineConfig, Vec2 p, int64_t timeMs, uint64_t seed) {
    BrushContext context(Canvas.Get(), lineConfig, this);
    // A dot made while lines are active belongs to their group, and its pixels are recorded when
    // the last of them ends.
    const bool alone = contextByLineId.empty();
    if (alone) PrepareSnapshot();
    context.ResetBrushContext(timeMs, seed);
    context.AddPoint(p, timeMs);
    context.ApplyFilters(true);
    NoteChanges();
    if (alone && contextByLineId.empty()) RecordSnapshot();
}

}  // namespace kivvo
