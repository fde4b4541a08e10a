// The colouring scene: the chosen page's outline over the child's colouring
// on the drawing board, seven brushes (the flood fill first), a colour list
// per brush, brush sizes, undo, redo, clear, back and save.
#include "drawing/coloring/ColoringImageScene.h"

#include "core/GameDataContainer.h"
#include "drawing/coloring/ColoringImageManager.h"
#include "drawing/coloring/ColoringImageSelectionPopup.h"
#include "drawing/coloring/ColoringPages.h"
#include "drawing/common/DrawingControls.h"
#include "drawing/common/DrawingStage.h"
#include "engine/object/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "mascot/KivvoGameplay.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {
namespace {

const std::vector<float> SIZE_SCALES{0.45f, 0.8f, 1.3f, 2.0f};
// An index into SIZE_SCALES, not a scale: 1 selects 0.8.
constexpr int INITIAL_SIZE = 1;

// The right column's pieces in the palette's space (as in the free drawing scene).
constexpr float PALETTE_SPACE_X = -1034;
constexpr float PALETTE_Y = -20;
constexpr float PALETTE_HEIGHT = 760;
// Measured from PaletteSpace, which itself sits at -1034: 939 ends up at -95, the tablet's 885 at
// -149 and the sizes' 737 at -297. Moving PALETTE_SPACE_X shifts them all.
constexpr float PHONE_COLORS_X = 939;
constexpr float TABLET_COLORS_X = 885;
constexpr float SIZES_X = 737;

std::vector<BrushButtonSpec> ColoringBrushes() {
    std::vector<BrushButtonSpec> brushes = BlankPageBrushes();
    // The flood fill shares the standard brush's colours.
    brushes.insert(brushes.begin(), {BrushType::Standard, "FloodFill", "drawing/brushes/fill.png"});
    return brushes;
}

// Works on its own copy, so the palette shared by the other lists stays whole. Colours are matched
// by exact name; one renamed in the palette data would no longer be left out.
std::vector<PaletteColor> WithoutDark(std::vector<PaletteColor> colors) {
    std::erase_if(colors, [](const PaletteColor& c) { return c.Name == "Black" || c.Name == "Brown" || c.Name == "Grey"; });
    return colors;
}

}  // namespace

