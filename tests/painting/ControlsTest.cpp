// Canvas controls: brush buttons, colour toggles in a group, undo and redo
// buttons, sliders bound both ways, size toggles and the palette sweep.
#include <gtest/gtest.h>

#include "core/GameDataContainer.h"

#include "drawing/free/BrushSizeHandler.h"
#include "drawing/free/ScrollColorPallete.h"
#include "engine/log/Log.h"
#include "engine/platform/AnalyticsSdk.h"
#include "painting/controls/BrushControls.h"
#include "painting/controls/HistoryButtons.h"
#include "painting/controls/PageControls.h"
#include "painting/controls/SliderControllers.h"
#include "core/SoundManager.h"
#include "services/AnalyticsManager.h"
#include "tests/painting/CameraFixture.h"
#include "tests/support/TestClips.h"

namespace kivvo {
namespace {

// Puts controls on the fixture's UI canvas, binds them to its shared LineConfig or canvas, and
// checks that a click, toggle or slider changes the line settings and that the controls follow
// changes made elsewhere. Build must come first, since it creates the UI canvas, the configuration
// and the drawing controller. Each control's fields are filled in after AddComponent but before
// the next Step, in which the controls apply their starting state. The sound tests add a sound
// manager and look at its players to see whether an effect started, stayed silent or was left
// running.
class ControlsTest : public test::DrawingSceneTest {
protected:
    // Needs Build to have run, because the new object is placed under uiCanvas.
    SceneObject* UI(const char* name) { return ui::CreateUIObject(name, uiCanvas->gameObject()); }

    // A toggle under and in `group` carrying a colour toggle controller.
    BrushColorToggleController* ColourToggle(const char* name, Color c, ui::ToggleGroup* group, bool on) {
        SceneObject* o = ui::CreateUIObject(name, group->gameObject());
        o->AddComponent<ui::Image>();
        auto* t = o->AddComponent<ui::Toggle>();
        // The state is set silently and before the toggle joins its group, so no handler runs
        // during construction. A toggle that begins on applies its colour in the first Step, when
        // LineConfig and Color have been filled in.
        t->SetIsOnWithoutNotify(on);
        t->SetGroup(group);
        auto* ctl = o->AddComponent<BrushColorToggleController>();
        ctl->LineConfig = config;
        ctl->Color = c;
        ctl->ColorName = name;
        return ctl;
    }
};

TEST_F(ControlsTest, BrushButtonsSetBrushWhitenSparkleBrushesAndReportUse) {
    // The event names the scene the game state says was started, like the
    // canvas's undo and redo events, whatever the engine's scene is called.
    World::RegisterScene("Playground", [](Scene&) {});
    World::LoadSceneNow("Playground");
    GameDataContainer::CurrentScene = SceneName::NormalColorDrawing;
    auto sdk = std::make_shared<analytics::RecordingAnalyticsSdk>();
    AnalyticsManager::CreateDefault(true, sdk);
    Build();
    test::EventCounter<BrushSelection> selected;

    // The whitens flag marks the brushes that replace the chosen colour with opaque white when
    // clicked; the others must leave it alone.
    struct Case {
        BrushType type;
        bool whitens;
    } cases[] = {{BrushType::Crayon, false}, {BrushType::Eraser, false}, {BrushType::Glitter, true},
                 {BrushType::Rainbow, true}, {BrushType::Stamp, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.type)));
        SceneObject* o = UI("BrushButton");
        auto* button = o->AddComponent<ChangeBrushOnClickController>();
        button->m_BrushType = c.type;
        button->LineConfig = config;
        button->Brush = std::make_shared<Brush>();
        Step();
        const Color red{1, 0, 0, 1};
        // The colour is set afresh on each pass, because a whitening brush leaves white behind and
        // the next case would start from it.
        config->Color.SetColor(red);
        const int before = selected.count;
        // The recording is emptied just before the click, so the single event found afterwards
        // belongs to this button. The selection counter is not reset and is compared with its
        // earlier value instead.
        sdk->events.clear();
        button->OnClick();
        EXPECT_EQ(config->Brush, button->Brush);
        EXPECT_EQ(selected.count, before + 1);
        EXPECT_EQ(config->Color.Color(), c.whitens ? Color(1, 1, 1, 1) : red);
        if (c.whitens) {
            EXPECT_FLOAT_EQ(config->Color.S(), 0.0f) << "HSV follows the white";
        }
        ASSERT_EQ(sdk->events.size(), 1u);
        // The expected text joins the game state's scene name, the brush type's text and "-used".
        // Playground, the name of the loaded engine scene, must not take the first place.
        const std::string expected = "NormalColorDrawing" + std::string(ToString(c.type)) + "-used";
        EXPECT_NE(sdk->events[0].fields.dump().find(expected), std::string::npos) << sdk->events[0].fields.dump();
        EXPECT_NE(sdk->events[0].fields.dump().find("Start"), std::string::npos) << sdk->events[0].fields.dump();
    }
    // CurrentScene is static and outlives the test, so it is put back for the tests that follow.
    GameDataContainer::CurrentScene = SceneName::None;
}

