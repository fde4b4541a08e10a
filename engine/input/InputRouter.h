// Where a touch, a mouse press and the back key go. Modal layers stack over
// the scene in a fixed order (top first): fader, loading indicator, message
// box, gates, interstitial advert, popups and viewers, a transition, then the
// scene. Input goes to the topmost layer that is up and to nothing below it:
//  - pointer hits (the event system's) are kept only on the objects under the
//    top layer's root; a layer without a root (a transition) keeps none;
//  - world taps (InputManager, the drawing camera) happen only while no layer
//    is up (SceneTakesInput);
//  - the back key (Escape) released in a frame goes to the layer that was on
//    top when that frame's input was read: its back action runs once, and a
//    layer without one swallows the key. The scene hears it (SceneBackKeyUp)
//    only when no layer was up.
// Layers of the same kind stack in the order they came up. A layer is up for
// as long as its LayerHandle lives; ModalLayer ties one to an object being
// active, so a panel that hides or dies leaves by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

namespace kivvo {

// Higher values lie on top.
enum class InputLayer : int {
    Scene = 0,
    Transition = 1,
    Popup = 2,
    Interstitial = 3,
    Gate = 4,
    MessageBox = 5,
    Loading = 6,
    Fader = 7,
};
std::string_view ToString(InputLayer layer);

// A layer that is up for as long as the handle lives. Move-only.
class LayerHandle {
public:
    LayerHandle() = default;
    ~LayerHandle() { Reset(); }
    LayerHandle(LayerHandle&& o) noexcept : m_Id(o.m_Id) { o.m_Id = 0; }
    LayerHandle& operator=(LayerHandle&& o) noexcept;
    LayerHandle(const LayerHandle&) = delete;
    LayerHandle& operator=(const LayerHandle&) = delete;

    // The layer leaves (nothing when it is not up).
    void Reset();
    bool IsUp() const { return m_Id != 0; }
    explicit operator bool() const { return IsUp(); }
    uint64_t id() const { return m_Id; }

private:
    friend class InputRouter;
    explicit LayerHandle(uint64_t id) : m_Id(id) {}
    uint64_t m_Id = 0;
};

class InputRouter {
public:
    // Brings a layer up. `root`: the objects that take pointer events while it
    // is on top (null: none). `onBack`: what the back key does while it is on
    // top (empty: the key is swallowed). `name` is for the log and tests.
    [[nodiscard]] static LayerHandle Push(InputLayer layer, SceneObject* root, std::function<void()> onBack = {},
                                          std::string name = {});
    // A transition: from a save, a fade or a scene change until the next scene
    // has started, the scene below takes no input.
    [[nodiscard]] static LayerHandle BeginTransition(std::string name = "Transition");

    // The kind of the topmost layer that is up (Scene when none).
    static InputLayer TopLayer();
    // The name of the topmost layer ("" when none).
    static std::string TopName();
    // True when no layer is up: world objects and the scene's own controls take input.
    static bool SceneTakesInput();
    // True when a pointer hit on `o` may take the events: no layer is up, or `o`
    // lies under the top layer's root.
    static bool Accepts(const SceneObject* o);

    // Frame phase 2, before the pointer events: notes the top layer for this
    // frame's back key and runs its back action when the key was released.
    // Runs once per frame (later calls in the same frame do nothing).
    static void BeginFrame();
    // The back key was released this frame and no layer was up when the frame's
    // input was read: the scene's own back handling may run.
    static bool SceneBackKeyUp();

    // The layers that are up, bottom first, as "Kind:name" (tests, logs).
    static std::vector<std::string> Describe();
    // No layers (tests).
    static void Reset();

private:
    friend class LayerHandle;
    static void Remove(uint64_t id);
};

// Keeps a layer up while its object is active and enabled: the layer comes
// up in OnEnable and leaves in OnDisable (and so on destruction). The root
// is the component's own object. Set `layer` and `onBack` before the object
// is activated (AddConfigured).
class ModalLayer : public Component {
public:
    InputLayer layer = InputLayer::Popup;
    std::function<void()> onBack;

    bool IsUp() const { return m_Handle.IsUp(); }

    // The layer of `root` (made when it has none): `root` is up as `layer`
    // while active; the back key then runs `onBack`.
    static ModalLayer* Attach(SceneObject* root, InputLayer layer, std::function<void()> onBack = {});

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LayerHandle m_Handle;
};

}  // namespace kivvo