// Builds from the outside in: the stage first, since everything hangs on its columns, canvas and
// line settings, then the controls, then the popup, and last the manager, which is handed pointers
// to all of them.
void BuildColoringImage(Scene&) {
    const std::vector<ColoringPageEntry> pages = ColoringPages::Load();
    DrawingStageArt art;
    art.Background = "drawing/bg_coloring.png";
    art.Paper = Color::White();
    // Opened without a choice in the popup: the current picture, else the first one.
    for (const ColoringPageEntry& p : pages)
        if (p.ID == GameDataContainer::CurrentColoringImageID) art.StartPage = p.Page;
    // Reached when no page has the current ID. With a current ID of 0 and a first page with ID 3,
    // that page is shown and the ID becomes 3, so the rainbow picture looked up later belongs to
    // the page on screen. Without any pages, StartPage stays unset.
    if (!art.StartPage && !pages.empty()) {
        art.StartPage = pages.front().Page;
        if (GameDataContainer::CurrentColoringImageID <= 0) GameDataContainer::CurrentColoringImageID = pages.front().ID;
    }
    DrawingStage stage = BuildDrawingStage(art);
    if (stage.Canvas) stage.Canvas->DefaultBGColor = Color::White();
    const bool tablet = stage.Layout.Tablet;
    LineConfig* line = stage.Line;

    // --- left: back at the top, the brushes below, the mascot at the bottom ---
    ui::Button* back = MakeRoundButton("OnBack", stage.Left, "ui/buttons/back.png", {0.5f, 1}, {85, -75}, 110, nullptr);
    const std::vector<BrushButtonSpec> brushes = ColoringBrushes();
    MakeBrushColumn(stage.Left, line, brushes, {0.5f, 0.5f}, {85, 20}, 104);
    KivvoGameplay* kivvo = AddKivvoGameplay(stage.Left, {95, -430}, {140, -400}, {190, 220});

    // --- right: save at the top, the palette, undo/redo/clear below ---
    ui::Button* save = MakeRoundButton("OnSave", stage.Right, "ui/buttons/save.png", {0.5f, 1}, {-75, -75}, 110, nullptr);
    // Has no size of its own: it is only the origin from which the panels, colour lists and size
    // list are placed.
    SceneObject* space = PlaceUI("PaletteSpace", stage.Right, {0.5f, 0.5f}, {PALETTE_SPACE_X, PALETTE_Y}, {0, 0});
    RectTransform* palette = MakePanel("ColorPalletBG", space, "ui/swatch/palette_panel.png",
                                       DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_X, 0,
                                       {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_X, PALETTE_HEIGHT});
    RectTransform* tabletPalette = MakePanel("TabletColorPalletBG", space, "ui/swatch/palette_panel.png",
                                             DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_TABLET_X, 0,
                                             {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_TABLET_X, PALETTE_HEIGHT});
    // Both panels are always built and both go to the manager; this one starts hidden, on a tablet
    // too.
    tabletPalette->gameObject()->SetActive(false);
    const float colorsX = tablet ? TABLET_COLORS_X : PHONE_COLORS_X;
    // These two objects draw nothing; the manager receives their rectangles as the places of the
    // colour list and the size list.
    SceneObject* colorsPos = PlaceUI("ColorsPos", space, {0.5f, 0.5f}, {colorsX, 0}, {150, PALETTE_HEIGHT - 60});
    SceneObject* sizesPos = PlaceUI("SizesPos", space, {0.5f, 0.5f}, {SIZES_X, 0}, {130, 500});

    const std::vector<PaletteColor> colors = LoadPalette();
    // 760 less 60 leaves a list height of 700, the same as ColorsPos, so list and marker cover the
    // same area.
    const Vec2 listSize{150, PALETTE_HEIGHT - 60};
    // The rainbow and the eraser have no colour list.
    std::vector<BrushColorMappingData> mapping{
        {BrushType::Standard, MakeColorList("StandardColors", space, line, colors, {colorsX, 0}, listSize)},
        {BrushType::Crayon, MakeColorList("CrayonColors", space, line, colors, {colorsX, 0}, listSize)},
        {BrushType::Glitter, MakeColorList("GlitterColors", space, line, WithoutDark(colors), {colorsX, 0}, listSize)},
        {BrushType::Stamp, MakeColorList("StampColors", space, line, colors, {colorsX, 0}, listSize)},
    };
    SceneObject* sizeList =
        MakeSizeList("SizeList", space, line, SIZE_SCALES, INITIAL_SIZE, {0.5f, 0.5f}, {SIZES_X, 0}, true);
    // Placed under the UI root and not in the palette's space, so it does not depend on the
    // palette's position.
    SceneObject* tabletSizes = MakeSizeList("TabletSizeList", stage.UiRoot, line, SIZE_SCALES, INITIAL_SIZE,
                                            {0.5f, 0}, {-40, 80}, false);
    tabletSizes->SetActive(false);
    MakeHistoryRow(stage.Right, stage.Canvas, {0.5f, 0}, {-205, 70});

    // Created before the manager, whose ShowPagePopup asks the registry for this popup by its key.
    ColoringImageSelectionPopup::CreateDefault();

    SceneObject* managerObject = SceneObject::Create("ColoringImageManager");
    // The fields are filled in before the component's Awake, so its start steps can already use
    // them; SetupRainbowTexture, for one, searches m_ColoringImageData. A new field the manager
    // needs at start belongs in this lambda.
    auto* manager = managerObject->AddConfigured<ColoringImageManager>([&](ColoringImageManager& m) {
        m.m_BoardFrame = stage.BoardFrame;
        m.m_Mask = stage.Mask;
        m.m_CanvasController = stage.Canvas;
        m.LineConfig = line;
        m.m_BrushColorMappingDatas = mapping;
        m.m_ColorsPos = colorsPos->GetComponent<RectTransform>();
        m.m_SizesPos = sizesPos->GetComponent<RectTransform>();
        m.SizeListGO = sizeList;
        m.m_TabletSizeGO = tabletSizes;
        m.m_ColorPalletBG = palette;
        m.m_TabletColorPalletBG = tabletPalette;
        m.m_BGCamera = stage.BGCamera;
        m.m_InputCamera = stage.FrontCamera;
        m.m_BG = stage.BG;
        m.m_CanvasGroup = stage.UiGroup;
        m.m_Kivvo = kivvo;
        m.m_PaintParticleEffct = stage.PaintEffect;
        m.m_EraseParticleEffect = stage.EraseEffect;
        m.m_StampParticleEffct = stage.StampEffect;
        m.m_BoardParent = stage.BoardParent;
        m.m_DummyBoard = stage.DummyBoard;
        // Taken from the same page list as the start page, so the IDs searched for the rainbow
        // picture match the pages offered here.
        m.m_ColoringImageData = ColoringPages::RainbowImages(pages);
    });
    Handle<ColoringImageManager> handle(manager);
    // The buttons were made without a click action because the manager did not exist yet. The
    // listeners hold a Handle and not the raw pointer, so a click after the manager is destroyed
    // does nothing.
    back->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnBack();
    });
    save->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnSave();
    });
}

}  // namespace kivvo
