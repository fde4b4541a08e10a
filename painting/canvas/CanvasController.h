// The canvas: the page the child paints on. It owns the page shown, its back
// layer (the picture) and outline layer, the undo history and the rectangle
// inside which input counts, and offers what the drawing scenes call: open a
// page, clear, undo, redo, ask whether the page is clear, save at the end of
// the frame, export the finished picture.
//
// World layout: the canvas object stands at K with one world unit per page
// pixel; the page's lower-left corner is at K − (W/2, H/2), so world p is page
// pixel (p.x − K.x + W/2, p.y − K.y + H/2).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "painting/canvas/BackLayerController.h"
#include "painting/canvas/OutlineLayerController.h"
#include "painting/page/IPageConfig.h"
#include "painting/replay/StrokeRecorder.h"
#include "painting/undo/UndoManager.h"

namespace kivvo {

class CanvasController : public Component {
public:
    // --- scene set-up ---
    // Page used at start when AppData::SelectedPageConfig holds none.
    std::shared_ptr<IPageConfig> _startPageConfig;
    // Maximum zoom-in of the drawing camera, percent of the fitted size.
    float CamMaxZoomInPercent = 500.0f;
    // Input rectangle markers: lower-left corner, a point on the right edge,
    // a point on the top edge (world positions).
    Handle<SceneObject> m_ViewPortGO, m_WidthPoint, m_HeightPoint;
    // The same markers for the icon crop of neon pages, phone and tablet.
    Handle<SceneObject> m_BGCameraViewPortGOMobile, m_BGCameraWidthPointMobile, m_BGCameraHeightPointMobile;
    Handle<SceneObject> m_BGCameraViewPortGOTablet, m_BGCameraWidthPointTablet, m_BGCameraHeightPointTablet;
    // Neon pages: the picture the background camera shows between the three
    // markers given (viewport, width point, height point), or null. Set by the
    // neon scene; the canvas scales it to the icon size and draws the outline.
    std::function<std::shared_ptr<const Image>(SceneObject* viewPort, SceneObject* widthPoint,
                                                SceneObject* heightPoint)>
        m_BGCameraCapture;
    float OutlineLayerOffset = -25.0f;
    float BackLayerOffset = 100.0f;
    // z offset from the canvas at which swatches are drawn.
    float BrushOffset = 50.0f;
    // Undo depth as set in the scene; every page activation makes it 6.
    int32_t HistorySize = 5;
    // A cleared canvas's colour, also the eraser's; opaque or fully clear.
    Color DefaultBGColor{0, 0, 0, 1};
    // Ignore saved changes and start cleared.
    bool ForceClearOnStart = false;
    // Take the page handed over in AppData::SelectedPageConfig at start (off
    // for a canvas that only replays a page another screen shows).
    bool UseSelectedPage = true;
    // Keep how the page is drawn in its strokes file (off for a replay).
    bool RecordStrokes = true;

    // --- set when a page is activated ---
    PageTexture OutlineTexture;
    PageTexture RegionTexture;
    Vec2 RenderTextureSize{};

    // Shows `pageConfig`: sizes the layers, loads its saved picture or clears,
    // resets the undo history (one first entry) and calls OnPageChange.
    // A page whose size cannot be known is refused with an error line.
    void SetActivePageConfig(std::shared_ptr<IPageConfig> pageConfig);
    // User clear: "ClearCanvas" sound, analytics "<scene>-picture-discarded".
    void ClearCanvas();
    // Clear without sound or analytics; always records a clear entry.
    void ForceClearCanvas();
    // The clear both end in: without `force` nothing happens when the canvas
    // is already clear; otherwise the back layer clears and a clear entry is
    // added. No sound, no analytics.
    void Clear(bool force);
    // The active history entry is a clear entry.
    bool IsClear() const;
    // Analytics "<scene>-undo-used" / "-redo-used", then the history's Undo / Redo.
    void Undo();
    void Redo();
    // Whether a save reached the disk; runs on the main thread.
    using SaveDone = std::function<void(bool ok)>;
    // Saves the picture and icon at the end of this frame; returns at once.
    void SaveChangesToDiskOnNextFrame(SaveDone done = nullptr);
    // What the save routine does at the end of the frame: the page's picture
    // and icon go to the background writer. The frame pays one page copy.
    // The picture is written first and the icon only once it is on disk, so
    // the two never disagree as "new icon over old picture"; a failed save is
    // logged as an error and `done` (may be null) gets false.
    void SaveChangesToDisk(SaveDone done = nullptr);
    // The picture with the outline drawn over it, page-sized; none without a page.
    std::optional<Image> ExportResultImage() const;
    // v ≤ p < v + size on x and y, with the rectangle of the three markers
    // (z ignored). False when a marker is missing.
    bool IsWithinInputRect(Vec3 p) const;

    const std::shared_ptr<IPageConfig>& PageConfig() const { return _pageConfig; }
    // Disposes the previous page when `page` is another one.
    void SetPageConfig(std::shared_ptr<IPageConfig> page);
    // Page size ((0, 0) before a page is shown).
    Int2 Size() const { return m_Size; }
    int32_t Width() const { return m_Size.x; }
    int32_t Height() const { return m_Size.y; }
    bool hasOutline() const { return OutlineTexture != nullptr; }

    kivvo::BackLayerController* BackLayerController() const { return _backLayer.Get(); }
    kivvo::OutlineLayerController* OutlineLayerController() const { return _outlineLayer.Get(); }
    kivvo::UndoManager* UndoManager() const { return _undoManager.get(); }
    // The recorder of the open page; null when strokes are not recorded or
    // the page cannot be replayed.
    StrokeRecorder* Recorder() const;
    // Replay: the page is opened again with the picture as it stands
    // (`fromPicture`, the history's first entry a snapshot of it) or cleared,
    // as a recorded session began.
    void RestartSession(bool fromPicture);

    using PageChangeCallback = std::function<void(IPageConfig*)>;
    // Returns an id for RemoveOnPageChange.
    int AddOnPageChange(PageChangeCallback callback);
    void RemoveOnPageChange(int id);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadFromDiskOrClear();
    Routine SaveRoutine(SaveDone done);
    SavePicture MakeIconPicture(std::shared_ptr<const Image> picture);

    std::shared_ptr<IPageConfig> _pageConfig;
    Int2 m_Size{};
    Handle<kivvo::BackLayerController> _backLayer;
    Handle<kivvo::OutlineLayerController> _outlineLayer;
    std::unique_ptr<kivvo::UndoManager> _undoManager;
    StrokeRecorder _strokeRecorder;
    // The copy of the picture the last save handed to the writer; reused once
    // the writer has let go of it (a fresh page-sized buffer costs more in
    // page faults than the copy itself).
    std::shared_ptr<Image> m_SaveCopy;
    std::vector<std::pair<int, PageChangeCallback>> m_OnPageChange;
    int m_NextCallbackId = 1;
};

}  // namespace kivvo
