// Base of every input source: keeps one brush context per line being drawn
// (one per finger, keyed by the pointer's id), runs the brush's filters on
// every position, publishes the stroke events and records one undo snapshot
// per group of simultaneous lines (from the first finger down, or a tap, to
// the last finger up).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/Constants.h"
#include "engine/image/Image.h"
#include "engine/math/Affine.h"
#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "painting/brush/BrushContext.h"

namespace kivvo {

class CanvasController;
class LineConfig;
class Material;
class SnapshotCommand;
struct SwatchMesh;

// The camera that the camera-control filter zooms and pans (the drawing
// camera of the screen input controller). Screen positions in pixels.
class ICameraControl {
public:
    virtual ~ICameraControl() = default;
    virtual Vec2 WorldToScreenPoint(Vec2 world) const = 0;
    virtual Vec2 ScreenToWorldPoint(Vec2 screen) const = 0;
    virtual float aspect() const = 0;
    virtual float orthographicSize() const = 0;
    // The camera-size record's SetCameraNewOrthoSize.
    virtual void SetCameraNewOrthoSize(float size) = 0;
    // Moves the camera object by `delta`, in world axes (a difference of world points).
    virtual void MoveCamera(Vec2 delta) = 0;
    // Stops the camera's eased movement.
    virtual void ForceDisableMove() = 0;
    // The camera-size record's CheckBounds: ease back inside the page.
    virtual void CheckBounds() = 0;
};

class InputController : public Component {
public:
    InputController();
    ~InputController() override;

    Handle<CanvasController> Canvas;
    // Whether lines publish StartDrawingLine / ContinueDrawingLine /
    // EndDrawingLine (off for a source that replays a recorded picture).
    bool PublishStrokeEvents = true;

    // True when a position must not start a line (checked when asked to).
    virtual bool DontAllowInteraction(Vec3 worldPosition);

    // Input positions are snapped to a sixteenth of a page pixel and times to
    // whole milliseconds, and each line draws its random numbers from a seed
    // of its own: the canvas's stroke recorder keeps exactly what was drawn.
    void BeginLine(LineConfig* lineConfig, int32_t lineId, Vec2 inputPosition, bool interactionAllowCheck);
    // `checkCoordInRect` is accepted and changes nothing.
    void ContinueLine(int32_t lineId, Vec2 inputPosition, bool checkCoordInRect);
    void EndLine(int32_t lineId, Vec2 inputPosition);
    // A line of one point (a tap); not kept in the map of open lines.
    void MakeSingleDot(LineConfig* lineConfig, int32_t lineId, Vec2 inputPosition, bool interactionAllowCheck);

    // The same steps with the time (milliseconds on the line clock) and seed
    // given and nothing recorded: what a replay runs. Positions are used as
    // given (already on the grid).
    void BeginLineAt(LineConfig* lineConfig, int32_t lineId, Vec2 position, int64_t timeMs, uint64_t seed);
    void ContinueLineAt(int32_t lineId, Vec2 position, int64_t timeMs);
    void EndLineAt(int32_t lineId, Vec2 position, int64_t timeMs);
    void MakeSingleDotAt(LineConfig* lineConfig, Vec2 position, int64_t timeMs, uint64_t seed);

    const std::map<int32_t, std::unique_ptr<BrushContext>>& ContextByLineId() const { return contextByLineId; }

    // --- what the renderers and the camera-control filter ask of a source ---
    // Records a preview swatch (RenderSwatchCB) into this source's camera
    // command list for the current frame; false when the source has none
    // (the swatch is then not shown). The mesh is lent until the frame ends.
    virtual bool RecordPreview(const SwatchMesh& mesh, const Affine2& matrix, const Material& material);
    // Whether previews of RenderSwatchWithPointMaterial are drawn into the
    // scene (the screen input controller with its camera).
    virtual bool HasPreviewCamera() const { return false; }
    // The camera of the screen input controller; null for other sources.
    virtual ICameraControl* CameraControl() { return nullptr; }

protected:
    std::map<int32_t, std::unique_ptr<BrushContext>> contextByLineId;
    Vec2 previousPosition{};
    std::unique_ptr<SnapshotCommand> snapshotCommand;

private:
    // The input position on the recording grid of the canvas (unchanged without one).
    Vec2 Snap(Vec2 p, Int2* grid) const;
    void PrepareSnapshot();
    void RecordSnapshot();
    // Adds the back layer's dirty rectangle to the group's.
    void NoteChanges();
    // False when no pixel inside the group's rectangle differs from the
    // history's active entry, so the group would add an empty undo step.
    bool GroupChangedPicture() const;

    PixelRect m_GroupDirty;
};

}  // namespace kivvo
