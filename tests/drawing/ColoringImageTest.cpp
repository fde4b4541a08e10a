// The colouring scene (rainbow brush, palette, save and back) and the colouring
// page popup (page list, icons, the click that opens a picture).
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/AudioClipName.h"
#include "core/PopupRegistry.h"
#include "core/SoundManager.h"
#include "drawing/coloring/ColoringImageManager.h"
#include "drawing/coloring/ColoringImageScene.h"
#include "drawing/coloring/ColoringImageSelectionPopup.h"
#include "engine/audio/Audio.h"
#include "engine/image/ImageOps.h"
#include "painting/page/PageConfig.h"
#include "tests/drawing/FreeDrawingFixture.h"
#include "tests/drawing/ShapeClassFixture.h"
#include "tests/support/TestClips.h"

namespace kivvo {
namespace {

// Drives the colouring scene and its picture popup through brush triggers, taps, OnSave and
// OnBack, then checks the line settings, the palette, the files on disk and the scene that
// follows. SetUp makes a sound manager with one known clip. OpenColoring then builds a scene on a
// chosen picture and refreshes `coloring`, while two of the popup tests create the popup without
// that scene. Time moves only when a test steps it, and files that go through the writer are read
// after a drain or a settle.
class ColoringImageTest : public test::FreeDrawingTest {
protected:
    // Audio opens once for the suite rather than per test, so it stays open when the shape test
    // calls TearDown and SetUp by hand inside its own body.
    static void SetUpTestSuite() { ASSERT_TRUE(Audio::Open(true)); }
    static void TearDownTestSuite() { Audio::Close(); }

    void SetUp() override {
        FreeDrawingTest::SetUp();
        PopupRegistry::Clear();
        // Only "AnyButton" is bound, and the generated clip bears the same name, which is what
        // Playing compares.
        auto table = std::make_shared<AudioClipBinder>(
            std::vector<ClipBinding>{{"AnyButton", "", test::MakeClip("AnyButton", 0.3f, 660), ""}}, "colouring test");
        sound = SoundManager::Create(4, {table});
    }
    void TearDown() override {
        PopupRegistry::Clear();
        FreeDrawingTest::TearDown();
    }

    // Everything the scene reads while it loads has to be in place before LoadSceneNow: the screen
    // size, the managers, the registered builders and the picture ID. MainMenuScene is registered
    // empty just so that OnBack has somewhere to go.
    void OpenColoring(int width, int height, int32_t id) {
        Screen::SetSize(width, height);
        m_Hooks.emplace();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        sdk = std::make_shared<analytics::RecordingAnalyticsSdk>();
        AnalyticsManager::CreateDefault(true, sdk);
        SceneLoadManager::CreateDefault();
        FadeInFadeOut::CreateDefault();
        Loading::CreateDefault();
        World::RegisterScene("ColoringImage", BuildColoringImage);
        World::RegisterScene("MainMenuScene", [](Scene&) {});
        GameDataContainer::CurrentScene = SceneName::ColoringImage;
        // The ID reaches the manager through this shared field, and the rainbow picture is looked
        // up from it at start. An ID with no entry, such as 999, still opens the scene.
        GameDataContainer::CurrentColoringImageID = id;
        ASSERT_TRUE(World::LoadSceneNow("ColoringImage"));
        Step(2);
        coloring = World::FindObjectOfType<ColoringImageManager>();
        ASSERT_NE(coloring, nullptr);
    }
    // Brush types whose own colour list is switched on; an empty result is the expected one for
    // the rainbow and the eraser.
    std::vector<BrushType> ShownLists() const {
        std::vector<BrushType> out;
        for (auto& e : coloring->m_BrushColorMappingDatas)
            if (e.ColorList->activeSelf()) out.push_back(e.BrushType);
        return out;
    }
    // Gives null when no entry has the ID, so tests assert the result first; otherwise two nulls
    // would compare equal and prove nothing.
    RasterTexture RainbowOf(int32_t id) const {
        for (const auto& d : coloring->m_ColoringImageData)
            if (d.ID == id) return d.RainbowImage;
        return nullptr;
    }
    // Counts sources instead of answering yes or no, so a click that sounds on two sources at once
    // gives 2 and fails a check for 1. Empty sources and sources without a clip are skipped before
    // the name is read.
    int Playing(const std::string& clip) const {
        int n = 0;
        for (const auto& s : sound->m_SFXAudioSources)
            n += s.Get() && s->isPlaying() && s->clip && s->clip->name() == clip;
        return n;
    }
    // The page name is not derived from the picture ID: the tests themselves pair picture 1 with
    // pages/cat and picture 2 with pages/dog.
    static PageConfigPathInfo PathsOf(const std::string& page) { return PageConfigPathInfo(PagePath(page, 0)); }
    static IconButtonController* ButtonOf(int32_t id) {
        for (IconButtonController* b : World::FindObjectsOfType<IconButtonController>(true))
            if (b->ID == id) return b;
        return nullptr;
    }
    // The sizes are compared first because memcmp reads width * height * 4 bytes from both images
    // and would run past the smaller one. The match is exact, with no tolerance.
    static bool SameImage(const Image& a, const Image& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::memcmp(a.Data(), b.Data(), size_t(a.width()) * size_t(a.height()) * 4) == 0;
    }

