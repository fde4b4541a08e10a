// Orthographic cameras. A camera sits on a SceneObject and looks along +z (so
// larger z is farther away); its object's rotation rolls the view. It shows
// `orthographicSize` world units above and below its centre, in the part of
// its output given by the normalized viewport `rect`, into the screen or into
// a target texture.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Affine.h"
#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/render/Texture.h"

namespace kivvo {

class RenderCommandList;

enum class CameraClearFlags { SolidColor, Nothing };

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // Half of the visible height in world units (clamped to > 0 when used).
    float orthographicSize = 5;
    // Normalized viewport of the output, from its bottom-left corner.
    Rect rect{0, 0, 1, 1};
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Cameras draw in ascending depth.
    float depth = 0;
    // Bit per object layer; a renderable draws when its object's layer bit is set.
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Null: the screen.
    std::shared_ptr<Texture> targetTexture;

    // The output's size in pixels: the target texture's, else the screen's.
    Vec2 OutputSize() const;
    // The viewport in output pixels from the bottom-left corner.
    Rect pixelRect() const;
    // Sets the viewport in pixels (stored as a normalized rect of the output).
    void SetPixelRect(Rect pixels);
    // Width / height of the viewport, unless set with SetAspect.
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();
    // World units per screen pixel.
    float UnitsPerPixel() const;

    // World → output pixels from the bottom-left; z of the answer is the distance
    // in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Output pixels → world; `screen.z` is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // World → normalized viewport (0..1 from the viewport's bottom-left).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // The ray through a screen point: from the camera plane along the view.
    Ray ScreenPointToRay(Vec2 screen) const;
    // World rectangle the camera sees (axis-aligned bound when rolled).
    Rect VisibleWorldRect() const;

    // World (x, y) → renderer pixels inside the viewport (top-left origin, y down).
    Affine2 WorldToViewportPixels() const;

    // Command lists drawn after everything else this camera renders, in the
    // order added. The camera keeps them alive while attached.
    void AddCommandList(std::shared_ptr<RenderCommandList> list);
    void RemoveCommandList(const std::shared_ptr<RenderCommandList>& list);
    const std::vector<std::shared_ptr<RenderCommandList>>& commandLists() const { return m_CommandLists; }

    // The first enabled camera whose object is tagged "MainCamera", else the
    // first enabled camera; null when there is none.
    static Camera* main();
    // Enabled cameras in drawing order.
    static std::vector<Camera*> allCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_Aspect = -1;
    std::vector<std::shared_ptr<RenderCommandList>> m_CommandLists;
};

}  // namespace kivvo
