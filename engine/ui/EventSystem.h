// The pointer event system (frame phase 2). Every pointer — each finger by
// its id, and the mouse as id -1 when it is not already a finger — has one
// PointerEventData that lives from press to release. Hit testers (raycasters)
// report hits; the nearest hit's object and its parents receive the events.
//
// One pointer, frame by frame:
//   press frame    current hit → pointerPress = first object up the parents
//                  with a down handler (OnPointerDown), else one with a click
//                  handler; pointerDrag = first with a drag handler
//                  (OnInitializePotentialDrag); eligibleForClick = true.
//   moving frames  once moved more than pixelDragThreshold from the press:
//                  OnBeginDrag, then OnDrag every moving frame. When the drag
//                  object is not the pressed one, the pressed one gets its
//                  OnPointerUp now and no click will follow.
//   release frame  OnPointerUp on pointerPress; OnPointerClick when the click
//                  handler over the release point is the one found at the
//                  press and the press is still eligible; OnEndDrag if dragging.
// `used` (the consumed flag) is cleared at the start of every frame; handlers
// decide what to do with a used event. The selected object is global, as the
// game's drawing camera expects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

namespace kivvo {

class Camera;
class BaseRaycaster;

struct RaycastResult {
    Handle<SceneObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vec3 worldPosition;
    Vec3 worldNormal;
    Vec2 screenPosition;
    bool isValid() const { return gameObject && module; }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Handle<SceneObject> pointerPress;
    Handle<SceneObject> rawPointerPress;
    Handle<SceneObject> pointerClick;
    Handle<SceneObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    bool used() const { return m_Used; }
    void Use() { m_Used = true; }
    void Reset() { m_Used = false; }
    bool IsPointerMoving() const { return delta.SqrLength() > 0; }

    // The event system's selected object.
    SceneObject* selectedObject() const;
    void SetSelectedObject(SceneObject* o);

private:
    bool m_Used = false;
};

// Handler interfaces a component implements to receive events.
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler { virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };

namespace ExecuteEvents {
// First object from `o` up its parents with an active, enabled handler H.
template <typename H>
SceneObject* GetEventHandler(SceneObject* o) {
    for (; o; o = o->parent()) {
        if (!o->activeInHierarchy() || o->IsDestroyed()) continue;
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    }
    return nullptr;
}
// Calls `fn` on every active, enabled handler H of `o`; true when one ran.
template <typename H, typename F>
bool Execute(SceneObject* o, F&& fn) {
    if (!o || o->IsDestroyed()) return false;
    std::vector<H*> handlers;
    for (auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
    for (H* h : handlers) fn(*h);
    return !handlers.empty();
}
// Execute on the first handler object up the parents; answers that object.
template <typename H, typename F>
SceneObject* ExecuteHierarchy(SceneObject* o, F&& fn) {
    SceneObject* target = GetEventHandler<H>(o);
    if (target) Execute<H>(target, fn);
    return target;
}
}  // namespace ExecuteEvents

// A hit tester. Registered while it exists; it answers only while active and
// enabled, so switching it off makes its hits disappear.
class BaseRaycaster : public Component {
public:
    BaseRaycaster();
    ~BaseRaycaster() override;
    virtual void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const { return nullptr; }
    // Hits of higher priority come first (overlay canvases above cameras).
    virtual int priority() const { return 0; }

    static const std::vector<BaseRaycaster*>& All();
};

// The hit tester of a canvas: its graphics with raycastTarget, top-most first.
class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override;
    int priority() const override;
};

class EventSystem {
public:
    // Pixels a pointer must move before a drag begins.
    static inline float pixelDragThreshold = 10;

    // Adds the phase 2 hook.
    static void InstallHooks();
    static void RemoveHooks();
    // Phase 2: lays out the canvases and processes every pointer.
    static void Process();

    // Every enabled hit tester's hits at `e.position`, best first.
    static void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results);

    static SceneObject* currentSelectedGameObject();
    static void SetSelectedGameObject(SceneObject* o);
    // Pointer data of a pointer that is down now, or null.
    static std::shared_ptr<PointerEventData> GetPointerData(int pointerId);
    // True when the pointer's current hit is a user-interface object (a canvas hit).
    static bool IsPointerOverGameObject(int pointerId = -1);

    // Forgets every pointer and the selection (tests).
    static void Reset();
};

}  // namespace kivvo
