// The canvas: page activation, clearing, undo, saving and export.
#include "painting/canvas/CanvasController.h"

#include <atomic>
#include <cmath>

#include "core/AudioClipName.h"
#include "core/Extension.h"
#include "core/GameDataContainer.h"
#include "engine/image/ImageOps.h"
#include "engine/log/Log.h"
#include "engine/storage/FileWriter.h"
#include "painting/PaintingSound.h"
#include "painting/brush/BrushContext.h"
#include "painting/filters/MeshPool.h"
#include "services/AnalyticsHelper.h"

namespace kivvo {

// Runs the life of a drawing canvas: opening a page, clearing, undo and redo, saving and export.
// Activation checks the page first, then sets the size, the outline and back layers and the undo
// history, in that order, because each step reads what the one before it stored; only then is the
// saved picture loaded or the canvas cleared, and the listeners told. Clearing changes the back
// layer and the history together, while the stroke recorder is told of user steps separately.
// Saving copies the back layer once and leaves the rest to the background writer.
void CanvasController::Awake() {
    // The swatch meshes are pooled per scene; the first canvas makes the pool.
    MeshPool::Instance();
    // Both ends pass untouched: alpha 0 and alpha 1 keep their colour, while 0.5 turns into
    // (0,0,0,0).
    if (DefaultBGColor.a > 0.0f && DefaultBGColor.a < 1.0f) {
        Log::Warning(
            "You can use only opaque color (a=1.0f) or totaly transparent (color = (0,0,0,0)). As your alpha is less "
            "than 1 i'll change Default BG color to (0,0,0,0)");
        DefaultBGColor = Color{0, 0, 0, 0};
    }
    std::shared_ptr<IPageConfig> page;
    if (UseSelectedPage && AppData::SelectedPageConfig) {
        // The handed-over page is taken out of AppData, so a canvas that awakes later without a
        // new selection falls back to its own start page.
        page = std::move(AppData::SelectedPageConfig);
        AppData::SelectedPageConfig.reset();
    } else {
        page = _startPageConfig;
    }
    if (!page) {
        Log::Warning("Initial page config is null!!!");
        return;
    }
    SetActivePageConfig(std::move(page));
}

void CanvasController::OnDestroy() {
    if (_pageConfig) _pageConfig->Dispose();
}

// Disposes the old page before taking the new one. The identity check matters when the open page
// is activated again: without it the page would be disposed and then used. Passing null closes the
// page.
void CanvasController::SetPageConfig(std::shared_ptr<IPageConfig> page) {
    if (page == _pageConfig) return;
    if (_pageConfig) _pageConfig->Dispose();
    _pageConfig = std::move(page);
}

void CanvasController::SetActivePageConfig(std::shared_ptr<IPageConfig> pageConfig) {
    if (!pageConfig) {
        Log::Warning("Page config is null, the canvas keeps its page");
        return;
    }
    // The checks up to the size test come before any member changes, so a refused page leaves the
    // old page, layers and history as they were.
    if (!pageConfig->HasSafePaths()) {
        Log::Error("Page refused: its path leaves its folder");
        return;
    }
    const Int2 size = pageConfig->Size();
    // Both bounds are inclusive: a side of 1 or of exactly MAX_TEXTURE_SIZE is accepted, a side of
    // 0 is refused.
    if (size.x <= 0 || size.y <= 0 || size.x > TextureUtil::MAX_TEXTURE_SIZE || size.y > TextureUtil::MAX_TEXTURE_SIZE) {
        Log::Errorf("Page refused: its size {} x {} is outside 1..{}", size.x, size.y, TextureUtil::MAX_TEXTURE_SIZE);
        return;
    }
    HistorySize = 6;
    SetPageConfig(pageConfig);
    // Both sizes must be set before the layers are touched: the outline layer builds its quad from
    // Size(), and the back layer makes its target from RenderTextureSize.
    m_Size = size;
    RenderTextureSize = {static_cast<float>(size.x), static_cast<float>(size.y)};

    PageTexture outline;
    if (Extensions::HasOutlineTexture(_pageConfig.get(), outline)) {
        // Stored before SetNewSize, which compares the canvas's OutlineTexture with the one it
        // shows to decide whether to make a new GPU texture.
        OutlineTexture = outline;
        if (kivvo::OutlineLayerController* layer = _outlineLayer.Get()) {
            layer->gameObject()->SetActive(true);
            layer->SetNewSize();
        } else {
            SceneObject* o = SceneObject::Create("Outline", gameObject());
            o->localPosition = {0, 0, OutlineLayerOffset};
            o->layer = 0;
            layer = o->AddComponent<kivvo::OutlineLayerController>();
            // Init has to come first: without its canvas the layer's SetNewSize returns early and
            // no quad is built.
            layer->Init(this);
            layer->UpdateMeshSize();
            _outlineLayer = layer;
        }
    } else {
        OutlineTexture.reset();
        // The layer is only switched off, so the next page with an outline reuses the same object.
        if (kivvo::OutlineLayerController* layer = _outlineLayer.Get()) layer->gameObject()->SetActive(false);
    }

    PageTexture region;
    RegionTexture = Extensions::HasRegionTexture(_pageConfig.get(), region) ? region : nullptr;

    if (kivvo::BackLayerController* layer = _backLayer.Get()) {
        layer->SetNewSize();
    } else {
        SceneObject* o = SceneObject::Create("BackLayer", gameObject());
        o->localPosition = {0, 0, BackLayerOffset};
        layer = o->AddComponent<kivvo::BackLayerController>();
        _backLayer = layer;
        layer->Init(this);
    }

    // Read after the back layer has been sized, so the history gets the dimensions of the new
    // target. The history must exist before LoadFromDiskOrClear, which adds its first entry; Clear
    // does nothing without it.
    const RenderTarget& rt = _backLayer->RenderTexture();
    if (!_undoManager)
        _undoManager = std::make_unique<kivvo::UndoManager>(this, HistorySize);
    else
        _undoManager->Reinit(RenderTextureSize, {rt.width(), rt.height()});

    LoadFromDiskOrClear();

    // The loop runs over the callbacks registered at this moment; one added during the loop is
    // first called at the next activation.
    auto callbacks = m_OnPageChange;  // a callback may remove itself
    for (auto& [id, callback] : callbacks)
        if (callback) callback(pageConfig.get());
}

// Gives the freshly reset history its starting entry: a snapshot when a saved picture was loaded,
// otherwise the entry made by Clear. The stroke session starts last, once it is known which of the
// two happened.
void CanvasController::LoadFromDiskOrClear() {
    PaintingSound::PlaySFX(AudioClipName::DropTheBoard);
    std::optional<Image> saved;
    bool loaded = false;
    if (!ForceClearOnStart && Extensions::HasSavedUserChanges(_pageConfig.get(), saved)) {
        _backLayer->BlitFrom(*saved);
        // Frees the decoded picture before the snapshot is taken, as its pixels are already in the
        // back layer.
        saved.reset();
        auto snapshot = std::make_unique<SnapshotCommand>(_undoManager.get(), _backLayer.Get());
        snapshot->Record();
        _undoManager->AddNewCommandToHistory(std::move(snapshot));
        loaded = true;
    } else {
        Clear(false);
    }
    PersistentPath strokes;
    if (RecordStrokes && Extensions::HasUserStrokesPath(_pageConfig.get(), strokes) && strokes.IsSafe()) {
        // Earlier strokes are continued only on top of the loaded picture. After a clear they
        // would describe a drawing that is no longer on the canvas, so the session gets nullopt.
        _strokeRecorder.BeginSession(loaded ? strokes.Data() : std::nullopt, loaded, m_Size, gameObject()->position(),
                                     DefaultBGColor, BrushContext::NowMs());
    } else {
        // A fresh recorder drops the previous page's session, so its strokes cannot be written to
        // this page's file.
        _strokeRecorder = StrokeRecorder{};
    }
}

// The pointer leads to a member of this canvas, and whether it is null can change with each page,
// so callers here ask again for every step instead of keeping it.
StrokeRecorder* CanvasController::Recorder() const {
    return RecordStrokes && _strokeRecorder.IsRecording() ? const_cast<StrokeRecorder*>(&_strokeRecorder) : nullptr;
}

// Starts the history over without reloading the page or touching the recorder. With `fromPicture`
// the pixels stay as they are and only a snapshot is added; otherwise the clear is forced, so that
// an entry is added whatever the history reports.
void CanvasController::RestartSession(bool fromPicture) {
    if (!_backLayer || !_undoManager) return;
    const RenderTarget& rt = _backLayer->RenderTexture();
    _undoManager->Reinit(RenderTextureSize, {rt.width(), rt.height()});
    if (fromPicture) {
        auto snapshot = std::make_unique<SnapshotCommand>(_undoManager.get(), _backLayer.Get());
        snapshot->Record();
        _undoManager->AddNewCommandToHistory(std::move(snapshot));
    } else {
        Clear(true);
    }
}

// Pixels and history change together here. Two unforced clears in a row add one entry, since the
// second finds a clear entry active; two forced ones add two.
void CanvasController::Clear(bool force) {
    if (!_backLayer || !_undoManager) return;
    if (!force && _undoManager->IsCurrentCommandClearCanvas()) return;
    _backLayer->Clear();
    _undoManager->AddNewCommandToHistory(std::make_unique<ClearCanvasCommand>(this));
}

void CanvasController::ClearCanvas() {
    PaintingSound::PlaySFX(AudioClipName::ClearCanvas);
    PaintingSound::ReportSceneProgress(AnalyticsHelper::PICTURE_DISCARDED);
    // Recorded as Clear, not ForceClear, because the two differ on a canvas that is already clear.
    // The step is recorded even when the clear below then changes nothing.
    if (StrokeRecorder* r = Recorder()) r->Step(StrokeOp::Clear, BrushContext::NowMs());
    Clear(false);
}

void CanvasController::ForceClearCanvas() {
    if (StrokeRecorder* r = Recorder()) r->Step(StrokeOp::ForceClear, BrushContext::NowMs());
    Clear(true);
}

// Judges by the active history entry, not by the pixels; false while there is no history yet.
bool CanvasController::IsClear() const { return _undoManager && _undoManager->IsCurrentCommandClearCanvas(); }

void CanvasController::Undo() {
    PaintingSound::ReportSceneProgress(AnalyticsHelper::UNDO_USED);
    if (StrokeRecorder* r = Recorder()) r->Step(StrokeOp::Undo, BrushContext::NowMs());
    if (_undoManager) _undoManager->Undo();
}

void CanvasController::Redo() {
    PaintingSound::ReportSceneProgress(AnalyticsHelper::REDO_USED);
    if (StrokeRecorder* r = Recorder()) r->Step(StrokeOp::Redo, BrushContext::NowMs());
    if (_undoManager) _undoManager->Redo();
}

void CanvasController::SaveChangesToDiskOnNextFrame(SaveDone done) {
    // Routines do not run on an inactive canvas; saving at once beats losing it.
    if (!isActiveAndEnabled()) {
        Log::Warning("Canvas is inactive: saving now instead of at the end of the frame");
        SaveChangesToDisk(std::move(done));
        return;
    }
    StartRoutine(SaveRoutine(std::move(done)));
}

// `done` is taken by value so that it lives in the coroutine across the wait. The page and picture
// are read only after the wait, so strokes drawn later in this frame are saved too.
Routine CanvasController::SaveRoutine(SaveDone done) {
    co_await EndOfFrame{};
    SaveChangesToDisk(std::move(done));
}

// In the neon scene the icon shows the background camera's crop, with the marker set chosen by
// device type. If the capture is unset or gives nothing, the canvas picture is used as in the
// other scenes.
SavePicture CanvasController::MakeIconPicture(std::shared_ptr<const Image> picture) {
    const Int2 iconSize = Constants::ICON_SIZE;
    if (GameDataContainer::CurrentScene == SceneName::NeonColorDrawing) {
        const bool tablet = Extension::IsTablet();
        SceneObject* v = (tablet ? m_BGCameraViewPortGOTablet : m_BGCameraViewPortGOMobile).Get();
        SceneObject* w = (tablet ? m_BGCameraWidthPointTablet : m_BGCameraWidthPointMobile).Get();
        SceneObject* h = (tablet ? m_BGCameraHeightPointTablet : m_BGCameraHeightPointMobile).Get();
        std::shared_ptr<const Image> crop = m_BGCameraCapture ? m_BGCameraCapture(v, w, h) : nullptr;
        if (crop && !crop->IsEmpty()) return SavePicture::Composite(std::move(crop), OutlineTexture, iconSize);
        Log::Warning("Neon icon: no picture from the background camera, the icon shows the canvas");
    }
    return SavePicture::Composite(std::move(picture), OutlineTexture, iconSize);
}

void CanvasController::SaveChangesToDisk(SaveDone done) {
    IPageConfig* page = _pageConfig.get();
    kivvo::BackLayerController* layer = _backLayer.Get();
    ISaveUserChanges* changesSaver = nullptr;
    ISaveUserIcon* iconSaver = nullptr;
    Extensions::RequireSaveUserChanges(page, changesSaver);
    Extensions::RequireSaveUserIcon(page, iconSaver);
    if (!page || !layer || (!changesSaver && !iconSaver)) {
        Log::Warning("Nothing saved: the canvas has no page that keeps files");
        if (done) done(false);
        return;
    }
    // The one copy the frame pays; encoding and the icon's scaling and
    // outline happen on the writer's thread.
    const Image& image = layer->RenderTexture().image;
    // A use count of 1 means that only this canvas still holds the buffer. If a second save comes
    // while the writer still reads the first copy, a new buffer is made, and the old one lives
    // until the writer lets go.
    if (m_SaveCopy && m_SaveCopy.use_count() == 1 && m_SaveCopy->width() == image.width() &&
        m_SaveCopy->height() == image.height()) {
        // The writer's thread has dropped its share; see its reads before writing.
        std::atomic_thread_fence(std::memory_order_acquire);
        m_SaveCopy->CopyFrom(image);
    } else {
        m_SaveCopy = std::make_shared<Image>(image);
    }
    std::shared_ptr<const Image> picture = m_SaveCopy;
    // The writer keeps the order; the chain skips the icon when the picture failed.
    FileWriter::Chain chain(FileWriter::Shared(), [done = std::move(done)](bool ok) {
        if (!ok) Log::Error("The page was not saved: writing its files failed");
        if (done) done(ok);
    });
    if (changesSaver) changesSaver->SaveUserChanges(SavePicture(picture));
    if (iconSaver) iconSaver->SaveUserIcon(MakeIconPicture(picture));
    // How the picture was drawn goes after it, so a strokes file never
    // describes a picture that is not on disk.
    PersistentPath strokes;
    // A page that cannot be replayed keeps no file; one left from before is
    // emptied (an empty file is unreadable, so it shows no replay).
    if (changesSaver && RecordStrokes && Extensions::HasUserStrokesPath(page, strokes) && strokes.IsSafe() &&
        (_strokeRecorder.IsRecording() || strokes.Exists()))
        FileWriter::Shared().Write(strokes.FullPath(), _strokeRecorder.TakeFileBytes());
}

std::optional<Image> CanvasController::ExportResultImage() const {
    const kivvo::BackLayerController* layer = _backLayer.Get();
    if (!layer || !_pageConfig) return std::nullopt;
    // A copy, so the outline is drawn into the exported picture and never into the back layer the
    // child paints on.
    Image out = layer->RenderTexture().image;
    if (hasOutline()) ImageOps::DrawOver(*OutlineTexture, out);
    return out;
}

bool CanvasController::IsWithinInputRect(Vec3 p) const {
    const SceneObject* vo = m_ViewPortGO.Get();
    const SceneObject* wo = m_WidthPoint.Get();
    const SceneObject* ho = m_HeightPoint.Get();
    if (!vo || !wo || !ho) return false;
    const Vec3 v = vo->position(), w = wo->position(), h = ho->position();
    // The size is cut to whole units and the far edge is excluded. With v.x = -100.5 and w.x =
    // 99.75 the distance 200.25 becomes 200, so x = 99.4 is inside and x = 99.5 is outside.
    const float width = std::trunc(std::fabs(w.x - v.x));
    const float height = std::trunc(std::fabs(h.y - v.y));
    return v.x <= p.x && p.x < v.x + width && v.y <= p.y && p.y < v.y + height;
}

// Ids count up and are not handed out again after a removal, so an old id cannot remove a newer
// callback.
int CanvasController::AddOnPageChange(PageChangeCallback callback) {
    int id = m_NextCallbackId++;
    m_OnPageChange.emplace_back(id, std::move(callback));
    return id;
}

// An unknown or already removed id changes nothing.
void CanvasController::RemoveOnPageChange(int id) {
    std::erase_if(m_OnPageChange, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace kivvo
