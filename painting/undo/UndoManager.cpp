// Undo history of the canvas.
#include "painting/undo/UndoManager.h"

#include <string>

#include "core/AudioClipName.h"
#include "engine/log/Log.h"
#include "painting/PaintingSound.h"
#include "painting/canvas/BackLayerController.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {

// --- commands ---

SnapshotCommand::SnapshotCommand(UndoManager* undoManager, BackLayerController* backgroundLayerCtrl)
    : _undoManager(undoManager), _backgroundLayerCtrl(backgroundLayerCtrl) {}

// Removing a command from the history is enough to return its target. An earlier explicit Release
// does no harm, since a second one finds nothing to give back.
SnapshotCommand::~SnapshotCommand() { Release(); }

void SnapshotCommand::Record() {
    UndoManager* undo = _undoManager.Get();
    BackLayerController* layer = _backgroundLayerCtrl.Get();
    if (!undo || !layer) {
        Log::Error("Snapshot cannot be recorded: its canvas is gone");
        return;
    }
    // The old target goes back before a new one is requested, so recording again never makes one
    // command hold two.
    if (_renderTexture) undo->ReleaseRenderTexture(std::move(_renderTexture));
    _renderTexture = undo->FetchRenderTexture();
    layer->BlitTo(_renderTexture->image);
}

// The target is kept after the blit, so the same snapshot can be applied again. Without a recorded
// picture, or once the layer is gone, nothing happens.
void SnapshotCommand::Apply() {
    if (BackLayerController* layer = _backgroundLayerCtrl.Get(); layer && _renderTexture)
        layer->BlitFrom(_renderTexture->image);
}

void SnapshotCommand::Release() {
    if (!_renderTexture) return;
    // A target whose history is gone is simply freed.
    if (UndoManager* undo = _undoManager.Get()) undo->ReleaseRenderTexture(std::move(_renderTexture));
    // Already null if the target was handed to the history; this frees it in the other case.
    _renderTexture.reset();
}

ClearCanvasCommand::ClearCanvasCommand(CanvasController* canvasController) : _canvasController(canvasController) {}

// Repeats the clear instead of restoring stored pixels, so such an entry takes no target from the
// pool.
void ClearCanvasCommand::Apply() {
    if (CanvasController* canvas = _canvasController.Get())
        if (BackLayerController* layer = canvas->BackLayerController()) layer->Clear();
}

// --- UndoManager ---

namespace {
// Prefers the real size of the layer's texture, since snapshots are copied from that layer. The
// canvas size serves when there is no layer yet.
RenderTextureDescriptor DescriptorOf(CanvasController* canvas) {
    if (canvas)
        if (BackLayerController* layer = canvas->BackLayerController())
            return {layer->RenderTexture().width(), layer->RenderTexture().height()};
    if (canvas) return {canvas->Width(), canvas->Height()};
    return {};
}
}  // namespace

// activeNode at end() means that no entry is active. It is kept while entries are added and
// removed around it, so the container must leave iterators to other entries valid, as std::list
// does.
UndoManager::UndoManager(CanvasController* canvas, int32_t historySize)
    : _canvas(canvas),
      _rtPool(std::make_unique<RenderTexturePool>(historySize, DescriptorOf(canvas))),
      _historySize(historySize),
      activeNode(_commandHistory.end()) {}

UndoManager::~UndoManager() {
    // Snapshots give their targets back while the pool still exists.
    _commandHistory.clear();
}

void UndoManager::Reinit(Vec2 /*renderTextureSize*/, RenderTextureDescriptor rtDescriptor) {
    // Snapshots give their targets back to the old pool. When the new page has
    // the same size those targets are taken over as they are: a page-sized
    // allocation and clear per target is most of what opening a page costs.
    _commandHistory.clear();
    // Clearing invalidated the old iterator, so it must be reset before anything looks at it.
    activeNode = _commandHistory.end();
    auto pool = std::make_unique<RenderTexturePool>(0, rtDescriptor);
    if (_rtPool && _rtPool->Descriptor() == rtDescriptor) {
        // Stops at the history size; targets left over are freed with the old pool when it is
        // replaced below.
        while (_rtPool->HasItems() && static_cast<int32_t>(pool->Count()) < _historySize) {
            auto rt = _rtPool->Fetch();
            rt->name = "RTPoolItem_" + std::to_string(pool->Count());
            pool->Release(std::move(rt));
        }
    }
    while (static_cast<int32_t>(pool->Count()) < _historySize) pool->AddNewTextureToPool();
    _rtPool = std::move(pool);
}

