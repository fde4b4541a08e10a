// The touch input manager of the home screen: the first touch becomes a tap
// (finger down and up on the same tappable object, no limit on time or
// movement) or a drag on objects with 2D colliders on the two interactive
// layers ("InteractableElements", "Kivvo"). Drawing does not go through it.
// Disabling the component switches it off entirely.
#pragma once

#include <cstdint>

#include "engine/input/Input.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "input/IDraggable.h"
#include "input/ITapable.h"

namespace kivvo {

enum class InputType : int32_t { None = 0, TappedElement = 1, DraggingElement = 2 };

// Names the game's interactive layers (8 "InteractableElements", 9 "Kivvo").
void DefineGameLayers();

namespace Corvane::Inputs {

class InputManager : public Component, public Singleton<InputManager> {
public:
    // Depth used to turn the pointer into a world point.
    static constexpr float CAMERA_DISTANCE = 10;
    // Declared by the game and not used: casts are unlimited, taps and drags have no threshold.
    static constexpr float RAYCAST_DISTANCE = 15;
    static constexpr float MIN_TAP_DISTANCE = 10;
    static constexpr float DRAGGING_THRESHOLD = 0.5f;

    static inline Vec3 m_MouseWorldPosition{};

    static Vec3 MousePositionAtWorldPoint() { return m_MouseWorldPosition; }
    static void SetMousePositionAtWorldPoint(Vec3 p) { m_MouseWorldPosition = p; }

    void Enable(bool enable) { SetEnabled(enable); }

    // Nearest collider of the masked layers along the ray: fills the tappable
    // and draggable of its object and answers the interaction it offers.
    InputType RayCastDetectSingle(const Ray& ray, float distance, int layerMask);
    void SendTouchEvents(InputType inputType, const Touch& touch);

    // The interaction the current touch started.
    InputType m_InputType = InputType::None;
    // The object on which a tap began (empty when none).
    Handle<SceneObject> m_CurrentTapGO;

    ITapable* Touchable() const { return m_TouchableOwner ? m_Touchable : nullptr; }
    IDraggable* Draggable() const { return m_DraggableOwner ? m_Draggable : nullptr; }

    // The layer mask of the two interactive layers.
    static int InteractableMask();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    ITapable* m_Touchable = nullptr;
    Handle<Component> m_TouchableOwner;
    IDraggable* m_Draggable = nullptr;
    Handle<Component> m_DraggableOwner;
};

}  // namespace Corvane::Inputs

using InputManager = Corvane::Inputs::InputManager;

}  // namespace kivvo
