// Lines from input positions, stroke events and undo steps.
#include "painting/brush/InputController.h"

#include "core/AppEvents.h"
#include "engine/log/Log.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/undo/UndoManager.h"

namespace kivvo {

InputController::InputController() = default;
InputController::~InputController() = default;

bool InputController::DontAllowInteraction(Vec3) { return false; }

bool InputController::RecordPreview(const SwatchMesh&, const Affine2&, const Material&) { return false; }

void InputController::PrepareSnapshot() {
    CanvasController* canvas = Canvas.Get();
    if (!canvas || !canvas->UndoManager() || !canvas->BackLayerController()) {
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
    snapshotCommand->Record();
    canvas->UndoManager()->AddNewCommandToHistory(std::move(snapshotCommand));
}

void InputController::BeginLine(LineConfig* lineConfig, int32_t lineId, Vec2 p, bool interactionAllowCheck) {
    if (interactionAllowCheck && DontAllowInteraction(Vec3(p, 0))) return;
    if (contextByLineId.count(lineId)) EndLine(lineId, p);
    auto context = std::make_unique<BrushContext>(Canvas.Get(), lineConfig, this);
    if (contextByLineId.empty()) {
        StartDrawingLine::Trigger();
        PrepareSnapshot();
    }
    BrushContext* raw = context.get();
    contextByLineId[lineId] = std::move(context);
    raw->ResetBrushContext();
    raw->AddPoint(p);
    raw->ApplyFilters(false);
    previousPosition = p;
}

void InputController::ContinueLine(int32_t lineId, Vec2 p, bool) {
    auto it = contextByLineId.find(lineId);
    if (it == contextByLineId.end()) return;
    CanvasController* canvas = Canvas.Get();
    if (canvas && canvas->IsWithinInputRect(Vec3(p, 0)) && Vec2::Distance(previousPosition, p) > 0.1f)
        ContinueDrawingLine::Trigger();
    BrushContext* context = it->second.get();
    context->AddPoint(p);
    context->ApplyFilters(false);
    previousPosition = p;
}

void InputController::EndLine(int32_t lineId, Vec2 p) {
    auto it = contextByLineId.find(lineId);
    if (it == contextByLineId.end()) return;
    // Held while the filters run: the map entry goes only after the line ends.
    BrushContext* context = it->second.get();
    context->AddPoint(p);
    context->ApplyFilters(true);
    contextByLineId.erase(lineId);
    if (contextByLineId.empty()) {
        EndDrawingLine::Trigger();
        RecordSnapshot();
    }
}

void InputController::MakeSingleDot(LineConfig* lineConfig, int32_t, Vec2 p, bool interactionAllowCheck) {
    if (interactionAllowCheck && DontAllowInteraction(Vec3(p, 0))) return;
    BrushContext context(Canvas.Get(), lineConfig, this);
    const bool alone = contextByLineId.empty();
    if (alone) PrepareSnapshot();
    context.ResetBrushContext();
    context.AddPoint(p);
    context.ApplyFilters(true);
    if (alone && contextByLineId.empty()) RecordSnapshot();
}

}  // namespace kivvo
