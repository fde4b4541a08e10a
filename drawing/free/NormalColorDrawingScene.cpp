// The free drawing scene: a blank page on the drawing board, six brushes,
// a colour list per brush, brush sizes, undo, redo, clear, back and save.
#include "drawing/free/NormalColorDrawingScene.h"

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

// Where the right column's pieces stand, in the palette's space (its origin
// 1034 units left of the screen's right edge; the palette's right edge stays
// at 1024 whether it is shrunk or expanded).
constexpr float PALETTE_SPACE_X = -1034;
constexpr float PALETTE_Y = -20;
constexpr float PALETTE_HEIGHT = 760;
constexpr float PHONE_COLORS_X = 939;
constexpr float TABLET_COLORS_X = 885;
constexpr float SIZES_X = 737;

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
    const bool tablet = stage.Layout.Tablet;
    LineConfig* line = stage.Line;

    // --- left: back at the top, the brushes below ---
    ui::Button* back = MakeRoundButton("OnBack", stage.Left, "ui/buttons/back.png", {0.5f, 1}, {85, -75}, 110, nullptr);
    MakeBrushColumn(stage.Left, line, BlankPageBrushes(), {0.5f, 0.5f}, {85, 45}, 120);
    // Kivvo below the brushes, stepping up towards the board to react.
    KivvoGameplay* kivvo = AddKivvoGameplay(stage.Left, {95, -430}, {140, -400}, {190, 220});

    // --- right: save and the canvas-colour toggle at the top, the palette, undo/redo/clear below ---
    ui::Button* save = MakeRoundButton("OnSave", stage.Right, "ui/buttons/save.png", {0.5f, 1}, {-75, -75}, 110, nullptr);
    SceneObject* toggleObject = PlaceUI("OnCanvasColorChange", stage.Right, {0.5f, 1}, {-250, -75}, {190, 84});
    auto* toggleBack = toggleObject->AddComponent<ui::Image>();
    toggleBack->sprite = Sprite::Whole(Texture::LoadAsset("ui/size/size_panel.png"));
    auto* canvasColorToggle = toggleObject->AddComponent<ui::Toggle>();
    canvasColorToggle->targetGraphic = toggleBack;
    canvasColorToggle->SetIsOnWithoutNotify(true);
    SceneObject* labelObject = ui::CreateUIObject("Label", toggleObject);
    labelObject->GetComponent<RectTransform>()->Stretch();
    auto* label = labelObject->AddComponent<ui::Text>();
    label->text = "White";
    label->fontSize = 40;
    label->bold = true;
    label->color = {0.17f, 0.14f, 0.25f, 1};

    SceneObject* space = PlaceUI("PaletteSpace", stage.Right, {0.5f, 0.5f}, {PALETTE_SPACE_X, PALETTE_Y}, {0, 0});
    RectTransform* palette = MakePanel("ColorPalletBG", space, "ui/swatch/palette_panel.png",
                                       DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_X, 0,
                                       {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_X, PALETTE_HEIGHT});
    RectTransform* tabletPalette = MakePanel("TabletColorPalletBG", space, "ui/swatch/palette_panel.png",
                                             DrawingSceneManager::COLOR_PALLET_EXPAND_POSITION_TABLET_X, 0,
                                             {DrawingSceneManager::COLOR_PALLET_EXPAND_SIZE_TABLET_X, PALETTE_HEIGHT});
    tabletPalette->gameObject()->SetActive(false);
    const float colorsX = tablet ? TABLET_COLORS_X : PHONE_COLORS_X;
    SceneObject* colorsPos = PlaceUI("ColorsPos", space, {0.5f, 0.5f}, {colorsX, 0}, {150, PALETTE_HEIGHT - 60});
    SceneObject* sizesPos = PlaceUI("SizesPos", space, {0.5f, 0.5f}, {SIZES_X, 0}, {130, 500});

    const std::vector<PaletteColor> colors = LoadPalette();
    const std::vector<PaletteColor> whiteFirst = WhiteFirst(colors);
    const Vec2 listSize{150, PALETTE_HEIGHT - 60};
    std::vector<BrushColorMappingData> mapping{
        {BrushType::Standard, MakeColorList("StandardColors", space, line, colors, {colorsX, 0}, listSize)},
        {BrushType::Crayon, MakeColorList("CrayonColors", space, line, colors, {colorsX, 0}, listSize)},
        {BrushType::Glitter, MakeColorList("GlitterColors", space, line, Bright(whiteFirst), {colorsX, 0}, listSize)},
        {BrushType::Stamp, MakeColorList("StampColors", space, line, whiteFirst, {colorsX, 0}, listSize)},
    };
    SceneObject* sizeList =
        MakeSizeList("SizeList", space, line, SIZE_SCALES, INITIAL_SIZE, {0.5f, 0.5f}, {SIZES_X, 0}, true);
    SceneObject* tabletSizes = MakeSizeList("TabletSizeList", stage.UiRoot, line, SIZE_SCALES, INITIAL_SIZE,
                                            {0.5f, 0}, {-40, 80}, false);
    tabletSizes->SetActive(false);
    MakeHistoryRow(stage.Right, stage.Canvas, {0.5f, 0}, {-205, 70});

    // The page popup lives for the whole run; the first scene holding it makes it.
    NormalDrawingSelection::CreateDefault();

    // --- the manager, last, so it starts after everything it uses ---
    SceneObject* managerObject = SceneObject::Create("NormalColorDrawingManager");
    auto* manager = managerObject->AddConfigured<NormalColorDrawingManager>([&](NormalColorDrawingManager& m) {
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
        m.m_CanvasColorToggle = canvasColorToggle;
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
