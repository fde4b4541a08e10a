// The screen input controller on the drawing camera: pointer down, drag, up
// and click over the camera become lines on the canvas; the mouse wheel zooms;
// the camera's eased move runs every frame. It also shows the previews of
// unfinished strokes for one frame (over the picture, never in it) and owns
// the camera's one-frame command list.
//
// One press, frame by frame:
//   down   inside the input rectangle and not consumed: BeginLine under the
//          pointer id, this object selected, UI hit testers switched off.
//   frames every remembered pointer not consumed this frame continues its line.
//   up     EndLine at the lift position (even outside the rectangle), hit
//          testers on again, pointer forgotten.
//   click  a press that began no line and lies in the rectangle: a single dot.
#pragma once

#include <memory>
#include <vector>

#include "engine/image/Image.h"
#include "engine/object/Handle.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCommandList.h"
#include "engine/ui/EventSystem.h"
#include "painting/brush/InputController.h"
#include "painting/camera/CameraSizeHandler.h"

namespace kivvo {

class ImageRenderer;
class LineConfig;

class ScreenCameraController : public InputController,
                               public IPointerDownHandler,
                               public IPointerUpHandler,
                               public IPointerClickHandler,
                               private ICameraControl {
public:
    Handle<kivvo::LineConfig> LineConfig;
    bool ZoomOnMouseScroll = false;
    CameraSizeHandler CameraSize;

    kivvo::Camera* Camera() const { return m_Camera.Get(); }
    // Drawn by the camera after everything else; emptied at the end of every frame.
    const std::shared_ptr<RenderCommandList>& commandBuffer() const { return m_CommandBuffer; }

    bool DontAllowInteraction(Vec3 worldPosition) override;
    // Previews go to the canvas's one-frame preview layer.
    bool RecordPreview(const SwatchMesh& mesh, const Affine2& matrix, const Material& material) override;
    bool HasPreviewCamera() const override { return m_Camera.Get() != nullptr; }
    ICameraControl* CameraControl() override { return m_Camera ? this : nullptr; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    // Pointers whose lines are being drawn.
    size_t ActiveDragCount() const { return _activeDragIds.size(); }
    // This frame's preview swatches, page-sized and transparent elsewhere.
    // The "BrushPreview" child of the canvas shows the part they cover.
    const Image& PreviewImage() const { return m_PreviewImage; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Before rendering: this frame's previews into PreviewImage.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // ICameraControl: the drawing camera as the camera-control filter sees it.
    Vec2 WorldToScreenPoint(Vec2 world) const override;
    Vec2 ScreenToWorldPoint(Vec2 screen) const override;
    float aspect() const override;
    float orthographicSize() const override;
    void SetCameraNewOrthoSize(float size) override { CameraSize.SetCameraNewOrthoSize(size); }
    void MoveCamera(Vec2 delta) override;
    void ForceDisableMove() override { CameraSize.ForceDisableMove(); }
    void CheckBounds() override { CameraSize.CheckBounds(); }

    Vec2 PointerWorldPosition(const PointerEventData& e) const;
    void ContinueActiveDrags();
    void HandleScrollZoom();
    void SetRaycastersEnabled(bool on);
    Routine ClearCommandBuffer();
    void CreatePreviewDisplay();
    void UpdatePreview();

    Handle<kivvo::Camera> m_Camera;
    std::vector<Handle<BaseRaycaster>> _deactivateRaycasterOnDrawing;
    std::shared_ptr<RenderCommandList> m_CommandBuffer;
    std::vector<std::shared_ptr<PointerEventData>> _activeDragIds;
    RoutineHandle m_ClearRoutine;
    Image m_PreviewImage;
    Image m_PreviewCrop;       // the covered part, as shown
    PixelRect m_PreviewDrawn;  // what last frame's previews covered
    Handle<SceneObject> m_PreviewObject;
    Handle<ImageRenderer> m_PreviewDisplay;
    int m_PageChangeId = 0;
};

}  // namespace kivvo
