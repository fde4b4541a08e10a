// The free drawing scene's manager: start, board drop-in, brush choice with
// the palette table, strokes, the back key and the canvas-colour label.
#include <functional>
#include <map>

#include "drawing/free/NormalDrawingSelection.h"
#include "tests/drawing/FreeDrawingFixture.h"
#include "tests/drawing/ShapeClassFixture.h"

namespace kivvo {
namespace {

using NormalColorDrawingTest = test::FreeDrawingTest;

// Open returns with the drop already begun, so the first checks need no frame between: the page is
// hidden, the dummy board stands in and the real board is more than one unit up. After 0.35 s the
// drop must be over and the two swapped back. At 1920 × 1080 the background scale comes to about
// 0.868.
TEST_F(NormalColorDrawingTest, StartRevealsTheSceneDropsTheBoardAndReportsTheStart) {
    Open(1920, 1080);
    CanvasController* canvas = manager->m_CanvasController.Get();
    SceneObject* board = manager->m_BoardParent.Get();
    EXPECT_FALSE(canvas->gameObject()->activeSelf()) << "the page hides while the board falls";
    EXPECT_TRUE(manager->m_DummyBoard->activeSelf());
    EXPECT_GT(board->position().y, 1.0f);
    StepSeconds(0.35f);
    EXPECT_NEAR(board->position().y, 0.0f, 1e-4f);
    EXPECT_TRUE(canvas->gameObject()->activeSelf());
    EXPECT_FALSE(manager->m_DummyBoard->activeSelf());

    // The 2048-pixel background spans the visible width: aspect × 1000 / 2048.
    EXPECT_NEAR(manager->m_BG->localScale.x, 1920.0f / 1080.0f * 1000.0f / 2048.0f, 1e-5f);
    EXPECT_FLOAT_EQ(manager->m_BGCamera->orthographicSize, 5.0f);
    EXPECT_EQ(manager->m_CurrentEffectForPaint.Get(), manager->m_PaintParticleEffct.Get());
    const auto texts = ProgressTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "NormalColorDrawing-started");
    // The Standard button announced itself when it started.
    EXPECT_EQ(manager->m_CurrentSelectedBrush, BrushType::Standard);
}

// One layout's expected palette geometry, shrunk for the eraser and expanded for other brushes. On
// the phone the position plus half the width is the same both ways: 901.5 + 122.5 and 840.5 +
// 183.5 both give 1024, so the palette narrows towards one fixed edge. The tablet row gives 1022
// and 1022.5.
struct PaletteCase {
    const char* layout;
    int width, height;
    float shrinkW, shrinkX, expandW, expandX;
};

// Runs both layouts through the same brush changes. The eraser's shrink is animated on the phone,
// while the way back is checked straight after the trigger with no frame stepped.
TEST_F(NormalColorDrawingTest, EraserShrinksThePaletteAndOtherBrushesExpandItAtOnce) {
    for (const PaletteCase& c : {PaletteCase{"phone", 1920, 1080, 245, 901.5f, 367, 840.5f},
                                 PaletteCase{"tablet", 2048, 1536, 160, 942, 275, 885}}) {
        SCOPED_TRACE(c.layout);
        // The second layout needs its own scene: a manager left from the first pass means the
        // fixture must be taken down and set up again before Open.
        if (manager) {
            TearDown();
            SetUp();
        }
        Open(c.width, c.height);
        // The layout is a plain char pointer, so it is wrapped in a string to compare the text and
        // not the address.
        const bool tablet = std::string(c.layout) == "tablet";
        RectTransform* palette = tablet ? manager->m_TabletColorPalletBG.Get() : manager->m_ColorPalletBG.Get();
        EXPECT_TRUE(palette->gameObject()->activeInHierarchy());
        EXPECT_EQ(manager->SizeListGO->activeSelf(), !tablet);
        EXPECT_EQ(manager->m_TabletSizeGO->activeSelf(), tablet);
        SceneObject* sizes = manager->SizeListGO.Get();
        // Both places are read before the eraser is chosen, because on phones the size list then
        // moves to the colours' x and must later return to this one.
        const float sizesHome = manager->m_SizesPos->gameObject()->localPosition.x;
        const float colorsX = manager->m_ColorsPos->gameObject()->localPosition.x;

        BrushSelection::Trigger(BrushType::Eraser);
        if (tablet) {
            // Its sizes stand in the row under the board: the shrunk panel would be empty.
            EXPECT_FALSE(palette->gameObject()->activeInHierarchy()) << "an empty panel stays on the tablet";
            EXPECT_TRUE(manager->m_CanvasGroup->blocksRaycasts);
        } else {
            EXPECT_FALSE(manager->m_CanvasGroup->blocksRaycasts) << "controls ignore touches while the palette moves";
            // Half a second falls inside the move, so the width must lie strictly between the two
            // ends: over 246 and under 366 for the phone.
            StepSeconds(0.5f);
            EXPECT_GT(Width(palette), c.shrinkW + 1);
            EXPECT_LT(Width(palette), c.expandW - 1);
        }
        // With the half second above, the phone has had 1.1 s since the trigger, enough for the
        // move to end and for touches to be let through again.
        StepSeconds(0.6f);
        EXPECT_NEAR(Width(palette), c.shrinkW, 0.01f);
        EXPECT_NEAR(X(palette), c.shrinkX, 0.01f);
        EXPECT_TRUE(manager->m_CanvasGroup->blocksRaycasts);
        EXPECT_NEAR(sizes->localPosition.x, tablet ? sizesHome : colorsX, 0.01f)
            << "on phones the size list takes the colours' place";

        BrushSelection::Trigger(BrushType::Crayon);
        EXPECT_TRUE(palette->gameObject()->activeInHierarchy());
        EXPECT_NEAR(Width(palette), c.expandW, 0.01f) << "expanding is immediate";
        EXPECT_NEAR(X(palette), c.expandX, 0.01f);
        EXPECT_NEAR(sizes->localPosition.x, sizesHome, 0.01f);
    }
}

// Each case starts from another brush than the one it chooses, because choosing the current brush
// again does nothing. Standard, the brush at the start, therefore comes last, and the Crayon
// choice after the loop is again a real change.
TEST_F(NormalColorDrawingTest, BrushChoiceShowsItsColourListAndSetsWhiteWhereTheBrushNeedsIt) {
    Open(1920, 1080);
    auto listOf = [&](BrushType b) -> SceneObject* {
        for (auto& e : manager->m_BrushColorMappingDatas)
            if (e.BrushType == b) return e.ColorList.Get();
        return nullptr;
    };
    // Collects the brush of each active list, so comparing with a one-element vector also proves
    // that the other lists are hidden.
    auto shown = [&]() {
        std::vector<BrushType> out;
        for (auto& e : manager->m_BrushColorMappingDatas)
            if (e.ColorList->activeSelf()) out.push_back(e.BrushType);
        return out;
    };
    EXPECT_EQ(shown(), std::vector<BrushType>{BrushType::Standard});
    LineConfig* line = manager->LineConfig.Get();
    struct Case {
        BrushType brush;
        // True where the brush must set the line to white. False only means that the colour is not
        // checked for that case.
        bool white;
        // Independent of the white flag: Rainbow sets white but has no list, and the eraser has
        // neither, so in both cases no list may be showing.
        bool hasList;
    };
    for (const Case& c : {Case{BrushType::Crayon, false, true}, Case{BrushType::Glitter, true, true},
                          Case{BrushType::Rainbow, true, false}, Case{BrushType::Stamp, true, true},
                          Case{BrushType::Eraser, false, false}, Case{BrushType::Standard, false, true}}) {
        SCOPED_TRACE(std::string(ToString(c.brush)));
        // A colour that is not white is put in first, so a white found afterwards can only come
        // from the brush choice.
        line->Color.SetColor({0.2f, 0.4f, 0.6f, 1});
        BrushSelection::Trigger(c.brush);
        if (c.white) {
            EXPECT_EQ(line->Color.Color(), (Color{1, 1, 1, 1}));
        }
        if (c.hasList) {
            EXPECT_EQ(shown(), std::vector<BrushType>{c.brush});
        } else {
            EXPECT_TRUE(shown().empty());
        }
        // Lets a palette move started by this brush finish before the next one is chosen.
        StepSeconds(1.1f);
    }

    // The same brush again changes nothing: no palette move, lists untouched.
    SceneObject* crayon = listOf(BrushType::Crayon);
    BrushSelection::Trigger(BrushType::Crayon);
    // The second entry is switched on by hand, so a list set up afresh by the repeated choice
    // would show as a lost selection.
    auto* second = crayon->GetComponentInChildren<ui::ScrollRect>()->content->gameObject()->children()[1]->GetComponent<ui::Toggle>();
    second->SetIsOn(true);
    const float width = manager->m_ColorPalletBG->size().x;
    BrushSelection::Trigger(BrushType::Crayon);
    EXPECT_TRUE(second->isOn()) << "the list's choice stays";
    EXPECT_TRUE(crayon->activeSelf());
    EXPECT_FLOAT_EQ(manager->m_ColorPalletBG->size().x, width);
}

TEST_F(NormalColorDrawingTest, TheBackKeyLeavesForTheMainMenuLikeTheBackButton) {
    Open(1920, 1080);
    StepSeconds(0.5f);
    // Starting at one, the back key brings the count to two, short of the three at which an
    // interstitial is asked for.
    GameDataContainer::AdCounter = 1;
    // Press and release get a frame each, so the count can be read between them.
    test::PushKey(SDLK_ESCAPE, true);
    Step();
    EXPECT_EQ(GameDataContainer::AdCounter, 1) << "the back key counts on release";
    test::PushKey(SDLK_ESCAPE, false);
    Step();
    EXPECT_EQ(GameDataContainer::AdCounter, 2);
    const auto texts = ProgressTexts();
    EXPECT_EQ(texts.back(), "back-from-NormalColorDrawing");
    StepSeconds(1.0f);
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");
}

// The count runs 3 after the eraser, then the crayon's first stroke takes it past three and back
// to 0 without a painting move. Two more strokes make 2, and the next reaches three with a
// painting brush: Kivvo paints and the count returns to 0.
TEST_F(NormalColorDrawingTest, EveryThirdFinishedPaintingStrokeMakesKivvoPaint) {
    Open(1920, 1080);
    StepSeconds(0.5f);
    KivvoGameplay* kivvo = manager->m_Kivvo.Get();
    ASSERT_NE(kivvo, nullptr);
    // Raises the three stroke events directly and steps no frame, so an animation started by one
    // stroke cannot run out before it is checked.
    auto strokes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            StartDrawingLine::Trigger();
            ContinueDrawingLine::Trigger();
            EndDrawingLine::Trigger();
        }
    };
    BrushSelection::Trigger(BrushType::Eraser);
    strokes(3);
    EXPECT_EQ(manager->m_PaintAnimationCount, 3) << "eraser strokes count";
    EXPECT_FALSE(kivvo->IsPlayingPaintOrTapAnimation()) << "but never make him paint";
    StepSeconds(1.1f);
    BrushSelection::Trigger(BrushType::Crayon);
    strokes(1);
    EXPECT_EQ(manager->m_PaintAnimationCount, 0) << "past three the count starts again";
    strokes(2);
    EXPECT_FALSE(kivvo->IsPlayingPaintOrTapAnimation());
    strokes(1);
    EXPECT_TRUE(kivvo->IsPlayingPaintOrTapAnimation()) << "the third painting stroke";
    EXPECT_EQ(manager->m_PaintAnimationCount, 0);
}

