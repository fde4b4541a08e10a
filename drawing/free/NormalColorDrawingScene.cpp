// The free drawing scene: a blank page on the drawing board, six brushes,
// a colour list per brush, brush sizes, undo, redo, clear, back and save.
#include "drawing/free/NormalColorDrawingScene.h"

#include "drawing/common/DrawingColumns.h"
#include "drawing/common/DrawingControls.h"
#include "drawing/common/DrawingStage.h"
#include "drawing/free/NormalColorDrawingManager.h"
#include "drawing/free/NormalDrawingSelection.h"
#include "engine/object/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "painting/brush/LineConfig.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "mascot/KivvoGameplay.h"
#include "painting/canvas/CanvasController.h"
#include "core/GameDataContainer.h"
#include "drawing/common/BlankPageIndex.h"
#include "core/Constants.h"

namespace kivvo {
namespace {

// Brush scales of the size toggles, small to large; the second starts on.
const std::vector<float> SIZE_SCALES{0.45f, 0.8f, 1.3f, 2.0f};
constexpr int INITIAL_SIZE = 1;

// The glitter tints its flakes and sparkles with the paint, so on the dark
// colours nothing would sparkle: its list keeps the bright ones.
std::vector<PaletteColor> Bright(std::vector<PaletteColor> colors) {
    std::erase_if(colors, [](const PaletteColor& c) { return c.Name == "Black" || c.Name == "Brown" || c.Name == "Grey"; });
    return colors;
}

std::vector<PaletteColor> WhiteFirst(std::vector<PaletteColor> colors) {
    for (size_t i = 0; i < colors.size(); ++i)
        if (colors[i].Name == "White") {
            PaletteColor white = colors[i];
            colors.erase(colors.begin() + long(i));
            colors.insert(colors.begin(), white);
            break;
        }
    return colors;
}

}  // namespace

void BuildNormalColorDrawing(Scene&) {
    DrawingStageArt art;
    // Opened without a page from the popup (started directly): a new page, numbered as the popup would.
    if (!GameDataContainer::CurrentBlankPage) {
        std::shared_ptr<BlankPageRootData> read = GameDataContainer::BlankPageRootData;
        if (!read) read = PageIndexFile(PageIndexFile::BlankPages()).Load().root;
        GameDataContainer::CurrentBlankPage = BlankPageIndex::NewPage(PageIndexFile::BlankPages(), read.get());
    }
    art.StartPage = GameDataContainer::CurrentBlankPage;
    DrawingStage stage = BuildDrawingStage(art);

    const std::vector<PaletteColor> colors = LoadPalette();
    const std::vector<PaletteColor> whiteFirst = WhiteFirst(colors);
    DrawingColumnsPlan plan;
    plan.Brushes = BlankPageBrushes();
    plan.ColorLists = {
        {"StandardColors", BrushType::Standard, colors},
        {"CrayonColors", BrushType::Crayon, colors},
        {"GlitterColors", BrushType::Glitter, Bright(whiteFirst)},
        {"StampColors", BrushType::Stamp, whiteFirst},
    };
    plan.SizeLists = {{"SizeList", SIZE_SCALES, INITIAL_SIZE}};
    plan.CanvasColorToggle = true;
    const DrawingColumns controls = BuildDrawingColumns(stage, plan);
    ui::Button* back = controls.Back;
    ui::Button* save = controls.Save;
    ui::Toggle* canvasColorToggle = controls.CanvasColorToggle;

    // The page popup lives for the whole run; the first scene holding it makes it.
    NormalDrawingSelection::CreateDefault();

    // --- the manager, last, so it starts after everything it uses ---
    SceneObject* managerObject = SceneObject::Create("NormalColorDrawingManager");
    auto* manager = managerObject->AddConfigured<NormalColorDrawingManager>([&](NormalColorDrawingManager& m) {
        m.TakeStage(stage, controls);
        m.TakeColourColumns(controls);
        m.m_CanvasColorToggle = canvasColorToggle;
    });
    Handle<NormalColorDrawingManager> handle(manager);
    back->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnBack();
    });
    save->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnSave();
    });
    canvasColorToggle->onValueChanged.AddListener([handle](bool) {
        if (auto* m = handle.Get()) m->OnCanvasColorChange();
    });
}

}  // namespace kivvo