    SoundManager* sound = nullptr;
    ColoringImageManager* coloring = nullptr;
};

TEST_F(ColoringImageTest, RainbowShrinksThePaletteShowsNoListAndIsLookedUpAgainWhenChosenAgain) {
    OpenColoring(1920, 1080, 1);
    ASSERT_TRUE(RainbowOf(1));
    ASSERT_TRUE(RainbowOf(2));
    EXPECT_EQ(coloring->m_RainbowTexture, RainbowOf(1)) << "looked up at start";
    EXPECT_EQ(ProgressTexts().front(), "ColoringImage-started");
    LineConfig* line = coloring->LineConfig.Get();
    RectTransform* palette = coloring->m_ColorPalletBG.Get();

    BrushSelection::Trigger(BrushType::Rainbow);
    EXPECT_EQ(line->Texture, RainbowOf(1));
    EXPECT_TRUE(ShownLists().empty());
    EXPECT_EQ(line->Color.Color(), (Color{1, 1, 1, 1}));
    // Half a second in, the width must still be more than 1 above its final 245; at 0.5 + 0.6 =
    // 1.1 s the move must be over.
    StepSeconds(0.5f);
    EXPECT_GT(Width(palette), 246.0f) << "still moving half way";
    StepSeconds(0.6f);
    EXPECT_NEAR(Width(palette), 245.0f, 0.01f);
    EXPECT_NEAR(X(palette), 901.5f, 0.01f);

    // Chosen again: the picture is looked up again and the palette animates again.
    GameDataContainer::CurrentColoringImageID = 2;
    // Leaving the rainbow restores the full width of 367 at once, since no frame is stepped before
    // the check. The new picture ID is not used until the rainbow is chosen again.
    BrushSelection::Trigger(BrushType::Crayon);
    EXPECT_NEAR(Width(palette), 367.0f, 0.01f);
    EXPECT_EQ(line->Texture, nullptr);
    BrushSelection::Trigger(BrushType::Rainbow);
    EXPECT_FALSE(coloring->m_CanvasGroup->blocksRaycasts) << "the palette is moving";
    EXPECT_EQ(line->Texture, RainbowOf(2));
    StepSeconds(1.1f);
    // The palette is already at 245 here, so only the blocked raycasts show that choosing the
    // active brush again restarts the animation. The width check after it proves that a second run
    // does not shrink the palette further.
    BrushSelection::Trigger(BrushType::Rainbow);
    EXPECT_FALSE(coloring->m_CanvasGroup->blocksRaycasts) << "the rainbow twice runs its steps twice";
    StepSeconds(1.1f);
    EXPECT_NEAR(Width(palette), 245.0f, 0.01f);

    BrushSelection::Trigger(BrushType::Eraser);
    EXPECT_EQ(line->Texture, nullptr) << "the eraser draws with no picture";
    EXPECT_TRUE(ShownLists().empty());
}

// With no entry for 999, both the lookup at start and the one made when the brush is chosen give
// null, and the scene carries on without a texture.
TEST_F(ColoringImageTest, APictureWithoutARainbowEntryKeepsNoTexture) {
    OpenColoring(2340, 1080, 999);
    EXPECT_EQ(coloring->m_RainbowTexture, nullptr);
    BrushSelection::Trigger(BrushType::Rainbow);
    EXPECT_EQ(coloring->LineConfig->Texture, nullptr);
    EXPECT_TRUE(ShownLists().empty());
}

// Unlike a new free drawing page, an untouched picture is still written on the way out.
TEST_F(ColoringImageTest, BackWithoutColouringStillWritesPictureAndIcon) {
    OpenColoring(1920, 1080, 1);
    const PageConfigPathInfo cat = PathsOf("pages/cat");
    // With the icon removed and no changes file present, finding both at the end can only be the
    // work of OnBack.
    std::filesystem::remove(cat.UserIconPath().FullPath());  // the popup's first start may have copied it
    ASSERT_FALSE(std::filesystem::exists(cat.UserChangesPath().FullPath()));
    coloring->OnBack();
    Settle();
    EXPECT_TRUE(std::filesystem::exists(cat.UserChangesPath().FullPath()));
    EXPECT_TRUE(std::filesystem::exists(cat.UserIconPath().FullPath()));
    EXPECT_EQ(ProgressTexts().back(), "back-from-ColoringImage");
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");
}

TEST_F(ColoringImageTest, SaveOpensThePopupTwoSecondsLaterShowingTheNewIcon) {
    OpenColoring(1920, 1080, 2);
    ColoringImageSelectionPopup* popup = ColoringImageSelectionPopup::Instance();
    ASSERT_NE(popup, nullptr);
    // The popup is up for its first frame and then hides itself. Seeing it hidden here means that
    // a later showing comes from the save.
    StepSeconds(0.5f);
    EXPECT_FALSE(popup->IsShown());
    const PageConfigPathInfo dog = PathsOf("pages/dog");
    // A stroke across the page, then save.
    BrushSelection::Trigger(BrushType::Crayon);
    coloring->LineConfig->Color.SetColor({0.9f, 0.1f, 0.1f, 1});
    auto* input = World::FindObjectOfType<ScreenCameraController>();
    const Vec3 k = coloring->m_CanvasController->gameObject()->position();
    // The stroke starts 300 left of the canvas centre, moves in steps of 100 to 300 right of it
    // (-300 + 100 * 6), and is lifted at 400 right.
    input->BeginLine(coloring->LineConfig.Get(), 0, {k.x - 300, k.y}, false);
    for (int i = 1; i <= 6; ++i) input->ContinueLine(0, {k.x - 300 + 100.0f * i, k.y}, false);
    input->EndLine(0, {k.x + 400, k.y});
    Step();
    coloring->OnSave();
    // 1.9 s after the save the popup must still be hidden, and at 1.9 + 0.2 = 2.1 s it must be up,
    // which pins the delay to within a tenth of a second of two.
    StepSeconds(1.9f);
    EXPECT_FALSE(popup->IsShown());
    StepSeconds(0.2f);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(ProgressTexts().back(), "ColoringImagetick-mark-used");
    // The saved icon goes through the writer's queue. Draining it before the next frames puts the
    // new file on disk by the time the button shows its icon.
    FileWriter::Shared().Drain();

    IconButtonController* button = ButtonOf(2);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->m_FrameLoading->gameObject()->activeInHierarchy());
    StepSeconds(1.1f);
    ui::Image* image = button->m_RawImage.Get();
    ASSERT_TRUE(image->sprite.IsValid()) << "the icon shows a second after the popup opened";
    std::optional<Image> saved = PageConfig(dog).LoadUserIcon();
    ASSERT_TRUE(saved);
    std::optional<Image> plain = PageConfig(dog).LoadDefaultIcon();
    ASSERT_TRUE(plain);
    // The saved icon has to differ from the default one, or the next check would also pass for a
    // button that shows the untouched picture.
    EXPECT_FALSE(SameImage(*saved, *plain)) << "the stroke is in the saved icon";
    EXPECT_TRUE(SameImage(image->sprite.texture->pixels(), *saved)) << "the button shows the saved icon";
}

TEST_F(ColoringImageTest, PopupListsThePagesInButtonOrderAndCopiesTheDefaultIconsAtFirstStart) {
    ColoringImageSelectionPopup* popup = ColoringImageSelectionPopup::CreateDefault();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(PopupRegistry::IsRegistered(PopupRegistry::COLORING_IMAGE_SELECTION_POPUP));
    Step();
    EXPECT_FALSE(popup->IsShown()) << "hidden after its first frame";
    std::vector<IconButtonController*> buttons;
    popup->gameObject()->GetComponentsInChildren<IconButtonController>(buttons, true);
    const auto pages = ColoringPages::Load();
    ASSERT_EQ(buttons.size(), pages.size());
    ASSERT_EQ(popup->PageConfigList().size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(buttons[i]->ID, pages[i].ID);
        // The ID is part of the object name, "IconButtonController/3" for picture 3, and the back
        // key table finds the tiles by that name.
        EXPECT_EQ(buttons[i]->gameObject()->name(), "IconButtonController/" + std::to_string(pages[i].ID));
        EXPECT_EQ(popup->PageConfigList()[i], buttons[i]->pageScriptableObject);
    }

    PopupRegistry::Show(PopupRegistry::COLORING_IMAGE_SELECTION_POPUP);
    EXPECT_TRUE(popup->IsShown());
    Step(3);
    FileWriter::Shared().Drain();
    for (const auto& p : pages) {
        // A page is one of two config types, each with its own accessor for the paths. The first
        // cast gives null for the other type, and the second is then used.
        auto* so = dynamic_cast<PageConfigSO*>(p.Page.get());
        auto* full = dynamic_cast<FullPageConfigSO*>(p.Page.get());
        const PageConfigPathInfo& paths = so ? so->PageConfig().pathInfo() : full->FullPageConfig().pathInfo();
        EXPECT_TRUE(std::filesystem::exists(paths.UserIconPath().FullPath())) << p.Name << ": user icon copied at first start";
        // At the size of a coloured page's icon (not the small default icon
        // blown up later), and showing the untouched page the default icon shows.
        std::optional<Image> copy, small;
        ASSERT_TRUE(Extensions::HasUserSavedIcon(p.Page.get(), copy)) << p.Name;
        ASSERT_TRUE(Extensions::HasDefaultIcon(p.Page.get(), small)) << p.Name;
        EXPECT_EQ(copy->width(), Constants::ICON_SIZE.x) << p.Name;
        EXPECT_EQ(copy->height(), Constants::ICON_SIZE.y) << p.Name;
        // The copy is scaled down to the default icon's size so that the two can be compared pixel
        // by pixel.
        Image shrunk(small->width(), small->height());
        ImageOps::BlitScaled(*copy, shrunk);
        double diff = 0;
        for (int y = 0; y < shrunk.height(); ++y)
            for (int x = 0; x < shrunk.width(); ++x) {
                const Rgba8 a = shrunk.At(x, y), b = small->At(x, y);
                diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        // `diff` adds up three channels for each pixel, so dividing by 3 * width * height gives
        // the mean difference per channel. A copy that is off by 10 everywhere passes, one off by
        // 12 fails; some slack is needed because scaling is not exact. Alpha is not compared.
        EXPECT_LT(diff / (3.0 * shrunk.width() * shrunk.height()), 12) << p.Name << ": not the untouched page";
    }
}

TEST_F(ColoringImageTest, OneClickPlaysAnyButtonOnceAndOpensThePictureWithItsID) {
    FadeInFadeOut::CreateDefault();
    // The scene behind the popup loads what the fade names.
    struct FadeTarget : EventListener<FadeInCompleted> {
        std::vector<SceneName> scenes;
        void OnEvent(FadeInCompleted e) override { scenes.push_back(e.SceneName); }
    } fades;
    // The register is given the address of a local object, so listening has to stop before the
    // test returns.
    EventRegister::EventStartListening<FadeInCompleted>(&fades);
    ColoringImageSelectionPopup* popup = ColoringImageSelectionPopup::CreateDefault();
    Step();
    popup->Show();
    Step();
    IconButtonController* button = ButtonOf(3);
    ASSERT_NE(button, nullptr);
    button->m_Button->Press();
    EXPECT_EQ(Playing("AnyButton"), 1);
    EXPECT_EQ(GameDataContainer::CurrentColoringImageID, 3);
    EXPECT_EQ(AppData::SelectedPageConfig, button->pageScriptableObject);
    EXPECT_FALSE(popup->IsShown());
    StepSeconds(2.0f);
    EventRegister::EventStopListening<FadeInCompleted>(&fades);
    // The whole list is compared, so a click that started the fade twice would fail just as one
    // that named another scene.
    EXPECT_EQ(fades.scenes, std::vector<SceneName>{SceneName::ColoringImage});
}

TEST_F(ColoringImageTest, ANewShapeClassRearrangesTheControlsAndKeepsTheDrawingAndTheChoices) {
    auto step = [this] { Step(); };
    // The second size; from the tablet on, the rainbow, whose palette shrink
    // is under way when the shape changes.
    auto choose = [&](bool rainbow) {
        // An assert inside this lambda leaves only the lambda, not the test.
        ASSERT_TRUE(test::TapControl("Size/2", step));
        if (rainbow) ASSERT_TRUE(test::TapControl("Brush/Rainbow", step));
    };
    // The expected places, one set per shape, taken from a scene opened directly at that shape.
    std::map<std::string, test::Places> fresh;
    for (const test::Shape& s : test::SHAPES) {
        // Each shape gets a world of its own. The calls stay paired: this TearDown closes the
        // SetUp before it, and the framework's last TearDown closes the last SetUp made here.
        TearDown();
        SetUp();
        OpenColoring(s.width, s.height, 1);
        StepSeconds(0.8f);
        choose(s.width != 2340);
        // Longer than the palette's shrink of about a second, so the places recorded are the final
        // ones.
        StepSeconds(1.2f);
        fresh[test::Name(s)] = test::PlacesNow(*coloring);
    }
    TearDown();
    SetUp();
    OpenColoring(1920, 1080, 1);
    StepSeconds(0.8f);
    choose(false);
    // The history may not start at zero on a loaded picture, so the stroke is checked as one entry
    // more than this count.
    const size_t loaded = test::StateNow(*coloring).history;
    test::StrokeAcross(*coloring, 0, step);
    test::ChildState before = test::StateNow(*coloring);
    ASSERT_EQ(before.history, loaded + 1);
    for (const test::Shape& s : test::SHAPE_ROUND) {
        // The rainbow is tapped on the shape before the 2048 one, and 0.3 s later the shrink is
        // still running when the size changes. `before` is taken again because the brush choice is
        // now different.
        if (s.width == 2048) {
            ASSERT_TRUE(test::TapControl("Brush/Rainbow", step));
            StepSeconds(0.3f);
            before = test::StateNow(*coloring);
        }
        Screen::SetSize(s.width, s.height);
        World::NotifyScreenShapeChanged();
        // Two frames are far too few for the shrink to finish, yet the places must equal those
        // recorded after it ended: the rearranged palette has to be at its final width straight
        // away.
        Step(2);
        test::ExpectSamePlaces(test::PlacesNow(*coloring), fresh[test::Name(s)], test::Name(s));
        test::ExpectSameState(test::StateNow(*coloring), before, test::Name(s));
        EXPECT_TRUE(test::IsOn("Size/2")) << test::Name(s);
    }
    EXPECT_TRUE(test::IsOn("Brush/Rainbow"));
    // The shrink cut short leaves no touch held off: the size list answers.
    ASSERT_TRUE(test::TapControl("Size/3", step));
    EXPECT_TRUE(test::IsOn("Size/3"));
}

}  // namespace
}  // namespace kivvo
