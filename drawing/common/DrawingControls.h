// The interface controls of the drawing scenes, each built by one function
// the scene builders call: round buttons, the brush column, the palette with
// one colour list per brush, the phone and tablet size lists, the undo, redo
// and clear row. Controls are named for scripts (DESIGN §13): a control bound
// to a handler carries the handler's name (OnBack, OnSave, Undo, Redo,
// ClearCanvas, OnCanvasColorChange); one of many carries its kind and name
// (Brush/Crayon, Color/Red, Size/2).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/math/Vec.h"

namespace kivvo {

class Brush;
class CanvasController;
class LineConfig;
class RectTransform;
class SceneObject;
namespace ui {
class Button;
class ScrollRect;
class Scrollbar;
class Toggle;
}

struct PaletteColor {
    std::string Name;
    Color Value;
};

// The palette's colours (assets/ui/palette.json, "m_Colors" or "m_NeonColors").
std::vector<PaletteColor> LoadPalette(const std::string& key = "m_Colors");

// A UI object under `parent` anchored at `anchor` (fractions of the parent),
// its pivot at `position` from there, `size` in interface units.
SceneObject* PlaceUI(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 position, Vec2 size);

// A vertical scroll over `content` seen through `viewport`, with the game's
// scroll bar at the right of `view` (`barPosition` from its right middle,
// `barSize` in interface units); the view takes the drags.
ui::ScrollRect* MakeVerticalScroll(SceneObject* view, SceneObject* viewport, SceneObject* content, Vec2 barPosition,
                                   Vec2 barSize);

// A round button showing assets/<picture>; `onClick` runs on a click.
ui::Button* MakeRoundButton(const std::string& name, SceneObject* parent, const std::string& picture, Vec2 anchor,
                            Vec2 position, float size, std::function<void()> onClick);

struct BrushButtonSpec {
    BrushType Type = BrushType::None;
    std::string BrushName;  // assets/brushes/<BrushName>.json
    std::string Picture;    // assets/drawing/brushes/<picture>.png
};

// The six blank-page brushes in button order.
std::vector<BrushButtonSpec> BlankPageBrushes();

// Brush toggles (one on at a time) in a grid of `columns` columns, row by
// row, each in a `cell` (interface units), centred at `position` in `parent`.
SceneObject* MakeBrushColumn(SceneObject* parent, LineConfig* line, const std::vector<BrushButtonSpec>& brushes,
                             Vec2 anchor, Vec2 position, Vec2 cell, int columns);

// A scrolling colour list (ScrollColorPallete) of `colors`, first one on,
// centred at `position` in `parent`; hidden until its brush is chosen.
SceneObject* MakeColorList(const std::string& name, SceneObject* parent, LineConfig* line,
                           const std::vector<PaletteColor>& colors, Vec2 position, Vec2 size);

// A size list of toggles (BrushSizeHandler); `vertical` stacks them, else
// they stand in a row on a panel. The toggle `initial` starts on.
SceneObject* MakeSizeList(const std::string& name, SceneObject* parent, LineConfig* line,
                          const std::vector<float>& scales, int initial, Vec2 anchor, Vec2 position, bool vertical);
// Stacks a size list's toggles (`vertical`) or stands them in a row on its panel.
void LayOutSizeList(SceneObject* list, bool vertical);
// The index of the size toggle that is on (-1: none), and the same choice made
// in another list (the other arrangement's), its handlers not run.
int ChosenSize(const SceneObject* list);
void ChooseSizeWithoutNotify(SceneObject* list, int chosen);

// A stretchable panel (the palette background) of `size` at local x `x`, y `y`.
RectTransform* MakePanel(const std::string& name, SceneObject* parent, const std::string& picture, float x, float y,
                         Vec2 size);

// Undo, redo and clear buttons in a row centred at `position`.
SceneObject* MakeHistoryRow(SceneObject* parent, CanvasController* canvas, Vec2 anchor, Vec2 position);

// The page popups' sweep: the scroll bar from 0 to 1 over half a second of
// game time, `lastValue` following it (so the sweep itself makes no sound).
Routine SweepScrollbar(Handle<ui::Scrollbar> bar, float& lastValue);
// The page popups' scroll sound: "ScrollUI", not restarted, when the value
// moved by at least `step` and the view's vertical bar is shown.
void PlayScrollSound(float value, float& lastValue, float step, ui::ScrollRect* view);

}  // namespace kivvo