// Both effects are checked around a change of brush: the current effect must be switched to the
// stamp's by the time the next stroke starts, and the old one must not start with it.
TEST_F(NormalColorDrawingTest, TheEffectFollowsTheStrokeAndStopsWhenTheFingerLifts) {
    Open(1920, 1080);
    StepSeconds(0.5f);
    ParticleEmitter* paint = manager->m_PaintParticleEffct.Get();
    StartDrawingLine::Trigger();
    EXPECT_TRUE(paint->gameObject()->activeSelf());
    EXPECT_TRUE(paint->IsPlaying());
    EndDrawingLine::Trigger();
    EXPECT_FALSE(paint->IsPlaying()) << "no more particles where the finger lifted";
    BrushSelection::Trigger(BrushType::Stamp);
    StartDrawingLine::Trigger();
    EXPECT_EQ(manager->m_CurrentEffectForPaint.Get(), manager->m_StampParticleEffct.Get());
    EXPECT_TRUE(manager->m_StampParticleEffct->IsPlaying());
    EXPECT_FALSE(paint->IsPlaying()) << "the previous brush's effect stays quiet";
    EndDrawingLine::Trigger();
}

// Two parts: the count going from 2 to 3 on the way out, and a closed advert setting any count
// back to 0, shown from 5.
TEST_F(NormalColorDrawingTest, TheThirdBackAsksForAnInterstitialAndAClosedAdvertResetsTheCount) {
    Open(1920, 1080);
    StepSeconds(1.0f);  // the advert network has an interstitial loaded by now
    GameDataContainer::AdCounter = 2;
    manager->OnBack();
    EXPECT_EQ(GameDataContainer::AdCounter, 3);
    EXPECT_EQ(adSdk->CallCount("ShowInterstitial"), 0) << "asked at the scene change, not on the press";
    StepSeconds(0.5f);
    EXPECT_EQ(adSdk->CallCount("ShowInterstitial"), 1);
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");

    // The first part ended in the main menu, so the second needs a new drawing scene and its
    // manager.
    TearDown();
    SetUp();
    Open(1920, 1080);
    GameDataContainer::AdCounter = 5;
    manager->OnCloseInterestitialAd(AdvertisementPlatform::KidsAdNetwork);
    EXPECT_EQ(GameDataContainer::AdCounter, 0);
}

