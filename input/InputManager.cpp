// Taps and drags on home-screen objects.
#include "input/InputManager.h"

#include <limits>

#include "core/Constants.h"
#include "engine/input/InputRouter.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics2D.h"

namespace kivvo {

// Update turns the first touch into a tap or a drag: the ray cast at touch start picks the kind,
// m_InputType carries it from frame to frame, and SendTouchEvents passes it to the object. Drags
// get their phases as they happen, while a tap waits for the lift and a second cast.
// RayCastDetectSingle leaves behind the interface pointers that SendTouchEvents reads, so a cast
// has to come first. The layer names must be defined before a mask is built from them, hence the
// call in both Awake and InteractableMask.
void DefineGameLayers() {
    Layers::Define(8, std::string(Constants::COLLISION_LAYER[0]));
    Layers::Define(9, std::string(Constants::COLLISION_LAYER[1]));
}

namespace Corvane::Inputs {
namespace {

// The interfaces do not derive from Component, so each component is tried with a dynamic_cast and
// the first match wins. The matching component goes into owner, because a bare interface pointer
// cannot tell whether its object still exists.
template <typename I>
I* FindInterface(SceneObject* o, Handle<Component>& owner) {
    for (auto& c : o->components()) {
        if (o->IsDestroyed()) break;
        if (auto* i = dynamic_cast<I*>(c.get())) {
            owner = c.get();
            return i;
        }
    }
    // On a miss the empty owner makes Touchable() or Draggable() answer null, even if the manager
    // still holds a pointer from an earlier object.
    owner.Reset();
    return nullptr;
}

Vec3 ScreenPosition(const Touch& t) { return {t.position.x, t.position.y, 0}; }

}  // namespace

int InputManager::InteractableMask() {
    DefineGameLayers();
    return static_cast<int>(Layers::GetMask({Constants::COLLISION_LAYER[0], Constants::COLLISION_LAYER[1]}));
}

void InputManager::Awake() {
    DefineGameLayers();
    Input::SetMultiTouchEnabled(false);
    ClaimInstance(this, DuplicatePolicy::DestroyComponent);
}

void InputManager::OnDestroy() { ReleaseInstance(this); }

void InputManager::Update() {
    Camera* cam = Camera::main();
    if (!cam) return;
    Vec2 pointer = Input::mousePosition();
    // Done before the touch count is checked, so the world position follows the pointer even when
    // no finger is down.
    m_MouseWorldPosition = cam->ScreenToWorldPoint({pointer.x, pointer.y, CAMERA_DISTANCE});

    if (Input::touchCount() == 0) return;
    Touch touch = Input::GetTouch(0);
    if (!InputRouter::SceneTakesInput()) {
        // A layer over the room takes the finger: a tap under way is forgotten, a drag ends where it is.
        if (m_InputType == InputType::DraggingElement) {
            // The real phase may be Moved or Stationary; rewriting it makes SendTouchEvents set
            // the state to None and call DragEnded.
            touch.phase = TouchPhase::Canceled;
            SendTouchEvents(InputType::DraggingElement, touch);
        }
        m_InputType = InputType::None;
        m_CurrentTapGO.Reset();
        return;
    }
    Ray ray = cam->ScreenPointToRay(touch.position);
    int mask = InteractableMask();
    constexpr float INF = std::numeric_limits<float>::infinity();

    if (touch.phase == TouchPhase::Began) m_InputType = RayCastDetectSingle(ray, INF, mask);
    if (m_InputType == InputType::DraggingElement) SendTouchEvents(InputType::DraggingElement, touch);
    if (touch.phase != TouchPhase::Ended) return;

    if (m_InputType == InputType::TappedElement) {
        // Taken before the second cast, which overwrites m_CurrentTapGO. With the finger down on A
        // and up on B, the cast still answers TappedElement, but B is not A and no tap is sent.
        SceneObject* began = m_CurrentTapGO.Get();
        m_InputType = RayCastDetectSingle(cam->ScreenPointToRay(touch.position), INF, mask);
        if (m_InputType == InputType::TappedElement && began && m_CurrentTapGO.Get() == began)
            SendTouchEvents(InputType::TappedElement, touch);
    }
    m_InputType = InputType::None;
    m_CurrentTapGO.Reset();
}

InputType InputManager::RayCastDetectSingle(const Ray& ray, float distance, int layerMask) {
    RaycastHit2D hit = Physics2D::GetRayIntersection(ray, distance, static_cast<uint32_t>(layerMask));
    if (!hit) return InputType::None;
    SceneObject* o = hit.collider->gameObject();
    m_Draggable = FindInterface<IDraggable>(o, m_DraggableOwner);
    m_Touchable = FindInterface<ITapable>(o, m_TouchableOwner);
    // Dragging takes precedence: an object with both interfaces whose IsDraggable is false answers
    // None and is not tried as a tap.
    if (IDraggable* d = Draggable()) return d->IsDraggable() ? InputType::DraggingElement : InputType::None;
    if (ITapable* t = Touchable(); t && t->IsTapable()) {
        m_CurrentTapGO = o;
        return InputType::TappedElement;
    }
    return InputType::None;
}

void InputManager::SendTouchEvents(InputType inputType, const Touch& touch) {
    Vec3 p = ScreenPosition(touch);
    if (inputType == InputType::TappedElement) {
        ITapable* t = Touchable();
        if (touch.phase == TouchPhase::Ended && t && t->IsTapable()) t->OnTap(p);
        return;
    }
    if (inputType != InputType::DraggingElement) return;
    IDraggable* d = Draggable();
    if (!d || !d->IsDraggable()) return;
    switch (touch.phase) {
        case TouchPhase::Began:
            // The state is set before the callback in each phase, so the object already sees the
            // new state inside it.
            d->SetState(DraggingState::DragStarted);
            d->DragStarted(p);
            break;
        case TouchPhase::Moved:
            d->SetState(DraggingState::Dragging);
            d->Dragging(p);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            d->SetState(DraggingState::None);
            d->DragEnded(p);
            break;
        case TouchPhase::Stationary:
            break;
    }
}

}  // namespace Corvane::Inputs
}  // namespace kivvo
