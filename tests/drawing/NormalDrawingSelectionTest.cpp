// The blank page popup over the free drawing scene: tiles from the index,
// new pages, closing, the back key, and a damaged index.
#include "drawing/free/NormalDrawingSelection.h"
#include "engine/image/Png.h"
#include "engine/storage/FileOperations.h"
#include "input/InputManager.h"
#include "tests/drawing/FreeDrawingFixture.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Adds the popup's view to the free drawing fixture. The index has to be written before Open, as
// the scene takes its page number from it when it starts.
class NormalDrawingSelectionTest : public test::FreeDrawingTest {
protected:
    // Asked for anew at each use and never kept, since opening a page reloads the scene.
    NormalDrawingSelection* Popup() { return NormalDrawingSelection::Instance(); }
    // Names come in list order and empty slots are skipped, so a test can compare which tiles
    // exist and how they are sorted.
    std::vector<std::string> TileNames() {
        std::vector<std::string> out;
        for (auto& t : Popup()->m_BlankPageDataList)
            if (t) out.push_back(t->gameObject()->name());
        return out;
    }
    void WriteIndex(const std::string& text) {
        // An output stream does not make missing folders: without this the write would fail with
        // no message.
        fs::create_directories(IndexPath().parent_path());
        // The unnamed stream is closed at the end of the statement, so the whole text is on disk
        // before the scene opens.
        std::ofstream(IndexPath(), std::ios::binary) << text;
    }
};

// With no index, numbering starts at 1. Choosing a new page must set the current page and the
// selected configuration to the same object, hide the popup at once and reload the scene a little
// later.
TEST_F(NormalDrawingSelectionTest, AFreshInstallListsNoTilesAndTheFirstNewPageIsPageOne) {
    Open(1920, 1080);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_FALSE(Popup()->IsShown()) << "hidden when made";
    Popup()->Show();
    Step();
    EXPECT_TRUE(Popup()->IsShown());
    EXPECT_TRUE(TileNames().empty());
    Popup()->OnNewCanvas();
    EXPECT_FALSE(Popup()->IsShown());
    ASSERT_TRUE(GameDataContainer::CurrentBlankPage);
    EXPECT_EQ(GameDataContainer::CurrentBlankPage->ID, 1);
    EXPECT_EQ(GameDataContainer::CurrentBlankPage->userSavePersistentPath, "BlankPages/0/BlankPage1");
    EXPECT_EQ(AppData::SelectedPageConfig, GameDataContainer::CurrentBlankPage);
    EXPECT_FALSE(fs::exists(IndexPath())) << "a new page is indexed on its first save only";
    StepSeconds(0.5f);
    EXPECT_EQ(World::ActiveScene().name(), "NormalColorDrawing") << "the scene reloads with the new page";
}

// The index holds only page 2, so the open page becomes 3 and its tile must come after that of
// page 2. Page 2 has a record but no picture files, which gives one tile with an icon and one
// without.
TEST_F(NormalDrawingSelectionTest, AfterASaveThePopupShowsThePageAsTheLastTileAndOpensIt) {
    WriteIndex(R"({"BlankPageDatas":[{"ID":2,"userSavePersistentPath":"BlankPages/0/BlankPage2",)"
               R"("SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})");
    Open(1920, 1080);
    EXPECT_EQ(GameDataContainer::CurrentBlankPage->ID, 3) << "the open page follows the last record";
    StepSeconds(0.4f);
    Stroke();
    manager->OnSave();
    Step();  // the picture and icon go to the writer at the end of this frame
    FileWriter::Shared().Drain();
    StepSeconds(0.8f);
    EXPECT_FALSE(Popup()->IsShown()) << "the popup waits a second";
    // The stepped clock outruns the writer thread on a busy machine; a second
    // of real time is always enough for it, so let it finish before the tiles read.
    FileWriter::Shared().Drain();
    // One frame, 0.8 s and this 0.2 s together just pass the second that the popup waits after a
    // save.
    StepSeconds(0.2f);
    ASSERT_TRUE(Popup()->IsShown());
    EXPECT_EQ(TileNames(), (std::vector<std::string>{"IBlankPageSelection/2", "IBlankPageSelection/3"}));
    IBlankPageSelection* last = Popup()->m_BlankPageDataList.back().Get();
    EXPECT_FALSE(last->m_PageImage->sprite.IsValid()) << "icons are decoded off the main thread, never in Show";
    // The wait covers the decoding only. The frames stepped after it let the result reach the
    // tile's picture.
    ASSERT_TRUE(Popup()->Thumbnails().WaitIdle(std::chrono::seconds(10)));
    Step(2);
    ASSERT_TRUE(last->m_PageImage->sprite.IsValid()) << "the saved icon is shown";
    EXPECT_LE(last->m_PageImage->sprite.texture->width(), 600) << "as a small copy, not the 1322 x 930 icon";
    EXPECT_FALSE(last->m_FrameLoading->m_Background->activeSelf()) << "its spinner stops";
    IBlankPageSelection* first = Popup()->m_BlankPageDataList.front().Get();
    EXPECT_TRUE(first->m_FrameLoading->m_Background->activeSelf()) << "page 2 has no icon file: it keeps spinning";

    // A tile whose icon never came must still open its page.
    first->OnButtonClick();
    EXPECT_EQ(GameDataContainer::CurrentBlankPage->ID, 2);
    EXPECT_EQ(AppData::SelectedPageConfig, GameDataContainer::CurrentBlankPage);
    EXPECT_FALSE(Popup()->IsShown());
}