// The size is set before the notification, so what answers it reads the new shape. The checks
// follow with no frame stepped: the fit must be done within the call. At 2340 × 1080 the
// background scale grows from about 0.868 to 1.058.
TEST_F(NormalColorDrawingTest, ANewScreenShapeFitsTheBoardAndTheBackgroundAgain) {
    Open(1920, 1080);
    StepSeconds(0.5f);
    Screen::SetSize(2340, 1080);
    World::NotifyScreenShapeChanged();
    EXPECT_NEAR(manager->m_BG->localScale.x, 2340.0f / 1080.0f * 1000.0f / 2048.0f, 1e-5f);
    Camera* front = manager->m_InputCamera.Get();
    const Rect wide = front->pixelRect();
    EXPECT_GT(wide.height, 1040) << "a wide phone has room for the board nearly full height";
    Screen::SetSize(1600, 1080);
    World::NotifyScreenShapeChanged();
    EXPECT_LT(front->pixelRect().height, 1000) << "a narrower one insets the board's viewport";
}

// The child's choices at the first shape: the crayon, orange (once the
// crayon's colours have swept in), the second size.
void ChooseCrayonOrangeSmall(const std::function<void()>& step) {
    // A failed ASSERT leaves only this helper, not the test that called it. The test goes on with
    // the choices incomplete, so the first failure reported is the one to read.
    ASSERT_TRUE(test::TapControl("Brush/Crayon", step));
    for (int i = 0; i < 45; ++i) step();
    ASSERT_TRUE(test::TapControl("Color/Orange", step));
    ASSERT_TRUE(test::TapControl("Size/2", step));
}

