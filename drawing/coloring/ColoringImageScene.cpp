// The colouring scene: the chosen page's outline over the child's colouring
// on the drawing board, seven brushes (the flood fill first), a colour list
// per brush, brush sizes, undo, redo, clear, back and save.
#include "drawing/coloring/ColoringImageScene.h"

#include "core/GameDataContainer.h"
#include "drawing/coloring/ColoringImageManager.h"
#include "drawing/coloring/ColoringImageSelectionPopup.h"
#include "drawing/coloring/ColoringPages.h"
#include "drawing/common/DrawingColumns.h"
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

void BuildColoringImage(Scene&) {
    const std::vector<ColoringPageEntry> pages = ColoringPages::Load();
    DrawingStageArt art;
    art.Background = "drawing/bg_coloring.png";
    art.Paper = Color::White();
    // Opened without a choice in the popup: the current picture, else the first one.
    for (const ColoringPageEntry& p : pages)
        if (p.ID == GameDataContainer::CurrentColoringImageID) art.StartPage = p.Page;
    if (!art.StartPage && !pages.empty()) {
        art.StartPage = pages.front().Page;
        if (GameDataContainer::CurrentColoringImageID <= 0) GameDataContainer::CurrentColoringImageID = pages.front().ID;
    }
    DrawingStage stage = BuildDrawingStage(art);
    if (stage.Canvas) stage.Canvas->DefaultBGColor = Color::White();

    const std::vector<PaletteColor> colors = LoadPalette();
    DrawingColumnsPlan plan;
    plan.Brushes = ColoringBrushes();
    // The rainbow and the eraser have no colour list.
    plan.ColorLists = {
        {"StandardColors", BrushType::Standard, colors},
        {"CrayonColors", BrushType::Crayon, colors},
        {"GlitterColors", BrushType::Glitter, WithoutDark(colors)},
        {"StampColors", BrushType::Stamp, colors},
    };
    plan.SizeLists = {{"SizeList", SIZE_SCALES, INITIAL_SIZE}};
    const DrawingColumns controls = BuildDrawingColumns(stage, plan);
    ui::Button* back = controls.Back;
    ui::Button* save = controls.Save;

    ColoringImageSelectionPopup::CreateDefault();

    SceneObject* managerObject = SceneObject::Create("ColoringImageManager");
    auto* manager = managerObject->AddConfigured<ColoringImageManager>([&](ColoringImageManager& m) {
        m.TakeStage(stage, controls);
        m.TakeColourColumns(controls);
        m.m_ColoringImageData = ColoringPages::RainbowImages(pages);
    });
    Handle<ColoringImageManager> handle(manager);
    back->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnBack();
    });
    save->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnSave();
    });
}

}  // namespace kivvo