// Two buttons are set up alike apart from their brush type, and neither toggle is switched on by
// the test. After one step the Standard brush is in the configuration and its toggle is on, while
// the Crayon button has published nothing.
TEST_F(ControlsTest, StandardBrushAppliesItselfAtStartEvenWithItsToggleOff) {
    Build();
    test::EventCounter<BrushSelection> selected;
    SceneObject* o = UI("Standard");
    auto* toggle = o->AddComponent<ui::Toggle>();
    auto* button = o->AddComponent<ChangeBrushOnClickController>();
    button->m_BrushType = BrushType::Standard;
    button->LineConfig = config;
    button->Brush = std::make_shared<Brush>();
    SceneObject* other = UI("Crayon");
    other->AddComponent<ui::Toggle>();
    auto* crayon = other->AddComponent<ChangeBrushOnClickController>();
    crayon->m_BrushType = BrushType::Crayon;
    crayon->LineConfig = config;
    crayon->Brush = std::make_shared<Brush>();
    Step();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(config->Brush, button->Brush);
    EXPECT_EQ(selected.count, 1) << "only the Standard button applies itself";
}

TEST_F(ControlsTest, MissingReferencesAreLoggedAndTheControlGoesOn) {
    Build();
    // Capturing starts after Build, so the messages checked come from the bare object and not from
    // setting up the scene.
    LogCapture log;
    SceneObject* o = UI("Bare");
    // The brush button has no LineConfig or Brush and the undo controller has no Canvas. Each gap
    // must be reported in its own message, and one of them must not hide the others.
    auto* button = o->AddComponent<ChangeBrushOnClickController>();
    o->AddComponent<UndoActiveButtonController>();
    o->AddComponent<ui::Button>();
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LineConfig must be provided"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Brush could not be null here"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "you have to provide link to the Canvas for this component"));
    button->OnClick();  // no line configuration: nothing to change, no crash
    Step();
}

// In a group the switched-off toggle's handler runs first, so the colour just
// chosen is the one that stays; both publish ColorSelection.
TEST_F(ControlsTest, ColourToggleGroupKeepsTheNewlyChosenColour) {
    Build();
    SceneObject* palette = UI("Palette");
    auto* group = palette->AddComponent<ui::ToggleGroup>();
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    auto* r = ColourToggle("Red", red, group, true);
    auto* b = ColourToggle("Blue", blue, group, false);
    auto* g = ColourToggle("Green", green, group, false);
    Step();
    EXPECT_EQ(config->Color.Color(), red) << "the toggle that is on applies its colour at start";

    test::EventCounter<ColorSelection> selections;
    // Records every toggle's handler calls in order, since the final colour alone would not show
    // which toggle was heard first.
    std::vector<std::pair<std::string, bool>> order;
    for (auto* t : {r, b, g})
        t->toggle()->onValueChanged.AddListener([&order, t](bool on) { order.emplace_back(t->ColorName, on); });
    // Switching blue on makes the group switch red off. Red is heard first and blue second; in the
    // opposite order, a handler that applied its own colour on any change would leave red in
    // place.
    b->toggle()->SetIsOn(true);
    const std::vector<std::pair<std::string, bool>> expected{{"Red", false}, {"Blue", true}};
    EXPECT_EQ(order, expected) << "the switched-off toggle is heard first";
    EXPECT_EQ(config->Color.Color(), blue);
    EXPECT_EQ(selections.count, 2) << "switched off and switched on both publish";
    EXPECT_FALSE(r->toggle()->isOn());

    g->toggle()->SetIsOn(true);
    EXPECT_EQ(config->Color.Color(), green);
    // Hue is kept as a fraction of the full circle, so green at 120 degrees is 1/3.
    EXPECT_FLOAT_EQ(config->Color.H(), 1.0f / 3.0f);

    // Showing the palette again re-applies the colour that is on.
    config->Color.SetColor(red);
    palette->SetActive(false);
    palette->SetActive(true);
    Step();
    EXPECT_EQ(config->Color.Color(), green);
}

