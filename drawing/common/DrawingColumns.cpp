// The drawing scenes' control columns.
#include "drawing/common/DrawingColumns.h"

#include "drawing/common/DrawingStage.h"
#include "drawing/common/PageGrid.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "mascot/KivvoGameplay.h"

namespace kivvo {
namespace {

// Interface units. Controls keep MARGIN from the screen's edges.
constexpr float T = MIN_TAP_SIZE;
constexpr float MARGIN = 20;
constexpr float GAP = 16;
// Top row (back, save) centres, from the top corners.
constexpr Vec2 CORNER{MARGIN + T * 0.5f, -(MARGIN + T * 0.5f)};
// The brushes start below the back button; each cell holds a 130 × 150 button.
constexpr float BRUSHES_TOP = MARGIN + T + GAP;
constexpr Vec2 BRUSH_CELL{T + 8, 158};
// The palette's space: its origin 1034 units left of the screen's right edge,
// so the panel's right edge stays at 1024 whether shrunk or expanded. The
// panel runs from below the save button to above the history row.
constexpr float PALETTE_SPACE_X = -1034;
constexpr float PALETTE_TOP = MARGIN + T + GAP;
constexpr float PALETTE_BOTTOM = MARGIN + T + GAP;
constexpr float PALETTE_HEIGHT = 1080 - PALETTE_TOP - PALETTE_BOTTOM;
constexpr float PALETTE_Y = (PALETTE_BOTTOM - PALETTE_TOP) * 0.5f;
// The colour list stands where the sizes go when the palette shrinks (the
// shrunk phone panel's centre); the sizes beside it.
constexpr float PHONE_COLORS_X = 901;
constexpr float TABLET_COLORS_X = 885;
constexpr float SIZES_X = 744;
constexpr Vec2 COLOR_LIST_SIZE{180, PALETTE_HEIGHT - 40};
// Undo, redo, clear: three buttons a step apart.
constexpr float HISTORY_WIDTH = 3 * (T + 12);
// Tablets: the size row and the history row under the board, side by side.
constexpr float TABLET_ROW_Y = MARGIN + (T + 20) * 0.5f;
constexpr float TABLET_SIZES_X = -190;
constexpr float TABLET_HISTORY_X = 355;


}  // namespace

DrawingColumns BuildDrawingColumns(const DrawingStage& stage, const DrawingColumnsPlan& plan) {
    DrawingColumns out;
    const bool tablet = stage.Layout.Tablet;
    LineConfig* line = stage.Line;

    // --- left: back, the brushes, the mascot ---
    out.Back = MakeRoundButton("OnBack", stage.Left, "ui/buttons/back.png", {0.5f, 1}, CORNER, T, nullptr);
    const int columns = plan.Brushes.size() > 4 ? 2 : 1;
    const int rows = (int(plan.Brushes.size()) + columns - 1) / columns;
    const Vec2 grid{BRUSH_CELL.x * float(columns), BRUSH_CELL.y * float(rows)};
    MakeBrushColumn(stage.Left, line, plan.Brushes, {0.5f, 1}, {MARGIN - 4 + grid.x * 0.5f, -BRUSHES_TOP - grid.y * 0.5f},
                    BRUSH_CELL, columns);
    // Below the brushes, stepping up towards the board to react.
    out.Kivvo = AddKivvoGameplay(stage.Left, {95, -430}, {140, -400}, {190, 220});

    // --- right: save (and the canvas colour) at the top ---
    out.Save = MakeRoundButton("OnSave", stage.Right, "ui/buttons/save.png", {0.5f, 1}, {-CORNER.x, CORNER.y}, T, nullptr);
    if (plan.CanvasColorToggle) {
        constexpr Vec2 size{200, T};
        SceneObject* o = PlaceUI("OnCanvasColorChange", stage.Right, {0.5f, 1},
                                 {-(MARGIN + T + GAP + size.x * 0.5f), CORNER.y}, size);
        auto* back = o->AddComponent<ui::Image>();
        back->sprite = Sprite::Whole(Texture::LoadAsset("ui/size/size_panel.png"));
        out.CanvasColorToggle = o->AddComponent<ui::Toggle>();
        out.CanvasColorToggle->targetGraphic = back;
        out.CanvasColorToggle->SetIsOnWithoutNotify(true);
        SceneObject* labelObject = ui::CreateUIObject("Label", o);
        labelObject->GetComponent<RectTransform>()->Stretch();
        auto* label = labelObject->AddComponent<ui::Text>();
        label->text = "White";
        label->fontSize = 44;
        label->bold = true;
        label->color = {0.17f, 0.14f, 0.25f, 1};
    }

    // --- the palette: panel, colour lists, and on phones the size list ---
    // Both arrangements' panels are made; the one not in use is hidden.
    SceneObject* space = PlaceUI("PaletteSpace", stage.Right, {0.5f, 0.5f}, {PALETTE_SPACE_X, PALETTE_Y}, {0, 0});
    out.Palette = MakePanel("ColorPalletBG", space, "ui/swatch/palette_panel.png",
                            DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_X, 0,
                            {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_X, PALETTE_HEIGHT});
    out.TabletPalette = MakePanel("TabletColorPalletBG", space, "ui/swatch/palette_panel.png",
                                  DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_TABLET_X, 0,
                                  {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_TABLET_X, PALETTE_HEIGHT});
    out.TabletPalette->gameObject()->SetActive(false);
    out.ColorsPos =
        PlaceUI("ColorsPos", space, {0.5f, 0.5f}, {PHONE_COLORS_X, 0}, COLOR_LIST_SIZE)->GetComponent<RectTransform>();
    out.SizesPos = PlaceUI("SizesPos", space, {0.5f, 0.5f}, {SIZES_X, 0}, {T + 20, 500})->GetComponent<RectTransform>();
    for (const ColorListPlan& c : plan.ColorLists) {
        SceneObject* list = MakeColorList(c.Name, space, line, c.Colors, {PHONE_COLORS_X, 0}, COLOR_LIST_SIZE);
        if (plan.ColorListAlwaysShown) list->SetActive(true);
        out.Mapping.push_back({c.Brush, list});
    }

    // --- sizes: beside the colours on phones, in a row under the board on tablets ---
    const Vec2 tabletRow{TABLET_SIZES_X, TABLET_ROW_Y};
    std::vector<Handle<SceneObject>> holders;
    for (size_t i = 0; i < plan.SizeLists.size(); ++i) {
        const SizeListPlan& s = plan.SizeLists[i];
        if (plan.HeldSizeLists) {
            // The holder is what shows and hides, its first child the toggles;
            // it moves between the arrangements' places (Arrange).
            SceneObject* holder = PlaceUI(s.Name, stage.UiRoot, {0.5f, 0.5f}, {0, 0}, {0, 0});
            MakeSizeList("Sizes", holder, line, s.Scales, s.Initial, {0.5f, 0.5f}, {0, 0}, true);
            holder->SetActive(i == 0);
            out.SizeLists.push_back(holder);
            holders.emplace_back(holder);
        } else {
            out.SizeLists.push_back(
                MakeSizeList(s.Name, space, line, s.Scales, s.Initial, {0.5f, 0.5f}, {SIZES_X, 0}, true));
            out.TabletSizeList =
                MakeSizeList("Tablet" + s.Name, stage.UiRoot, line, s.Scales, s.Initial, {0.5f, 0}, tabletRow, false);
            out.TabletSizeList->SetActive(false);
        }
    }

    // --- undo, redo, clear: bottom right on phones, beside the size row on tablets ---
    SceneObject* history = MakeHistoryRow(stage.UiRoot, stage.Canvas, {1, 0}, {0, 0});

    // What stands elsewhere in the other arrangement. The free and colouring
    // scenes' size lists and palettes are shown and hidden by their manager,
    // which knows the chosen brush.
    std::vector<Handle<SceneObject>> colorLists;
    for (const BrushColorMappingData& m : out.Mapping) colorLists.push_back(m.ColorList);
    Handle<RectTransform> colorsPos(out.ColorsPos), palette(out.Palette), tabletPalette(out.TabletPalette);
    Handle<SceneObject> historyRow(history);
    const bool held = plan.HeldSizeLists;
    out.Arrange = [=](bool tablet) {
        const float colorsX = tablet ? TABLET_COLORS_X : PHONE_COLORS_X;
        if (RectTransform* r = colorsPos.Get()) r->SetAnchoredPosition({colorsX, 0});
        for (const Handle<SceneObject>& h : colorLists)
            if (SceneObject* o = h.Get()) o->GetComponent<RectTransform>()->SetAnchoredPosition({colorsX, 0});
        if (SceneObject* o = historyRow.Get()) {
            auto* rt = o->GetComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = tablet ? Vec2{0.5f, 0} : Vec2{1, 0};
            rt->SetAnchoredPosition(tablet ? Vec2{TABLET_HISTORY_X, TABLET_ROW_Y}
                                           : Vec2{-(MARGIN - 6 + HISTORY_WIDTH * 0.5f), MARGIN + T * 0.5f});
        }
        if (!held) return;
        // Held lists never shrink the palette: the arrangement's panel shows, expanded.
        if (RectTransform* r = palette.Get()) r->gameObject()->SetActive(!tablet);
        if (RectTransform* r = tabletPalette.Get()) r->gameObject()->SetActive(tablet);
        for (const Handle<SceneObject>& h : holders) {
            SceneObject* holder = h.Get();
            if (!holder) continue;
            auto* rt = holder->GetComponent<RectTransform>();
            // Phones: beside the colours (the palette space's place, from the right middle).
            rt->anchorMin = rt->anchorMax = tablet ? Vec2{0.5f, 0} : Vec2{1, 0.5f};
            rt->sizeDelta = tablet ? Vec2{620, T + 20} : Vec2{T + 20, 620};
            rt->SetAnchoredPosition(tablet ? tabletRow : Vec2{PALETTE_SPACE_X + SIZES_X, PALETTE_Y});
            if (!holder->children().empty()) LayOutSizeList(holder->children()[0].get(), !tablet);
        }
    };
    out.Arrange(tablet);
    return out;
}

}  // namespace kivvo