// First each shape is opened directly and its control places are recorded. Then one scene is taken
// through a round of shapes, and at each one its places must match the record while the drawing
// and choices stay as they were.
TEST_F(NormalColorDrawingTest, ANewShapeClassRearrangesTheControlsAndKeepsTheDrawingAndTheChoices) {
    auto step = [this] { Step(); };
    std::map<std::string, test::Places> fresh;
    for (const test::Shape& s : test::SHAPES) {
        TearDown();
        SetUp();
        Open(s.width, s.height);
        StepSeconds(0.5f);
        // The same choices are made here as in the scene that changes shape, because the chosen
        // brush and size can affect where controls stand.
        ChooseCrayonOrangeSmall(step);
        StepSeconds(1.2f);
        fresh[std::to_string(s.width) + "x" + std::to_string(s.height)] = test::PlacesNow(*manager);
    }
    TearDown();
    SetUp();
    Open(1920, 1080);
    StepSeconds(0.5f);
    ChooseCrayonOrangeSmall(step);
    StepSeconds(1.2f);
    // Two strokes and one undo leave one step to undo and one to redo, so both buttons are lit and
    // a change of shape that loses either history shows.
    Stroke();
    Stroke(120);
    manager->m_CanvasController->Undo();
    Step();
    const test::ChildState before = test::StateNow(*manager);
    ASSERT_TRUE(before.undoLit && before.redoLit);
    // Each shape in this round needs a record from the first loop: looking up an unknown key in
    // the map would quietly add empty places to compare with.
    for (const test::Shape& s : test::SHAPE_ROUND) {
        const std::string shape = std::to_string(s.width) + "x" + std::to_string(s.height);
        Screen::SetSize(s.width, s.height);
        World::NotifyScreenShapeChanged();
        Step(2);
        test::ExpectSamePlaces(test::PlacesNow(*manager), fresh[shape], shape);
        // The comparison is with the state before the first change, not the previous shape's, so
        // small losses cannot add up unseen over the round.
        test::ExpectSameState(test::StateNow(*manager), before, shape);
        for (const char* chosen : {"Brush/Crayon", "Color/Orange", "Size/2"}) EXPECT_TRUE(test::IsOn(chosen)) << shape << " " << chosen;
    }
    // The controls answer at their new places: the size row under a tablet's board.
    Screen::SetSize(2048, 1536);
    World::NotifyScreenShapeChanged();
    Step(2);
    ASSERT_TRUE(test::TapControl("Size/4", step));
    EXPECT_NE(manager->LineConfig->Scale, before.scale);
    EXPECT_TRUE(test::IsOn("Size/4"));

    // The page popup a save opens stays open over the scene through a change of class.
    manager->OnSave();
    Settle(1.2f);
    ASSERT_TRUE(NormalDrawingSelection::Instance()->IsShown());
    // The state is taken anew, since the size chosen above changed the line's scale and the
    // earlier record no longer fits.
    const test::ChildState saved = test::StateNow(*manager);
    Screen::SetSize(2340, 1080);
    World::NotifyScreenShapeChanged();
    Step(2);
    EXPECT_TRUE(NormalDrawingSelection::Instance()->IsShown());
    EXPECT_FALSE(manager->IsTabletLayout());
    test::ExpectSameState(test::StateNow(*manager), saved, "2340x1080 under the popup");
}

// Off comes first and then on, so the second call is a real change whichever way the toggle
// started.
TEST_F(NormalColorDrawingTest, TheCanvasColourToggleNamesItsState) {
    Open(1920, 1080);
    ui::Toggle* toggle = manager->m_CanvasColorToggle.Get();
    ui::Text* label = toggle->gameObject()->GetComponentInChildren<ui::Text>(true);
    toggle->SetIsOn(false);
    EXPECT_EQ(label->text, "Black");
    toggle->SetIsOn(true);
    EXPECT_EQ(label->text, "White");
}

}  // namespace
}  // namespace kivvo