// Switching stripes on also switches dots off, so both controllers are notified. The one going off
// must leave the texture alone.
TEST_F(ControlsTest, PatternTogglesSetTheTextureOnlyWhenSwitchedOn) {
    Build();
    SceneObject* list = UI("Patterns");
    auto* group = list->AddComponent<ui::ToggleGroup>();
    RasterTexture dots = std::make_shared<const Image>(4, 4), stripes = std::make_shared<const Image>(8, 8);
    ui::Toggle* toggles[2];
    SceneObject* checks[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = ui::CreateUIObject("Pattern", list);
        checks[i] = ui::CreateUIObject("Check", o);
        auto* t = o->AddComponent<ui::Toggle>();
        // The graphic sits on a child object, so it can be hidden without switching off the toggle
        // that owns it.
        t->targetGraphic = checks[i]->AddComponent<ui::Image>();
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        auto* c = o->AddComponent<ChangeLineTextureOnClickController>();
        c->LineConfig = config;
        c->Texture = i == 0 ? dots : stripes;
        o->AddComponent<DisableToggleGraphicThenOn>();
        toggles[i] = t;
    }
    Step();
    EXPECT_EQ(config->Texture, dots) << "the pattern that is on applies at start";
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(config->Texture, stripes) << "switching the dots off leaves the stripes";
    EXPECT_FALSE(checks[1]->activeSelf()) << "the graphic of a toggle that is on hides";
    EXPECT_TRUE(checks[0]->activeSelf());
}

// The buttons are read only after a Step, because they take their state from the history once a
// frame. The test walks through a fresh page, one stroke, undo, redo, and finally undo followed by
// a new stroke.
TEST_F(ControlsTest, UndoAndRedoButtonsFollowTheHistory) {
    Build();
    SceneObject* undoObject = UI("Undo");
    auto* undo = undoObject->AddComponent<ui::Button>();
    undoObject->AddComponent<UndoActiveButtonController>()->Canvas = canvas;
    SceneObject* redoObject = UI("Redo");
    auto* redo = redoObject->AddComponent<ui::Button>();
    redoObject->AddComponent<RedoActiveButtonController>()->Canvas = canvas;
    Step();
    EXPECT_FALSE(undo->interactable()) << "a page just opened has nothing to undo";
    EXPECT_FALSE(redo->interactable());

    // The stroke goes straight to the controller, without finger input. The recording filter marks
    // the page under its points, and that change is what gives the stroke an undo step.
    controller->BeginLine(config, 0, {0, 0}, true);
    controller->EndLine(0, {10, 10});
    Step();
    EXPECT_TRUE(undo->interactable());
    EXPECT_FALSE(redo->interactable());

    undo->Press();
    Step();
    EXPECT_FALSE(undo->interactable());
    EXPECT_TRUE(redo->interactable()) << "the undone stroke can be redone";

    redo->Press();
    Step();
    EXPECT_TRUE(undo->interactable());
    EXPECT_FALSE(redo->interactable());

    // The undo and the new stroke fall in the same frame, so the button has to reflect the history
    // as it stands at the end, with the redo entry already gone.
    undo->Press();
    controller->BeginLine(config, 0, {0, 0}, true);
    controller->EndLine(0, {10, 10});
    Step();
    EXPECT_TRUE(undo->interactable());
    EXPECT_FALSE(redo->interactable()) << "a new stroke drops what was undone";
}