TEST_F(NormalDrawingSelectionTest, TheBackKeyClosesThePopupOnlyAndASecondOneLeavesTheScene) {
    Open(1920, 1080);
    StepSeconds(0.4f);
    // The test makes its own input manager, so that its enabled state shows when the popup turns
    // touch input off and on.
    SceneObject::Create("InputManager")->AddComponent<InputManager>();
    Stroke();
    manager->OnSave();
    StepSeconds(1.2f);
    ASSERT_TRUE(Popup()->IsShown());
    ASSERT_NE(InputManager::Instance(), nullptr);
    EXPECT_FALSE(InputManager::Instance()->enabled()) << "the scene's touch input is off under the popup";
    // Kept as a starting value: the first escape must leave it alone and the second must add
    // exactly one.
    const int counter = GameDataContainer::AdCounter;
    auto escape = [this] {
        test::PushKey(SDLK_ESCAPE, true);
        Step();
        test::PushKey(SDLK_ESCAPE, false);
        Step();
    };
    escape();
    EXPECT_FALSE(Popup()->IsShown());
    EXPECT_TRUE(InputManager::Instance()->enabled());
    EXPECT_EQ(GameDataContainer::AdCounter, counter) << "the key went to the popup only, not to the scene below";
    EXPECT_EQ(ProgressTexts().back(), "NormalColorDrawingtick-mark-used");
    escape();
    EXPECT_EQ(GameDataContainer::AdCounter, counter + 1) << "with the popup gone the key leaves the scene";
    EXPECT_EQ(ProgressTexts().back(), "back-from-NormalColorDrawing");

    // Hidden, the popup does not answer the back key.
    Popup()->OnNewCanvas();
    StepSeconds(0.6f);
    // The new page reloaded the scene, and the earlier manager went with it, so the fixture's
    // pointer has to be found again.
    manager = World::FindObjectOfType<NormalColorDrawingManager>();
    StepSeconds(0.4f);
    // Used as a marker: closing the popup turns input on again, as seen above, so input still off
    // after the key means that the hidden popup did not react.
    InputManager::Instance()->Enable(false);
    test::PushKey(SDLK_ESCAPE, true);
    Step();
    test::PushKey(SDLK_ESCAPE, false);
    Step();
    EXPECT_FALSE(InputManager::Instance()->enabled()) << "OnClose did not run";
}

// Only the recorded scene name is changed, the drawing scene stays loaded: the popup decides about
// the banner by that value when it closes.
TEST_F(NormalDrawingSelectionTest, ClosingOnTheMainMenuBringsTheBannerBack) {
    Open(1920, 1080);
    StepSeconds(1.0f);
    GameDataContainer::CurrentScene = SceneName::MainMenuScene;
    Popup()->Show();
    Popup()->OnClose();
    Step(2);
    EXPECT_GE(adSdk->CallCount("ShowBanner"), 1);
}

// The text breaks off in the middle of the first record, so it cannot be parsed. The popup must
// open with no tiles, and the file must end up as a valid empty index.
TEST_F(NormalDrawingSelectionTest, ADamagedIndexStillOpensThePopupWhole) {
    WriteIndex("{\"BlankPageDatas\":[{\"ID\":");
    Open(1920, 1080);
    Popup()->Show();
    Step();
    EXPECT_TRUE(Popup()->IsShown());
    EXPECT_TRUE(TileNames().empty());
    Popup()->OnClose();
    EXPECT_FALSE(Popup()->IsShown());
    EXPECT_EQ(IndexText(), R"({"BlankPageDatas":[]})") << "rebuilt from the (no) page files";
}

