// Undo and redo buttons.
#include "painting/controls/HistoryButtons.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "painting/canvas/CanvasController.h"
#include "painting/undo/UndoManager.h"

namespace kivvo {
namespace {

// Both buttons share one pattern: Start hooks the click to a canvas call, and Update asks the
// history each frame whether a step exists. Availability is polled, so a change in the history
// shows at the button's next Update.
constexpr const char* NO_CANVAS = "you have to provide link to the Canvas for this component";

// A missing canvas is only logged and the click is still hooked; without a button the result is an
// empty handle, which ShowAvailable ignores.
template <typename F>
Handle<ui::Button> HookButton(Component& self, const Handle<CanvasController>& canvas, F call) {
    if (!canvas) Log::Errorf("{} ({})", NO_CANVAS, self.gameObject()->name());
    ui::Button* button = self.gameObject()->GetComponent<ui::Button>();
    if (!button) {
        Log::Errorf("history button needs a button on its object ({})", self.gameObject()->name());
        return {};
    }
    // The handle is copied and resolved at click time, so a click after the canvas is gone does
    // nothing.
    button->onClick.AddListener([canvas, call] {
        if (CanvasController* c = canvas.Get()) call(*c);
    });
    return button;
}

void ShowAvailable(const Handle<ui::Button>& button, bool available) {
    // Compares first, so SetInteractable runs only on a change and not every frame.
    if (ui::Button* b = button.Get(); b && b->interactable() != available) b->SetInteractable(available);
}

}  // namespace

void UndoActiveButtonController::Start() {
    _button = HookButton(*this, Canvas, [](CanvasController& c) { c.Undo(); });
}

void UndoActiveButtonController::Update() {
    CanvasController* c = Canvas.Get();
    ShowAvailable(_button, c && c->UndoManager() && c->UndoManager()->HasUndo());
}

void RedoActiveButtonController::Start() {
    _button = HookButton(*this, Canvas, [](CanvasController& c) { c.Redo(); });
}

void RedoActiveButtonController::Update() {
    CanvasController* c = Canvas.Get();
    ShowAvailable(_button, c && c->UndoManager() && c->UndoManager()->HasRedo());
}

}  // namespace kivvo