// The binding runs at two speeds. Moving a slider writes to the line inside SetValue, while a
// change made directly to the line reaches the slider in the next Step.
TEST_F(ControlsTest, SlidersSetTheLineAtOnceAndFollowOtherChangesAfterTheFrame) {
    Build();
    // Builds a slider and lets the caller add the controller that binds it. The maximum is raised
    // to 3 before the controller exists, so that values such as 2.5 are in range.
    auto slider = [&](auto binder) {
        SceneObject* o = UI("Slider");
        auto* s = o->AddComponent<ui::Slider>();
        s->maxValue = 3;
        binder(o);
        return s;
    };
    ui::Slider* size = slider([&](SceneObject* o) { o->AddComponent<BrushSizeSliderController>()->LineConfig = config; });
    ui::Slider* spacing =
        slider([&](SceneObject* o) { o->AddComponent<BrushSpacingSliderController>()->LineConfig = config; });
    ui::Slider* alpha = slider([&](SceneObject* o) { o->AddComponent<BrushAlphaSliderController>()->LineConfig = config; });
    ui::Slider* hue = slider([&](SceneObject* o) { o->AddComponent<BrushHueSliderController>()->LineConfig = config; });
    config->Color.SetColor({1, 0, 0, 1});
    Step();

    size->SetValue(2.5f);
    EXPECT_FLOAT_EQ(config->Scale, 2.5f);
    spacing->SetValue(0.25f);
    EXPECT_FLOAT_EQ(config->Spacing, 0.25f);
    alpha->SetValue(0.5f);
    EXPECT_EQ(config->Color.Color(), Color(1, 0, 0, 0.5f)) << "alpha alone";
    // A hue of 2/3 is 240 degrees, pure blue, so red must drop from 1 to 0 and blue rise to 1.
    hue->SetValue(2.0f / 3.0f);
    EXPECT_NEAR(config->Color.B(), 1.0f, 1e-5f) << "R, G, B follow the hue";
    EXPECT_NEAR(config->Color.R(), 0.0f, 1e-5f);

    config->Scale = 1.5f;
    config->Color.SetAlpha(0.75f);
    // Read before the Step on purpose: the slider still shows its old 2.5 although the line is
    // already at 1.5.
    EXPECT_FLOAT_EQ(size->value(), 2.5f);
    Step();
    EXPECT_FLOAT_EQ(size->value(), 1.5f);
    EXPECT_FLOAT_EQ(alpha->value(), 0.75f);

    // Beyond the slider's range the slider stops at its end and the line keeps its value.
    config->Scale = 5;
    Step();
    EXPECT_FLOAT_EQ(size->value(), 3.0f);
    // The slider follows without writing back. If stopping at 3 counted as a user's change, the
    // line's scale would be cut from 5 to 3.
    EXPECT_FLOAT_EQ(config->Scale, 5.0f);
}

TEST_F(ControlsTest, SizeToggleThatIsOnSetsTheScaleBeforeTheFirstStroke) {
    Build();
    SceneObject* list = UI("SizeList");
    auto* group = list->AddComponent<ui::ToggleGroup>();
    BrushSizeHandler* handlers[3];
    const float scales[3] = {0.5f, 1.0f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = ui::CreateUIObject("Size", list);
        auto* t = o->AddComponent<ui::Toggle>();
        // Only the last toggle begins on, so the first step must set the scale to its 2.0.
        t->SetIsOnWithoutNotify(i == 2);
        t->SetGroup(group);
        handlers[i] = o->AddComponent<BrushSizeHandler>();
        handlers[i]->ScaleValue = scales[i];
        handlers[i]->LineConfig = config;
    }
    Step();
    EXPECT_FLOAT_EQ(config->Scale, 2.0f);
    // This also switches the 2.0 toggle off. Its handler must not write its own scale, or the line
    // could end at 2.0 instead of 0.5.
    handlers[0]->gameObject()->GetComponent<ui::Toggle>()->SetIsOn(true);
    EXPECT_FLOAT_EQ(config->Scale, 0.5f) << "switching the big size off must not win";
}

TEST_F(ControlsTest, PaletteSweepsItsScrollRangeEachTimeItIsShown) {
    Build();
    SceneObject* palette = UI("Palette");
    SceneObject* view = ui::CreateUIObject("ScrollView", palette);
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    SceneObject* barObject = ui::CreateUIObject("Scrollbar", view);
    auto* bar = barObject->AddComponent<ui::Scrollbar>();
    scroll->verticalScrollbar = bar;
    // Added last because it looks for the scrollbar at once, before any Step, and so the scroll
    // view and its bar must already be in place.
    auto* pallete = palette->AddComponent<ScrollColorPallete>();
    EXPECT_EQ(pallete->m_Scrollbar.Get(), bar) << "found among the scroll view's children";

    Step(2);  // one frame's wait, then the sweep starts from 0
    EXPECT_LT(bar->value(), 0.1f);
    // A quarter of a second brings the bar to about 0.5 and a further 0.3 s to exactly 1, so the
    // whole sweep takes roughly half a second.
    StepSeconds(0.25f);
    EXPECT_NEAR(bar->value(), 0.5f, 0.05f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);

    // The bar is at 1 when the palette is hidden, so a value near 0 after it is shown again can
    // only come from a new sweep.
    palette->SetActive(false);
    palette->SetActive(true);
    Step(2);
    EXPECT_LT(bar->value(), 0.1f) << "shown again: the sweep starts over";
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
}