// Pages far outnumber tiles here. The list makes a small pool and gives its tiles new pages as the
// view moves, which the unchanged count of made tiles proves after a jump from the first page to
// the last.
TEST_F(NormalDrawingSelectionTest, AThousandPagesMakeTilesOnlyForTheRowsNearTheViewAndScrollToTheLast) {
    std::string text = R"({"BlankPageDatas":[)";
    for (int id = 1; id <= 1000; ++id)
        text += (id > 1 ? "," : "") + std::string(R"({"ID":)") + std::to_string(id) +
                R"(,"userSavePersistentPath":"BlankPages/0/BlankPage)" + std::to_string(id) +
                R"(","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}})";
    WriteIndex(text + "]}");
    Open(1920, 1080);
    Popup()->Show();
    StepSeconds(0.7f);  // the sweep ends at the top
    ASSERT_TRUE(Popup()->IsShown());
    const std::vector<std::string> top = TileNames();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), "IBlankPageSelection/1");
    EXPECT_LT(top.size(), 30u) << "tiles for the rows in or near the view only";
    ui::VirtualList* list = Popup()->m_List.Get();
    ASSERT_TRUE(list);
    const size_t made = list->MadeCount();
    EXPECT_LT(made, 40u);

    // Zero is the bottom of the scroll range, so this jumps straight to the end without passing
    // the rows between.
    Popup()->m_ScrollView->SetVerticalNormalizedPosition(0);
    Step(2);
    const std::vector<std::string> bottom = TileNames();
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back(), "IBlankPageSelection/1000");
    EXPECT_EQ(list->MadeCount(), made) << "the tiles taken back from the pool show the last pages";
    IBlankPageSelection* last = Popup()->m_BlankPageDataList.back().Get();
    // The name alone could be renewed while the page behind it stayed old, so the tile's page and
    // the result of a click are checked as well.
    ASSERT_TRUE(last->BlankPage);
    EXPECT_EQ(last->BlankPage->ID, 1000);
    last->OnButtonClick();
    EXPECT_EQ(GameDataContainer::CurrentBlankPage->ID, 1000);
}

// The icon's path stays the same while its content changes from red to blue, so a cache that went
// by the path alone would show the old picture.
TEST_F(NormalDrawingSelectionTest, APageSavedAgainShowsItsNewIconAtTheNextShowing) {
    WriteIndex(R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"BlankPages/0/BlankPage1",)"
               R"("SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})");
    const fs::path icon = DataDir() / "BlankPages/0/BlankPage1.icon.png";
    fs::create_directories(icon.parent_path());
    // Fills the icon with a single colour, so any scaling on the way to the tile leaves the centre
    // pixel telling which file was read.
    auto write = [&](Rgba8 colour, int w) {
        auto png = Png::Encode(Image(w, 93, colour));
        WriteFileAtomic(icon, std::string(png->begin(), png->end()));
    };
    // Goes through a full showing, decoding included, before it reads the pixel. Without a tile or
    // a sprite it returns an empty colour and does not touch the texture.
    auto shown = [&]() -> Rgba8 {
        Popup()->Show();
        Step();
        EXPECT_TRUE(Popup()->Thumbnails().WaitIdle(std::chrono::seconds(10)));
        Step(2);
        IBlankPageSelection* tile = Popup()->m_BlankPageDataList.empty() ? nullptr : Popup()->m_BlankPageDataList[0].Get();
        if (!tile || !tile->m_PageImage->sprite.IsValid()) return {};
        const Image& px = tile->m_PageImage->sprite.texture->pixels();
        return px.At(px.width() / 2, px.height() / 2);
    };
    write({250, 0, 0, 255}, 132);
    Open(1920, 1080);
    EXPECT_EQ(shown(), (Rgba8{250, 0, 0, 255}));
    // The popup is closed before the file is replaced, so the next call is a new showing and has
    // to look at the icon again.
    Popup()->OnClose();
    write({0, 0, 250, 255}, 140);  // drawn on and saved again under the same name
    EXPECT_EQ(shown(), (Rgba8{0, 0, 250, 255})) << "not the first icon kept by the cache";
}

}  // namespace
}  // namespace kivvo
