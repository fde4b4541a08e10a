// The control columns of the three drawing scenes, built by one function from
// a DrawingColumnsPlan: what differs between the scenes (brushes, colour
// lists, size lists, the canvas-colour toggle) is data. Every control a child
// taps is at least MIN_TAP_SIZE interface units across; the interface is 1080
// units high on every screen.
//
// Left column: back at the top, the brushes in a grid of one or two columns,
// the mascot at the bottom. Right column: save (and the canvas-colour toggle)
// at the top, the palette panel with its colour list and, on phones, the size
// list beside it; undo, redo and clear at the bottom right on phones, beside
// the size row under the board on tablets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "drawing/common/DrawingControls.h"
#include "drawing/common/DrawingSceneManager.h"

namespace kivvo {

struct DrawingStage;
namespace KivvoDrawingGame::Character {
class KivvoGameplay;
}

struct ColorListPlan {
    std::string Name;
    BrushType Brush = BrushType::None;
    std::vector<PaletteColor> Colors;
};

struct SizeListPlan {
    std::string Name;
    std::vector<float> Scales;
    int Initial = 0;
};

struct DrawingColumnsPlan {
    std::vector<BrushButtonSpec> Brushes;
    std::vector<ColorListPlan> ColorLists;
    // One colour list shown from the start and never hidden (neon), else each
    // list waits for its brush.
    bool ColorListAlwaysShown = false;
    // Free and colouring scenes: one size list, made for both devices (the
    // manager shows the one it needs). Neon: each list in a holder of its own
    // at the arrangement's place (moved on a new shape class), the first shown.
    std::vector<SizeListPlan> SizeLists;
    bool HeldSizeLists = false;
    bool CanvasColorToggle = false;
};

struct DrawingColumns {
    ui::Button* Back = nullptr;
    ui::Button* Save = nullptr;
    ui::Toggle* CanvasColorToggle = nullptr;
    KivvoDrawingGame::Character::KivvoGameplay* Kivvo = nullptr;
    RectTransform* Palette = nullptr;        // phones
    RectTransform* TabletPalette = nullptr;  // tablets
    RectTransform* ColorsPos = nullptr;
    RectTransform* SizesPos = nullptr;
    std::vector<BrushColorMappingData> Mapping;
    std::vector<SceneObject*> SizeLists;     // as in the plan (held: the holders)
    SceneObject* TabletSizeList = nullptr;   // unheld lists: the tablet's row
    // Places the controls whose place differs between the phone (false) and
    // the tablet (true) arrangement; the same objects, only moved.
    std::function<void(bool tablet)> Arrange;
};

DrawingColumns BuildDrawingColumns(const DrawingStage& stage, const DrawingColumnsPlan& plan);

}  // namespace kivvo
