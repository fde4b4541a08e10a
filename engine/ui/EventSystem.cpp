// Pointer event processing (frame phase 2).
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace kivvo {
namespace {

// Turns touches, the mouse and the wheel into handler calls on scene objects. A hook in the
// PointerEvents phase runs Process, which refreshes routing and layouts and then takes each
// pointer through a raycast, press or release, and drag. The PointerEventData kept for each
// pointer carries its press, click and drag targets from frame to frame. Raycasters register
// themselves when constructed, and RaycastAll merges and sorts their hits so that the first is the
// one to receive events.
constexpr int MOUSE_ID = -1;

// Pointer data is shared so that it can outlive its map entry; the raycaster pointers are not
// owned. A `hook` of 0 means none is installed.
struct EventState {
    std::map<int, std::shared_ptr<PointerEventData>> pointers;
    Handle<SceneObject> selected;
    int hook = 0;
    std::vector<BaseRaycaster*> raycasters;
};

EventState& S() {
    static EventState s;
    return s;
}

// The buffer is reused between calls, and just the first hit is copied out. With no hits the
// result is reset, so no old target remains.
void Raycast(PointerEventData& d) {
    thread_local std::vector<RaycastResult> hits;
    hits.clear();
    EventSystem::RaycastAll(d, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Only clears the selection and never sets one. Pressing empty space finds no selectable, so it
// deselects as well.
void DeselectIfSelectionChanged(SceneObject* over) {
    SceneObject* selectable = ExecuteEvents::GetEventHandler<ui::Selectable>(over);
    if (selectable != S().selected.Get()) S().selected.Reset();
}

// A press and a release can both arrive in one frame; they are handled in that order, so a quick
// tap still clicks.
void ProcessPress(PointerEventData& d, bool pressed, bool released) {
    SceneObject* over = d.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        // Set before any handler runs. ProcessDrag begins at the first movement when this is
        // false.
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // Comes before the down handlers, so a selection made by one of them is kept.
        DeselectIfSelectionChanged(over);
        SceneObject* press =
            ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        SceneObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // Without a down handler, the click target takes the press, and so gets the up event on
        // release.
        if (!press) press = click;
        d.pointerPress = press;
        d.pointerClick = click;
        d.rawPointerPress = over;
        // Chosen once at the press, so the drag stays with this object even when the pointer
        // leaves it.
        d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        if (d.pointerDrag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                d.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    if (released) {
        // The up event goes to the object that took the press, wherever the pointer is now.
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        SceneObject* clickHere = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // A click needs the same click handler under the pointer at press and release. Sliding
        // from one button to another and letting go clicks neither.
        if (d.pointerClick && d.pointerClick.Get() == clickHere && d.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(clickHere, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (d.pointerDrag && d.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        // The mouse entry lives on between presses, so the targets must be cleared here or they
        // would carry into later frames.
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
        d.pointerClick.Reset();
        d.pointerDrag.Reset();
        d.dragging = false;
    }
}

void ProcessDrag(PointerEventData& d) {
    if (!d.IsPointerMoving() || !d.pointerDrag) return;
    float t = EventSystem::pixelDragThreshold;
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 >= 100
    // and begins the drag.
    if (!d.dragging && (!d.useDragThreshold || (d.pressPosition - d.position).SqrLength() >= t * t)) {
        ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    if (!d.dragging) return;
    // When the drag belongs to another object, such as a scrolling parent of a pressed button, the
    // pressed one gets its up event now and loses the click. If both are the same object, a
    // release over it can still click after the drag.
    if (d.pointerPress && d.pointerPress.Get() != d.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    // Checked again because the handlers called above may have destroyed the target.
    if (d.pointerDrag) ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void ProcessPointer(int id, Vec2 position, bool pressed, bool released, bool held) {
    auto& slot = S().pointers[id];
    bool created = !slot;
    if (!slot) {
        slot = std::make_shared<PointerEventData>();
        slot->pointerId = id;
    }
    auto keep = slot;  // handlers may end the entry
    PointerEventData& d = *keep;
    d.Reset();
    // A new pointer or a new press has no earlier position to measure from, so its delta is zero
    // and not a jump from the last place.
    d.delta = created || pressed ? Vec2{} : position - d.position;
    d.position = position;
    d.scrollDelta = {};
    Raycast(d);
    ProcessPress(d, pressed, released);
    // The raycast and press run first, so a drag sees the targets of this same frame; a release
    // frame sends no drag.
    if (!released && held) ProcessDrag(d);
}

}  // namespace

SceneObject* PointerEventData::selectedObject() const { return EventSystem::currentSelectedGameObject(); }
void PointerEventData::SetSelectedObject(SceneObject* o) { EventSystem::SetSelectedGameObject(o); }

// Registration follows the object's lifetime, not its enabled state, so RaycastAll has to filter
// out inactive ones.
BaseRaycaster::BaseRaycaster() { S().raycasters.push_back(this); }
BaseRaycaster::~BaseRaycaster() {
    auto& r = S().raycasters;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return S().raycasters; }

// 1 << 20 is 1048576, which puts graphic hits ahead of those from any raycaster with a lower
// priority, whatever their sorting order or depth.
int GraphicRaycaster::priority() const { return 1 << 20; }

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
    Canvas* canvas = gameObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    // Graphics in drawing order; later ones lie on top.
    int depth = 0;
    int order = canvas->sortingOrder;
    std::vector<RaycastResult> mine;
    // The lambda receives itself as `self`, since a lambda cannot otherwise name itself to
    // recurse. It visits objects in the order DrawTree draws them.
    auto visit = [&](auto&& self, SceneObject* o) -> void {
        if (!o->activeSelf() || o->IsDestroyed()) return;
        for (auto& c : o->components()) {
            auto* g = dynamic_cast<ui::Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            // Counted before the hit tests, so depth reflects drawing order. If graphics 1 and 3
            // are hit and 2 is no target, the hits keep depths 1 and 3, and 3 sorts first.
            ++depth;
            if (!g->raycastTarget || !g->HitTest(e.position)) continue;
            if (!RectMask2D::PassesMasks(o, e.position) || !CanvasGroup::AllowsRaycasts(o)) continue;
            RaycastResult r;
            r.gameObject = o;
            r.module = this;
            r.depth = depth;
            r.sortingOrder = order;
            r.worldPosition = {e.position.x, e.position.y, 0};
            r.worldNormal = {0, 0, -1};
            r.screenPosition = e.position;
            mine.push_back(r);
        }
        for (size_t i = 0; i < o->children().size(); ++i) self(self, o->children()[i].get());
    };
    visit(visit, gameObject());
    for (auto& r : mine) {
        // Continues after the hits of earlier raycasters, so ties are settled by the order in
        // which hits were found.
        r.index = int(results.size());
        results.push_back(r);
    }
}

void EventSystem::InstallHooks() {
    if (S().hook) return;
    S().hook = App::AddHook(FramePhase::PointerEvents, [] { Process(); });
}

void EventSystem::RemoveHooks() {
    if (S().hook) App::RemoveHook(S().hook);
    S().hook = 0;
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) {
    // Iterates over a copy, so a change to the registered list during a raycast does not
    // invalidate the loop.
    auto raycasters = S().raycasters;
    for (BaseRaycaster* r : raycasters)
        if (r->isActiveAndEnabled() && !r->gameObject()->IsDestroyed()) r->Raycast(e, results);
    // Higher priority, sorting order and depth win in turn, then the shorter distance, then the
    // earlier index. A hit without a module counts as priority 0.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        int pa = a.module ? a.module->priority() : 0, pb = b.module ? b.module->priority() : 0;
        if (pa != pb) return pa > pb;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
    // Only the topmost modal layer takes pointer events; hits below it are dropped.
    std::erase_if(results, [](const RaycastResult& r) { return !InputRouter::Accepts(r.gameObject.Get()); });
}

void EventSystem::Process() {
    InputRouter::BeginFrame();
    // Layouts are brought up to date before any raycast, so hit tests use this frame's rectangles.
    Canvas::UpdateAllLayouts();
    auto& s = S();
    std::vector<int> seen;
    for (const Touch& t : Input::touches()) {
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, t.phase == TouchPhase::Began, released, !released);
        // Erased only after ProcessPointer has sent the up, click and end-drag events from this
        // data.
        if (released) s.pointers.erase(t.fingerId);
        else seen.push_back(t.fingerId);
    }
    // A finger that vanished without an end (input reset) leaves no stale press.
    for (auto it = s.pointers.begin(); it != s.pointers.end();) {
        // The mouse is never in `seen`, so its entry is spared by id. Entries dropped here get no
        // up or end-drag event.
        if (it->first != MOUSE_ID && std::find(seen.begin(), seen.end(), it->first) == seen.end()) it = s.pointers.erase(it);
        else ++it;
    }
    if (!Input::mouseAsTouch() && Input::mouseIsReal()) {
        bool pressed = Input::GetMouseButtonDown(MouseButton::Left);
        bool released = Input::GetMouseButtonUp(MouseButton::Left);
        // Runs even with no button down, which keeps the mouse's raycast result current for
        // IsPointerOverGameObject.
        ProcessPointer(MOUSE_ID, Input::mousePosition(), pressed, released, Input::GetMouseButton(MouseButton::Left));
    }
    Vec2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        // A separate event for the wheel, so scrolling leaves the stored mouse press and drag
        // untouched.
        PointerEventData d;
        d.pointerId = MOUSE_ID;
        d.position = Input::mousePosition();
        d.scrollDelta = wheel;
        Raycast(d);
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(d.pointerCurrentRaycast.gameObject.Get(),
                                                         [&](IScrollHandler& h) { h.OnScroll(d); });
    }
}

SceneObject* EventSystem::currentSelectedGameObject() { return S().selected.Get(); }
void EventSystem::SetSelectedGameObject(SceneObject* o) { S().selected.Reset(o); }

// The caller shares ownership, so the data stays valid after the pointer ends. An unknown id gives
// null.
std::shared_ptr<PointerEventData> EventSystem::GetPointerData(int pointerId) {
    auto it = S().pointers.find(pointerId);
    return it == S().pointers.end() ? nullptr : it->second;
}

// Answers from the pointer's last raycast. Only hits from a GraphicRaycaster count; an object
// found by another kind of raycaster gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
    auto d = GetPointerData(pointerId);
    return d && d->pointerCurrentRaycast.isValid() && dynamic_cast<GraphicRaycaster*>(d->pointerCurrentRaycast.module);
}

// Drops presses and drags without calling their handlers. When a handler calls this,
// ProcessPointer still holds its own reference to the data in use.
void EventSystem::Reset() {
    S().pointers.clear();
    S().selected.Reset();
}

}  // namespace kivvo
