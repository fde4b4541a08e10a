// Orthographic cameras and their conversions.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/object/SceneObject.h"
#include "engine/render/RenderCommandList.h"

namespace kivvo {
namespace {

// Enabled cameras in the order they were enabled, shared by OnEnable, OnDisable, main and
// allCameras. The pointers own nothing, so a camera must leave through OnDisable before it is
// freed or the list keeps a dangling entry.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}

// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * 3.14159265358979f / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

Vec2 Camera::OutputSize() const {
    if (targetTexture) return {float(targetTexture->width()), float(targetTexture->height())};
    return {float(Screen::width()), float(Screen::height())};
}

// Clamps the edges rather than the size, so a rect hanging over the output is cut, not shifted: x
// = -0.5 with width 1 on an 800-pixel output gives 0 to 400. A negative width or height collapses
// to 0.
Rect Camera::pixelRect() const {
    Vec2 out = OutputSize();
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * out.x, y0 * out.y, std::max(0.0f, x1 - x0) * out.x, std::max(0.0f, y1 - y0) * out.y};
}

// Nothing is clamped here; pixelRect does that on each read. As the stored rect is a fraction, the
// viewport scales with the output when that is resized.
void Camera::SetPixelRect(Rect px) {
    Vec2 out = OutputSize();
    rect = {px.x / out.x, px.y / out.y, px.width / out.x, px.height / out.y};
}

float Camera::aspect() const {
    if (m_Aspect > 0) return m_Aspect;
    Rect pr = pixelRect();
    return pr.height > 0 ? pr.width / pr.height : 1.0f;
}

// Zero, negative, NaN and infinite values all store -1, which aspect() reads as "derive it from
// the viewport".
void Camera::SetAspect(float a) { m_Aspect = a > 0 && std::isfinite(a) ? a : -1; }
void Camera::ResetAspect() { m_Aspect = -1; }

// With orthographicSize 5 and a viewport 1000 pixels high, this is 10 / 1000 = 0.01. A viewport
// without height gives 0.
float Camera::UnitsPerPixel() const {
    Rect pr = pixelRect();
    float size = std::max(orthographicSize, 1e-6f);
    return pr.height > 0 ? 2 * size / pr.height : 0;
}

namespace {
// Pixels per world unit along x and y of the view.
Vec2 PixelScale(const Camera& c) {
    Rect pr = c.pixelRect();
    float size = std::max(c.orthographicSize, 1e-6f);
    // x goes through aspect(), so an aspect that differs from the viewport's stretches the
    // picture. At 800x400 and size 5 both scales are 40; after SetAspect(1) x becomes 80 and y
    // stays 40.
    return {pr.width / (2 * size * c.aspect()), pr.height / (2 * size)};
}
}  // namespace

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 c = gameObject()->position();
    // Moves to the camera first, then turns by the opposite of its roll; the other order would
    // swing the camera's own position around the world origin.
    Vec2 rel = Rotate(world.xy() - c.xy(), -gameObject()->rotation());
    Rect pr = pixelRect();
    Vec2 k = PixelScale(*this);
    return {pr.x + pr.width * 0.5f + rel.x * k.x, pr.y + pr.height * 0.5f + rel.y * k.y, world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 c = gameObject()->position();
    Rect pr = pixelRect();
    Vec2 k = PixelScale(*this);
    // Undoes WorldToScreenPoint step by step. An axis with no pixels has scale 0, so its offset
    // becomes 0 instead of a division by zero, and the answer stays on the camera's centre.
    Vec2 rel{k.x > 0 ? (screen.x - pr.x - pr.width * 0.5f) / k.x : 0,
             k.y > 0 ? (screen.y - pr.y - pr.height * 0.5f) / k.y : 0};
    Vec2 w = c.xy() + Rotate(rel, gameObject()->rotation());
    return {w.x, w.y, c.z + screen.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 s = WorldToScreenPoint(world);
    Rect pr = pixelRect();
    return {pr.width > 0 ? (s.x - pr.x) / pr.width : 0, pr.height > 0 ? (s.y - pr.y) / pr.height : 0, s.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Rect pr = pixelRect();
    return ScreenToWorldPoint({pr.x + v.x * pr.width, pr.y + v.y * pr.height, v.z});
}

// Depth 0 puts the origin on the camera's own plane; the direction is the same for every pixel
// because the projection is orthographic.
Ray Camera::ScreenPointToRay(Vec2 screen) const { return {ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}}; }

// Converts all four corners because a roll can make any of them the extreme one. A view of 20x10
// units rolled by 90 degrees reports 10x20.
Rect Camera::VisibleWorldRect() const {
    Rect pr = pixelRect();
    Vec2 corners[4] = {{pr.x, pr.y}, {pr.xMax(), pr.y}, {pr.xMax(), pr.yMax()}, {pr.x, pr.yMax()}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& p : corners) {
        Vec3 w = ScreenToWorldPoint({p.x, p.y, 0});
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine2 Camera::WorldToViewportPixels() const {
    Vec3 c = gameObject()->position();
    Rect pr = pixelRect();
    Vec2 k = PixelScale(*this);
    // The product below applies right to left: centre, unroll, then scale to pixels. pr.x and pr.y
    // are left out because the result is relative to the viewport, unlike WorldToScreenPoint.
    Affine2 toCentre = Affine2::TRS({-c.x, -c.y}, 0, {1, 1});
    Affine2 unroll = Affine2::TRS({0, 0}, -gameObject()->rotation(), {1, 1});
    // The negative y scale turns world y-up into y-down: a point one unit above the centre lands
    // k.y pixels above the middle row.
    Affine2 toPixels = Affine2::TRS({pr.width * 0.5f, pr.height * 0.5f}, 0, {k.x, -k.y});
    return toPixels * unroll * toCentre;
}

void Camera::AddCommandList(std::shared_ptr<RenderCommandList> list) {
    if (!list) return;
    // A list that is already attached keeps its place and is not drawn twice.
    if (std::find(m_CommandLists.begin(), m_CommandLists.end(), list) == m_CommandLists.end())
        m_CommandLists.push_back(std::move(list));
}

void Camera::RemoveCommandList(const std::shared_ptr<RenderCommandList>& list) {
    m_CommandLists.erase(std::remove(m_CommandLists.begin(), m_CommandLists.end(), list), m_CommandLists.end());
}

// The tag wins over the enabling order; the first live camera is only the fallback. Cameras on
// destroyed objects may still be registered, so they are passed over.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        if (c->gameObject()->IsDestroyed()) continue;
        if (c->gameObject()->tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Enabled())
        if (!c->gameObject()->IsDestroyed()) out.push_back(c);
    // Stable, so cameras of equal depth draw in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// Appends, so disabling and enabling a camera again moves it behind the others, which can change
// what main() returns.
void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() {
    auto& e = Enabled();
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

}  // namespace kivvo
