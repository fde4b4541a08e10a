// Checks what a player can tap on the screen as it is now, for scripted runs
// (`check-layout MIN [@NAME ...]`, docs/scripted-runs.md) at every screen shape:
//  - every active, interactable control (button, toggle, slider) and every
//    active 2D collider lies wholly on the screen (inside the masks that
//    scroll it, for a scrolled list), a tap at its centre reaches it, and its
//    shorter side is at least `minSize` pixels;
//  - no camera's clear colour shows anywhere (the art covers the screen), and
//    each object named in `backgrounds` covers the whole screen.
//  - no such control overlaps an object named in `decorations` (bunting, a
//    sign: art a finger would take for part of the control);
//  - no object named in `whole` (a framed picture in a scrolled row) is cut
//    at its top or bottom by the masks that scroll it sideways;
//  - each active object named in `panels` (a backing panel) has a control
//    standing on it: a panel with nothing to tap on it is empty art.
// Objects under another interface layer that covers the screen (an open popup,
// a message box) are skipped: they are not there for the finger until it closes.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace kivvo {

class SceneObject;

namespace LayoutCheck {

// One line per fault ("@OnSave: 110 x 110 pixels, less than 130"); empty when
// all is well. Renders one frame of its own to look for the clear colour.
// Objects matching a name in `exempt` need not be `minSize` (adverts of a standard size).
std::vector<std::string> Run(float minSize, const std::vector<std::string>& backgrounds,
                             const std::vector<std::string>& exempt = {},
                             const std::vector<std::string>& decorations = {},
                             const std::vector<std::string>& panels = {},
                             const std::vector<std::string>& whole = {});

// The object's rectangle on the screen (pixels from the bottom-left): an
// interface object's rectangle, else the bounds of its active 2D colliders,
// else of its renderers, as its camera shows them. False when it has none.
bool ScreenRect(const SceneObject* object, Rect& out);

}  // namespace LayoutCheck
}  // namespace kivvo
