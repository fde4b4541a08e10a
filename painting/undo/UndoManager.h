// The canvas's undo history: a short list of commands, oldest first. A
// snapshot holds a copy of the whole back layer borrowed from a fixed pool; a
// clear entry holds nothing and clears again when applied. The first entry of
// a page (its loaded picture or a clear) is where undo stops. Undo keeps the
// entries it stepped back over so that redo can apply them again; the next
// new entry drops them. Snapshots (redoable ones included) never exceed the
// pool of _historySize targets.
// Main thread only.
#pragma once

#include <list>
#include <memory>

#include "engine/object/Handle.h"
#include "engine/math/Vec.h"
#include "painting/page/TextureUtil.h"
#include "painting/undo/RenderTexturePool.h"

namespace kivvo {

class CanvasController;
class BackLayerController;
class UndoManager;

class ICanvasCommand {
public:
    virtual ~ICanvasCommand() = default;
    virtual void Record() = 0;
    virtual void Apply() = 0;
    virtual void Release() = 0;
};

class SnapshotCommand : public ICanvasCommand {
public:
    SnapshotCommand(UndoManager* undoManager, BackLayerController* backgroundLayerCtrl);
    ~SnapshotCommand() override;

    // Borrows a pool target and copies the back layer into it.
    void Record() override;
    // Copies the snapshot over the back layer.
    void Apply() override;
    // Gives the target back to the pool.
    void Release() override;

    const RenderTarget* renderTexture() const { return _renderTexture.get(); }

private:
    Handle<UndoManager> _undoManager;
    std::unique_ptr<RenderTarget> _renderTexture;
    Handle<BackLayerController> _backgroundLayerCtrl;
};

class ClearCanvasCommand : public ICanvasCommand {
public:
    explicit ClearCanvasCommand(CanvasController* canvasController);
    void Record() override {}
    // Clears the back layer (start picture or default colour).
    void Apply() override;
    void Release() override {}

private:
    Handle<CanvasController> _canvasController;
};

class UndoManager : public Object {
public:
    // A pool of `historySize` targets the size of the canvas's back layer.
    UndoManager(CanvasController* canvas, int32_t historySize);
    ~UndoManager() override;

    // Empties the history and makes a new pool of _historySize targets.
    void Reinit(Vec2 renderTextureSize, RenderTextureDescriptor rtDescriptor);

    // Drops anything after the active entry, appends `canvasCommand` and makes
    // it active. Snapshots must be recorded before.
    void AddNewCommandToHistory(std::unique_ptr<ICanvasCommand> canvasCommand);
    // Plays "UndoRedo" and applies the entry before the active one, keeping
    // the entries after it for Redo; "don't have undo" (warning) when there is none.
    void Undo();
    // Plays "UndoRedo" and applies the entry after the active one;
    // "don't have redo" (warning) when there is none.
    void Redo();
    bool HasUndo() const;
    bool HasRedo() const;
    bool IsCurrentCommandClearCanvas() const;

    // A target for a snapshot about to be added: drops the redoable entries
    // first, then trims the oldest snapshots when the pool is empty.
    std::unique_ptr<RenderTarget> FetchRenderTexture();
    void ReleaseRenderTexture(std::unique_ptr<RenderTarget> renderTexture);

    void ClearPreviousSnapshotCommandToFitHistorySize();
    void RemoveAllSnapshotAfterActive();

    // Read-only views for the canvas controls and tests.
    size_t HistoryCount() const { return _commandHistory.size(); }
    const std::list<std::unique_ptr<ICanvasCommand>>& commandHistory() const { return _commandHistory; }
    const ICanvasCommand* activeCommand() const;
    const RenderTexturePool& rtPool() const { return *_rtPool; }
    int32_t historySize() const { return _historySize; }

private:
    using Node = std::list<std::unique_ptr<ICanvasCommand>>::iterator;
    bool IsActiveLast() const;
    void RemoveFirst();

    Handle<CanvasController> _canvas;
    std::list<std::unique_ptr<ICanvasCommand>> _commandHistory;
    std::unique_ptr<RenderTexturePool> _rtPool;
    int32_t _historySize = 0;
    Node activeNode;  // _commandHistory.end() while the history is empty
};

}  // namespace kivvo
