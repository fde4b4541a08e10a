// The neon drawing scene: a dark board, the neon brush in a choice of bright
// colours and the eraser, a size list for each, undo, redo, clear, back and
// save; the lines glow.
#include "drawing/neon/NeonColorDrawingScene.h"

#include "core/GameDataContainer.h"
#include "drawing/common/BlankPageIndex.h"
#include "drawing/common/DrawingColumns.h"
#include "drawing/common/DrawingControls.h"
#include "drawing/common/DrawingStage.h"
#include "drawing/neon/NeonColorDrawingManager.h"
#include "drawing/neon/NeonDrawingSelection.h"
#include "engine/object/Scene.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "mascot/KivvoGameplay.h"
#include "painting/bloom/BloomEffect.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"

namespace kivvo {
namespace {

// Size toggles, small to large; the fourth is the one each list starts on
// and goes back to when it is left (the neon default and the eraser's size).
const std::vector<float> NEON_SIZE_SCALES{0.05f, 0.07f, 0.09f, NeonColorDrawingManager::NEON_DEFAULT_SCALE};
const std::vector<float> ERASER_SIZE_SCALES{0.12f, 0.18f, 0.24f, NeonColorDrawingManager::ERASER_SCALE};
constexpr int INITIAL_SIZE = 3;

// The dark board's own colour: the cleared page blends into it.
constexpr Color NEON_PAPER{14 / 255.0f, 10 / 255.0f, 38 / 255.0f, 1};

}  // namespace

void BuildNeonColorDrawing(Scene&) {
    DrawingStageArt art;
    art.Background = "drawing/bg_neon.png";
    art.Frame = "drawing/neon_frame.png";
    art.Mask = "drawing/neon_board_mask.png";
    art.Dummy = "drawing/neon_board.png";
    art.Paper = NEON_PAPER;
    // Opened without a page from the popup (started directly): a new page, numbered as the popup would.
    if (!GameDataContainer::CurrentNeonPage) {
        std::shared_ptr<BlankPageRootData> read = GameDataContainer::NeonPageRootData;
        if (!read) read = PageIndexFile(PageIndexFile::NeonPages()).Load().root;
        GameDataContainer::CurrentNeonPage = BlankPageIndex::NewPage(PageIndexFile::NeonPages(), read.get());
    }
    art.StartPage = GameDataContainer::CurrentNeonPage;
    DrawingStage stage = BuildDrawingStage(art);
    LineConfig* line = stage.Line;

    BloomEffect* bloom = stage.Display ? BloomEffect::AddTo(*stage.Display) : nullptr;
    if (bloom) NeonGlow::ApplyTo(*bloom);

    std::vector<PaletteColor> colors = LoadPalette("m_NeonColors");
    // Toggles are named "Color/<name>"; scripts name them without spaces (Color/NeonPink).
    for (PaletteColor& c : colors) std::erase(c.Name, ' ');
    DrawingColumnsPlan plan;
    plan.Brushes = {
        {BrushType::Standard, "Neon", "drawing/brushes/neon.png"},
        {BrushType::Eraser, "NeonEraser", "drawing/brushes/eraser.png"},
    };
    plan.ColorLists = {{"NeonColors", BrushType::Standard, colors}};
    plan.ColorListAlwaysShown = true;
    // The fourth size is the one each list starts on and goes back to when it is left.
    plan.SizeLists = {{"NeonSizeList", NEON_SIZE_SCALES, INITIAL_SIZE}, {"EraserSizeList", ERASER_SIZE_SCALES, INITIAL_SIZE}};
    plan.HeldSizeLists = true;
    const DrawingColumns controls = BuildDrawingColumns(stage, plan);
    ui::Button* back = controls.Back;
    ui::Button* save = controls.Save;
    std::shared_ptr<Brush> neonBrush = BrushLibrary::Get("Neon");
    if (!colors.empty()) line->Color.SetColor(colors.front().Value);
    line->Scale = NeonColorDrawingManager::NEON_DEFAULT_SCALE;

    // The page popup lives for the whole run; the first scene holding it makes it.
    NeonDrawingSelection::CreateDefault();

    // --- the manager, last, so it starts after everything it uses ---
    SceneObject* managerObject = SceneObject::Create("NeonColorDrawingManager");
    auto* manager = managerObject->AddConfigured<NeonColorDrawingManager>([&](NeonColorDrawingManager& m) {
        m.TakeStage(stage, controls);
        m.m_ErasorSizeList = controls.SizeLists[1];
        m.m_NeonColorSizeList = controls.SizeLists[0];
        m.m_NeonBrush = neonBrush;
        m.m_PostProcessVolume = bloom;
    });
    Handle<NeonColorDrawingManager> handle(manager);
    back->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnBack();
    });
    save->onClick.AddListener([handle] {
        if (auto* m = handle.Get()) m->OnSave();
    });
}

}  // namespace kivvo
