// Undo and redo buttons: a click calls the canvas; the button is interactable
// exactly while the history has a step in that direction.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

class CanvasController;

class UndoActiveButtonController : public Component {
public:
    Handle<CanvasController> Canvas;

protected:
    void Start() override;
    void Update() override;

private:
    Handle<ui::Button> _button;
};

// Interactable while an undone step can be applied again.
class RedoActiveButtonController : public Component {
public:
    Handle<CanvasController> Canvas;

protected:
    void Start() override;
    void Update() override;

private:
    Handle<ui::Button> _button;
};

}  // namespace kivvo
