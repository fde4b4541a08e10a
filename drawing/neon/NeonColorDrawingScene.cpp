// The neon drawing scene: a dark board, the neon brush in a choice of bright
// colours and the eraser, a size list for each, undo, redo, clear, back and
// save; the lines glow.
#include "drawing/neon/NeonColorDrawingScene.h"

#include "core/GameDataContainer.h"
#include "drawing/common/BlankPageIndex.h"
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

// The glow: lines from a quarter of full brightness light up; the knee is
// divided by the screen scale at each start.
constexpr float BLOOM_THRESHOLD = 0.25f;
constexpr float BLOOM_SOFT_KNEE = 0.5f;
constexpr float BLOOM_INTENSITY = 1.3f;

// The dark board's own colour: the cleared page blends into it.
constexpr Color NEON_PAPER{14 / 255.0f, 10 / 255.0f, 38 / 255.0f, 1};

// The right column, in the palette's space (origin 1034 left of the screen's right edge).
constexpr float PALETTE_SPACE_X = -1034;
constexpr float PALETTE_Y = -20;
constexpr float PALETTE_HEIGHT = 760;
constexpr float PHONE_COLORS_X = 939;
constexpr float TABLET_COLORS_X = 885;
constexpr float SIZES_X = 737;

// A size list inside a holder of its own: the holder is what shows and hides,
// its first child the row of toggles.
SceneObject* MakeHeldSizeList(const std::string& name, SceneObject* parent, LineConfig* line,
                              const std::vector<float>& scales, Vec2 anchor, Vec2 position, bool vertical) {
    SceneObject* holder = PlaceUI(name, parent, anchor, position, vertical ? Vec2{130, 500} : Vec2{500, 130});
    MakeSizeList("Sizes", holder, line, scales, INITIAL_SIZE, {0.5f, 0.5f}, {0, 0}, vertical);
    return holder;
}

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
    const bool tablet = stage.Layout.Tablet;
    LineConfig* line = stage.Line;

    BloomEffect* bloom = stage.Display ? BloomEffect::AddTo(*stage.Display) : nullptr;
    if (bloom) {
        bloom->threshold = BLOOM_THRESHOLD;
        bloom->softThreshold = BLOOM_SOFT_KNEE;
        bloom->intensity = BLOOM_INTENSITY;
    }

    // --- left: back at the top, the neon brush and the eraser below ---
    ui::Button* back = MakeRoundButton("OnBack", stage.Left, "ui/buttons/back.png", {0.5f, 1}, {85, -75}, 110, nullptr);
    const std::vector<BrushButtonSpec> brushes{
        {BrushType::Standard, "Neon", "drawing/brushes/neon.png"},
        {BrushType::Eraser, "NeonEraser", "drawing/brushes/eraser.png"},
    };
    MakeBrushColumn(stage.Left, line, brushes, {0.5f, 0.5f}, {85, 150}, 150);
    std::shared_ptr<Brush> neonBrush = BrushLibrary::Get("Neon");
    KivvoGameplay* kivvo = AddKivvoGameplay(stage.Left, {95, -400}, {140, -370}, {190, 220});

    // --- right: save at the top, the colours and the size lists, undo/redo/clear below ---
    ui::Button* save = MakeRoundButton("OnSave", stage.Right, "ui/buttons/save.png", {0.5f, 1}, {-75, -75}, 110, nullptr);
    SceneObject* space = PlaceUI("PaletteSpace", stage.Right, {0.5f, 0.5f}, {PALETTE_SPACE_X, PALETTE_Y}, {0, 0});
    if (tablet)
        MakePanel("TabletColorPalletBG", space, "ui/swatch/palette_panel.png",
                  DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_TABLET_X, 0,
                  {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_TABLET_X, PALETTE_HEIGHT});
    else
        MakePanel("ColorPalletBG", space, "ui/swatch/palette_panel.png",
                  DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_X, 0,
                  {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_X, PALETTE_HEIGHT});
    const float colorsX = tablet ? TABLET_COLORS_X : PHONE_COLORS_X;
    std::vector<PaletteColor> colors = LoadPalette("m_NeonColors");
    // Toggles are named "Color/<name>"; scripts name them without spaces (Color/NeonPink).
    for (PaletteColor& c : colors) std::erase(c.Name, ' ');
    SceneObject* colorList =
        MakeColorList("NeonColors", space, line, colors, {colorsX, 0}, {150, PALETTE_HEIGHT - 60});
    colorList->SetActive(true);
    if (!colors.empty()) line->Color.SetColor(colors.front().Value);

    // Phones: the lists stand beside the colours; tablets: in a row below the board.
    SceneObject* sizeParent = tablet ? stage.UiRoot : space;
    const Vec2 sizeAnchor = tablet ? Vec2{0.5f, 0} : Vec2{0.5f, 0.5f};
    const Vec2 sizeAt = tablet ? Vec2{-40, 80} : Vec2{SIZES_X, 0};
    SceneObject* neonSizes =
        MakeHeldSizeList("NeonSizeList", sizeParent, line, NEON_SIZE_SCALES, sizeAnchor, sizeAt, !tablet);
    SceneObject* eraserSizes =
        MakeHeldSizeList("EraserSizeList", sizeParent, line, ERASER_SIZE_SCALES, sizeAnchor, sizeAt, !tablet);
    eraserSizes->SetActive(false);
    line->Scale = NeonColorDrawingManager::NEON_DEFAULT_SCALE;
    MakeHistoryRow(stage.Right, stage.Canvas, {0.5f, 0}, {-205, 70});

    // The page popup lives for the whole run; the first scene holding it makes it.
    NeonDrawingSelection::CreateDefault();

    // --- the manager, last, so it starts after everything it uses ---
    SceneObject* managerObject = SceneObject::Create("NeonColorDrawingManager");
    auto* manager = managerObject->AddConfigured<NeonColorDrawingManager>([&](NeonColorDrawingManager& m) {
        m.m_BoardFrame = stage.BoardFrame;
        m.m_Mask = stage.Mask;
        m.m_CanvasController = stage.Canvas;
        m.LineConfig = line;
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
        m.m_ErasorSizeList = eraserSizes;
        m.m_NeonColorSizeList = neonSizes;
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
