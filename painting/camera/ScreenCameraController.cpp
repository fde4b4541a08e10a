// Pointer events over the drawing camera into lines, wheel zoom, camera easing.
#include "painting/camera/ScreenCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputRouter.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/ImageRenderer.h"
#include "painting/brush/CanvasAccess.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/raster/CommandBuffer.h"

namespace kivvo {

// Refuses no position, so a line or dot begun here with the interaction check on is never turned
// down by it. The pointer handlers do the filtering themselves, with the canvas's input rectangle.
bool ScreenCameraController::DontAllowInteraction(Vec3) { return false; }

// The swatch only joins the frame's preview list here; UpdatePreview rasterizes it in LateUpdate,
// so the lent mesh has to stay valid until then.
bool ScreenCameraController::RecordPreview(const SwatchMesh& mesh, const Affine2& matrix, const Material& material) {
    PreviewLayer::Add(mesh, matrix, material);
    return true;
}

void ScreenCameraController::Start() {
    // The hit testers are collected once, here. One created later is not in the list and stays on
    // while a line is being drawn.
    _deactivateRaycasterOnDrawing.clear();
    for (GraphicRaycaster* r : World::FindObjectsOfType<GraphicRaycaster>(true))
        _deactivateRaycasterOnDrawing.emplace_back(r);

    CanvasController* canvas = Canvas.Get();
    if (!canvas) Log::Error("you have to provide link to the Canvas for this component");
    kivvo::Camera* cam = gameObject()->GetComponent<kivvo::Camera>();
    if (!cam) Log::Error("you have to add camera component to this object");
    m_Camera = cam;
    CameraSize.Init(cam, canvas);

    m_CommandBuffer = std::make_shared<RenderCommandList>(gameObject()->name());
    if (cam) cam->AddCommandList(m_CommandBuffer);
    // The callback captures this object directly, so the id is kept for OnDestroy to unregister it
    // before the controller goes away.
    if (canvas) m_PageChangeId = canvas->AddOnPageChange([this](IPageConfig*) { CameraSize.ResetSize(); });
    CreatePreviewDisplay();
}

void ScreenCameraController::CreatePreviewDisplay() {
    CanvasController* canvas = Canvas.Get();
    if (!canvas) return;
    // Between the back layer (farther) and the outline (nearer), where the
    // canvas draws its brush swatches.
    SceneObject* o = SceneObject::Create("BrushPreview", canvas->gameObject());
    o->localPosition = {0, 0, canvas->BrushOffset};
    auto* display = o->AddComponent<ImageRenderer>();
    // The display hangs under the canvas, not under this object, so it can outlive the controller.
    // A handle lets its picture source return null then, where a plain pointer would dangle.
    Handle<ScreenCameraController> self(this);
    display->source = [self]() -> Image* { return self ? &self->m_PreviewCrop : nullptr; };
    m_PreviewObject = o;
    m_PreviewDisplay = display;
}

void ScreenCameraController::LateUpdate() { UpdatePreview(); }

// Erases last frame's swatches, draws this frame's into the page-sized image, then copies the
// covered rectangle into the crop and places the display over it.
void ScreenCameraController::UpdatePreview() {
    CanvasController* canvas = Canvas.Get();
    if (!canvas || !m_PreviewObject) return;
    const Int2 size = canvas->Size();
    if (size.x <= 0 || size.y <= 0) return;
    if (m_PreviewImage.width() != size.x || m_PreviewImage.height() != size.y) {
        m_PreviewImage.Resize(size.x, size.y);
        m_PreviewImage.MarkDirty({0, 0, size.x, size.y});
        // The remembered rectangle was measured on the old page size, so it must not drive the
        // clearing below.
        m_PreviewDrawn = {};
    }
    // Only the part last frame's swatches covered needs clearing: the rest stays transparent.
    if (!m_PreviewDrawn.IsEmpty()) {
        // Clipping to the page keeps the row writes inside the image.
        const PixelRect r = m_PreviewDrawn.Intersect({0, 0, size.x, size.y});
        for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(m_PreviewImage.Row(y) + r.x, r.w, Rgba8{});
        m_PreviewImage.MarkDirty(r);
        m_PreviewDrawn = {};
    }
    // The target is a local copy of the back layer's with only the image swapped, so swatches are
    // drawn with the layer's other settings while the picture itself stays untouched.
    RasterTarget target = CanvasAccess::BackLayer(canvas);
    target.image = &m_PreviewImage;
    for (const PreviewLayer::Draw& d : PreviewLayer::Draws())
        m_PreviewDrawn = m_PreviewDrawn.Union(SwatchRasterizer::DrawMesh(target, d.mesh, d.matrix, d.material));
    // Only the covered part is shown: a page-sized, mostly transparent picture
    // would cost a full-screen blend every frame on software renderers.
    ImageRenderer* display = m_PreviewDisplay.Get();
    if (!display) return;
    // On a 1000 by 800 page, a covered rectangle at (100, 200) of 50 by 40 puts the display at x =
    // 100 + 25 - 500 = -375 and y = 200 + 20 - 400 = -180.
    const PixelRect r = m_PreviewDrawn.Intersect({0, 0, size.x, size.y});
    if (r.IsEmpty()) {
        // Nothing was drawn, so the display is made transparent; the crop keeps its old pixels
        // until swatches cover something again.
        display->color.a = 0;
        return;
    }
    display->color.a = 1;
    if (m_PreviewCrop.width() != r.w || m_PreviewCrop.height() != r.h) m_PreviewCrop.Resize(r.w, r.h);
    for (int y = 0; y < r.h; ++y) std::copy_n(m_PreviewImage.Row(r.y + y) + r.x, r.w, m_PreviewCrop.Row(y));
    m_PreviewCrop.MarkDirty({0, 0, r.w, r.h});
    // Page pixel (x, y) is canvas-local (x − W/2, y − H/2); the display is centred on its object.
    m_PreviewObject->localPosition = {r.x + r.w * 0.5f - size.x * 0.5f, r.y + r.h * 0.5f - size.y * 0.5f,
                                      canvas->BrushOffset};
}

void ScreenCameraController::OnEnable() { m_ClearRoutine = StartRoutine(ClearCommandBuffer()); }

void ScreenCameraController::OnDisable() {
    m_ClearRoutine.Stop();
    // Fingers still down when the camera goes away give their interface back.
    if (!_activeDragIds.empty()) {
        SetRaycastersEnabled(true);
        _activeDragIds.clear();
    }
}

void ScreenCameraController::OnDestroy() {
    if (SceneObject* o = m_PreviewObject.Get()) SceneObject::Destroy(o);
    // An id of 0 means no callback was registered, as when Start found no canvas.
    if (CanvasController* canvas = Canvas.Get(); canvas && m_PageChangeId) canvas->RemoveOnPageChange(m_PageChangeId);
    m_PageChangeId = 0;
    if (kivvo::Camera* cam = m_Camera.Get(); cam && m_CommandBuffer) cam->RemoveCommandList(m_CommandBuffer);
}

// Loops until OnDisable stops it, and OnEnable starts a new one. Waiting for the end of the frame
// lets the camera draw the list before it is emptied.
Routine ScreenCameraController::ClearCommandBuffer() {
    for (;;) {
        co_await EndOfFrame{};
        if (m_CommandBuffer) m_CommandBuffer->Clear();
    }
}

// The order matters: lines and the wheel may change the camera first, and an eased move started by
// the zoom then takes its first step in the same frame.
void ScreenCameraController::Update() {
    ContinueActiveDrags();
    HandleScrollZoom();
    CameraSize.Step();
}

// Uses the hit point only when the pointer's hit is this very object; over anything else the
// screen position is converted through the camera. Without a camera the hit's position is the last
// resort.
Vec2 ScreenCameraController::PointerWorldPosition(const PointerEventData& e) const {
    const RaycastResult& hit = e.pointerCurrentRaycast;
    if (hit.isValid() && hit.gameObject == gameObject()) return hit.worldPosition.xy();
    // Off the camera's hit tester (outside its viewport): convert the pointer ourselves.
    if (kivvo::Camera* cam = m_Camera.Get()) return cam->ScreenToWorldPoint({e.position.x, e.position.y, 0}).xy();
    return hit.worldPosition.xy();
}

void ScreenCameraController::OnPointerDown(PointerEventData& e) {
    if (e.used() || !Canvas || !LineConfig) return;
    Vec2 world = PointerWorldPosition(e);
    if (!Canvas->IsWithinInputRect(Vec3(world, 0))) return;
    // The shared event data is kept because later frames read the pointer's position from it.
    // Without it the line could not be continued, so none is begun.
    auto data = EventSystem::GetPointerData(e.pointerId);
    if (!data) return;
    // A pointer already remembered is not added twice.
    if (std::find(_activeDragIds.begin(), _activeDragIds.end(), data) == _activeDragIds.end())
        _activeDragIds.push_back(data);
    BeginLine(LineConfig.Get(), e.pointerId, world, true);
    e.SetSelectedObject(gameObject());
    e.Use();
    SetRaycastersEnabled(false);
}

void ScreenCameraController::ContinueActiveDrags() {
    for (auto& data : _activeDragIds) {
        if (!data || data->used()) continue;
        ContinueLine(data->pointerId, PointerWorldPosition(*data), true);
        // Consuming the event keeps this pointer from being continued again until the mark is
        // cleared.
        data->Use();
    }
}

void ScreenCameraController::OnPointerUp(PointerEventData& e) {
    EndLine(e.pointerId, PointerWorldPosition(e));
    e.SetSelectedObject(nullptr);
    e.Use();
    SetRaycastersEnabled(true);
    // Matching by id also removes an entry whose event object differs from the one lifted; empty
    // entries are swept out as well.
    std::erase_if(_activeDragIds, [&](const std::shared_ptr<PointerEventData>& d) {
        return !d || d.get() == &e || d->pointerId == e.pointerId;
    });
}

// A dot is complete in one call, so the pointer is not remembered and the hit testers stay as they
// are.
void ScreenCameraController::OnPointerClick(PointerEventData& e) {
    if (e.used() || e.selectedObject() || !Canvas || !LineConfig) return;
    Vec2 world = PointerWorldPosition(e);
    if (!Canvas->IsWithinInputRect(Vec3(world, 0))) return;
    MakeSingleDot(LineConfig.Get(), e.pointerId, world, true);
    e.Use();
}

void ScreenCameraController::HandleScrollZoom() {
    kivvo::Camera* cam = m_Camera.Get();
    if (!ZoomOnMouseScroll || !cam) return;
    // The wheel is the scene's input too: nothing under a popup, a fade or a save.
    if (!InputRouter::SceneTakesInput()) return;
    if (!cam->pixelRect().Contains(Input::mousePosition())) return;
    float d = Input::scrollWheelAxis();
    if (d * 100 == 0) return;
    // A positive wheel value zooms in: 0.1 takes a half-height of 500 to 490, before clamping to
    // the zoom limits.
    CameraSize.SetCameraNewOrthoSize(cam->orthographicSize - d * 100);
    // Checked after the resize, because a larger view may now reach beyond the page margin.
    CameraSize.CheckBounds();
}

void ScreenCameraController::SetRaycastersEnabled(bool on) {
    // Hit testers destroyed since Start give null and are skipped.
    for (auto& r : _deactivateRaycasterOnDrawing)
        if (BaseRaycaster* raycaster = r.Get()) raycaster->SetEnabled(on);
}

// Without a camera, both conversions return the point unchanged.
Vec2 ScreenCameraController::WorldToScreenPoint(Vec2 world) const {
    kivvo::Camera* cam = m_Camera.Get();
    return cam ? cam->WorldToScreenPoint(Vec3(world, 0)).xy() : world;
}

Vec2 ScreenCameraController::ScreenToWorldPoint(Vec2 screen) const {
    kivvo::Camera* cam = m_Camera.Get();
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy() : screen;
}

float ScreenCameraController::aspect() const {
    kivvo::Camera* cam = m_Camera.Get();
    return cam ? cam->aspect() : 1.0f;
}

float ScreenCameraController::orthographicSize() const {
    kivvo::Camera* cam = m_Camera.Get();
    return cam ? cam->orthographicSize : 0.0f;
}

void ScreenCameraController::MoveCamera(Vec2 delta) {
    kivvo::Camera* cam = m_Camera.Get();
    if (!cam) return;
    // `delta` is a world-space difference (touched point minus point under the
    // fingers), so it is applied in world axes: on a rolled camera, moving in
    // the camera's own axes would push the page away from the fingers.
    SceneObject* o = cam->gameObject();
    // The added z is 0, so the camera keeps its depth.
    o->SetPosition(o->position() + Vec3(delta, 0));
}

}  // namespace kivvo