// The choice and scroll sounds, with a sound manager holding short clips.
class ControlsSoundTest : public ControlsTest {
protected:
    // The audio device is opened once for the whole group of tests and closed after the last,
    // while each test gets its own sound manager.
    static void SetUpTestSuite() { ASSERT_TRUE(Audio::Open(true)); }
    static void TearDownTestSuite() { Audio::Close(); }

    void SetUp() override {
        ControlsTest::SetUp();
        // Each clip carries the same name as the effect it is bound to, which lets PlayedFor find
        // a playing effect by comparing clip names.
        auto table = std::make_shared<AudioClipBinder>(
            std::vector<ClipBinding>{{"ChoosePaintOrColor", "choice", test::MakeClip("ChoosePaintOrColor", 1.0f), ""},
                                     {"ColorScrollUI", "scroll", test::MakeClip("ColorScrollUI", 1.0f), ""}},
            "controls test table");
        sound = SoundManager::Create(4, {table});
        ASSERT_NE(sound, nullptr);
    }

    // How long the named effect has played; −1 when no player holds it.
    float PlayedFor(const std::string& clip) const {
        // A source may still hold a clip that has ended or been stopped, so isPlaying is checked
        // as well. Sources that are gone or have no clip are skipped.
        for (auto& h : sound->m_SFXAudioSources)
            if (AudioSource* s = h.Get(); s && s->clip && s->clip->name() == clip && s->isPlaying()) return s->time();
        // A negative result keeps "not playing" apart from an effect that has just started and
        // stands at 0 seconds.
        return -1;
    }

    SoundManager* sound = nullptr;
};

TEST_F(ControlsSoundTest, ASecondColourWhileTheSoundPlaysChangesColourWithoutRestartingIt) {
    Build();
    SceneObject* palette = UI("Palette");
    auto* group = palette->AddComponent<ui::ToggleGroup>();
    ColourToggle("Red", {1, 0, 0, 1}, group, true);
    auto* blue = ColourToggle("Blue", {0, 0, 1, 1}, group, false);
    Step();
    ASSERT_GE(PlayedFor("ChoosePaintOrColor"), 0.0f) << "the colour on at start plays the choice sound";
    // Twelve frames are 0.2 s, which takes the sound clearly past its beginning.
    Step(12);
    const float played = PlayedFor("ChoosePaintOrColor");
    ASSERT_GT(played, 0.1f);
    blue->toggle()->SetIsOn(true);
    EXPECT_EQ(config->Color.Color(), Color(0, 0, 1, 1));
    // No frame passes between the two readings, so a restarted sound would stand near 0, well
    // below the time noted before.
    EXPECT_GE(PlayedFor("ChoosePaintOrColor"), played) << "the playing sound is not restarted";
}

TEST_F(ControlsSoundTest, PaletteScrollSoundNeedsAMovementOfATenthOfAPercent) {
    Build();
    SceneObject* palette = UI("Palette");
    SceneObject* view = ui::CreateUIObject("ScrollView", palette);
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    auto* bar = ui::CreateUIObject("Scrollbar", view)->AddComponent<ui::Scrollbar>();
    scroll->verticalScrollbar = bar;
    auto* pallete = palette->AddComponent<ScrollColorPallete>();
    StepSeconds(1.0f);  // the sweep, with its sound
    // The sweep moves the bar and so plays the effect itself. It is stopped here so that any sound
    // heard later comes from the OnScroll calls below.
    sound->StopSFX("ColorScrollUI");
    ASSERT_LT(PlayedFor("ColorScrollUI"), 0.0f);

    pallete->OnScroll(1.0f - 0.0005f);
    // The sweep left the bar at 1, so this is 0.0009 from there and 0.0004 from the previous call.
    // Both are under the threshold, whichever position is compared.
    pallete->OnScroll(1.0f - 0.0009f);
    EXPECT_LT(PlayedFor("ColorScrollUI"), 0.0f) << "movements under 0.001 are silent";
    // From about 0.999 to 0.9 is a movement of nearly 0.1, far over the threshold.
    pallete->OnScroll(0.9f);
    EXPECT_GE(PlayedFor("ColorScrollUI"), 0.0f);
    Step(12);
    const float played = PlayedFor("ColorScrollUI");
    // A movement of 0.4 would be large enough to start the sound, so only the fact that it is
    // already playing keeps it from beginning again.
    pallete->OnScroll(0.5f);
    EXPECT_GE(PlayedFor("ColorScrollUI"), played) << "a playing scroll sound is not restarted";
}

}  // namespace
}  // namespace kivvo
