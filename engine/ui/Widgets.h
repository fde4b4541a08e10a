// Interactive widgets: Button, Toggle and ToggleGroup, Slider, Scrollbar and
// ScrollRect (a scroll view). Their callbacks are ui::Event lists; a listener
// added or removed during an Invoke takes effect from the next Invoke.
#pragma once

#include <functional>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace kivvo::ui {

template <typename... Args>
class Event {
public:
    int AddListener(std::function<void(Args...)> fn) {
        int id = m_Next++;
        m_Listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(m_Listeners, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { m_Listeners.clear(); }
    size_t size() const { return m_Listeners.size(); }
    void Invoke(Args... args) {
        auto snapshot = m_Listeners;
        for (auto& l : snapshot)
            if (l.second) l.second(args...);
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> m_Listeners;
    int m_Next = 1;
};

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the interactive widgets: interactable switch, pressed state, colour tint.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Handle<Graphic> targetGraphic;
    ColorBlock colors;

    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool v);
    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return m_Pressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void ApplyTint();

private:
    bool m_Interactable = true;
    bool m_Pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // A click from code: runs onClick when active and interactable.
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Shown (alpha 1) while on, hidden while off.
    Handle<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return m_IsOn; }
    // Sets the value; listeners hear it. In a group, switching on first
    // switches the others off (their listeners run first).
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* group() const { return m_Group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool send);
    void ShowGraphic();
    bool m_IsOn = false;
    Handle<ToggleGroup> m_Group;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Every toggle in the order it joined.
    std::vector<Toggle*> toggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Switches every other member off (with callbacks when `send`).
    void NotifyToggleOn(Toggle* toggle, bool send = true);
    // Without switch-off: exactly one member is on (the first on, else the first).
    void EnsureValidState();

protected:
    void Start() override;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    std::vector<Handle<Toggle>> m_Toggles;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return m_Value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

protected:
    void Start() override;

private:
    void Set(float v, bool send);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
    float m_Value = 0;
};

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Handle<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Event<float> onValueChanged;

    float value() const { return m_Value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Handle length as a fraction of the bar (0..1).
    float size() const { return m_Size; }
    void SetSize(float s);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool send);
    void UpdateVisuals();
    void UpdateFromPointer(const PointerEventData& e);
    float m_Value = 0;
    float m_Size = 0.2f;
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// A scroll view: drags move `content` inside `viewport` (content should be a
// child of the viewport). Normalized positions run 0..1 (0 = left / bottom).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;   // none: the scroll rect's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;          // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1;      // canvas units per wheel notch × 10
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;
    Event<Vec2> onValueChanged;

    // Canvas units per second.
    Vec2 velocity() const { return m_Velocity; }
    void SetVelocity(Vec2 v) { m_Velocity = v; }
    void StopMovement() { m_Velocity = {}; }
    bool isDragging() const { return m_Dragging; }

    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    RectTransform* View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void MoveContent(Vec2 delta);
    void UpdateScrollbars();
    float CanvasScale() const;

    Vec2 m_Velocity{};
    bool m_Dragging = false;
    Vec2 m_PointerStartLocal{};
    Vec3 m_ContentStart{};
    Vec3 m_PrevContentPosition{};
    Vec2 m_LastNormalized{-1, -1};
};

// Helpers for building user interfaces in scene builders.
// A new object with a RectTransform under `parent`.
SceneObject* CreateUIObject(const std::string& name, SceneObject* parent);
// Anchors `o` at one point of its parent (both anchors at `anchor`), sizes it
// and puts it `position` away from that point. Returns `o`.
SceneObject* Place(SceneObject* o, Vec2 anchor, Vec2 position, Vec2 size);
// An Image on `o` showing `sprite` tinted by `color`.
Image* AddImage(SceneObject* o, const Sprite& sprite, Color color = Color::White());
// A canvas root object with Canvas and GraphicRaycaster.
Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0);

}  // namespace kivvo::ui