bool UndoManager::IsActiveLast() const {
    // The end() test comes first because std::next must not be called on end().
    return activeNode != _commandHistory.end() && std::next(activeNode) == _commandHistory.end();
}

const ICanvasCommand* UndoManager::activeCommand() const {
    return activeNode == _commandHistory.end() ? nullptr : activeNode->get();
}

void UndoManager::AddNewCommandToHistory(std::unique_ptr<ICanvasCommand> canvasCommand) {
    if (!canvasCommand) return;
    // Recording after stepping back starts a new branch, so entries behind the active one go first
    // and the new one becomes both last and active.
    if (activeNode != _commandHistory.end() && !IsActiveLast()) RemoveAllSnapshotAfterActive();
    _commandHistory.push_back(std::move(canvasCommand));
    activeNode = std::prev(_commandHistory.end());
}

// An entry stands for a state of the canvas, not for a change to it, so undoing needs a
// predecessor to apply. With three entries and the third active, Undo applies the second; the
// first has nothing before it.
bool UndoManager::HasUndo() const { return activeNode != _commandHistory.end() && activeNode != _commandHistory.begin(); }

bool UndoManager::HasRedo() const {
    return activeNode != _commandHistory.end() && std::next(activeNode) != _commandHistory.end();
}

// With no active entry the cast receives null and yields null, so the answer is false.
bool UndoManager::IsCurrentCommandClearCanvas() const {
    return dynamic_cast<const ClearCanvasCommand*>(activeCommand()) != nullptr;
}

void UndoManager::Undo() {
    if (!HasUndo()) {
        Log::Warning("don't have undo");
        return;
    }
    PaintingSound::PlaySFX(AudioClipName::UndoRedo);
    // The entries stepped over stay for redo until the next new entry.
    --activeNode;
    (*activeNode)->Apply();
}

void UndoManager::Redo() {
    if (!HasRedo()) {
        Log::Warning("don't have redo");
        return;
    }
    PaintingSound::PlaySFX(AudioClipName::UndoRedo);
    ++activeNode;
    (*activeNode)->Apply();
}

void UndoManager::RemoveAllSnapshotAfterActive() {
    // Without the end() test, a history that has no active entry would be emptied completely.
    while (!_commandHistory.empty() && activeNode != _commandHistory.end() && !IsActiveLast()) {
        _commandHistory.back()->Release();
        _commandHistory.pop_back();
    }
}

void UndoManager::RemoveFirst() {
    _commandHistory.front()->Release();
    _commandHistory.pop_front();
}

std::unique_ptr<RenderTarget> UndoManager::FetchRenderTexture() {
    // A target is fetched only for a new entry, which replaces whatever could
    // still be redone: freeing those first keeps the older history intact.
    RemoveAllSnapshotAfterActive();
    if (!_rtPool->HasItems()) ClearPreviousSnapshotCommandToFitHistorySize();
    if (!_rtPool->HasItems()) {
        Log::Error(
            "Don't have textures in pool, something did wrong. Will create new texture but it can lead to the memory "
            "leack");
        _rtPool->AddNewTextureToPool();
    }
    return _rtPool->Fetch();
}

void UndoManager::ReleaseRenderTexture(std::unique_ptr<RenderTarget> renderTexture) {
    if (_rtPool) _rtPool->Release(std::move(renderTexture));
}

void UndoManager::ClearPreviousSnapshotCommandToFitHistorySize() {
    if (_commandHistory.empty() || _historySize <= 0) return;
    // Newest to oldest: N is where the count of snapshots reaches _historySize.
    int count = 0;
    Node n = _commandHistory.end();
    for (auto it = _commandHistory.end(); it != _commandHistory.begin();) {
        --it;
        // Only snapshots count, since clear entries hold no target. With a size of 3 and the
        // history clear, S1, S2, S3, counting back from S3 reaches 3 at S1: the clear entry before
        // it is removed, then S1, whose target returns to the pool.
        if (dynamic_cast<SnapshotCommand*>(it->get()) && ++count == _historySize) {
            n = it;
            break;
        }
    }
    // Fewer snapshots than the history size: nothing is old enough to drop.
    if (n == _commandHistory.end()) return;
    while (n != _commandHistory.begin()) RemoveFirst();
    // N itself goes too, unless it stands just before the active entry.
    if (activeNode != _commandHistory.end() && std::next(n) == activeNode) return;
    if (n == activeNode) return;  // never drop the entry that describes the canvas
    (*n)->Release();
    _commandHistory.erase(n);
}

}  // namespace kivvo
