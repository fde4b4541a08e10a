// The neon drawing scene: colours and the eraser with their size lists, the
// glow's knee, back from a drawn and a clear page, the popup after a save,
// and the neon page numbering beside the free drawing one.
#include <algorithm>

#include "core/MultiResolution.h"
#include "drawing/common/BlankPageIndex.h"
#include "drawing/neon/NeonColorDrawingManager.h"
#include "drawing/neon/NeonColorDrawingScene.h"
#include "drawing/free/ScrollColorPallete.h"
#include "drawing/neon/NeonDrawingSelection.h"
#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "parent/CommonMessageBoxManager.h"
#include "painting/bloom/BloomEffect.h"
#include "painting/brush/Brush.h"
#include "tests/drawing/FreeDrawingFixture.h"
#include "tests/drawing/ShapeClassFixture.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Runs the neon scene frame by frame with recording or scripted services and the real file writer.
// OpenNeon builds the managers and loads the scene, NeonStroke sends points through the input
// controller, and the tests then read the index text, page files, loading indicator, fade and
// reported events. OpenNeon sets `neon`, so it has to run before the helpers that use that
// pointer. The inherited IndexPath and IndexText refer to the free drawing index, which lets a
// test compare both indexes. FileWriter is shared, so a test that swaps its file operations must
// put the real ones back.
class NeonColorDrawingTest : public test::FreeDrawingTest {
protected:
    // The size is set before the scene is built, so the first layout already has the right shape.
    // A failed ASSERT here returns from this helper only; the test body goes on, with `neon`
    // possibly null.
    void OpenNeon(int width = 1920, int height = 1080) {
        Screen::SetSize(width, height);
        m_Hooks.emplace();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        sdk = std::make_shared<analytics::RecordingAnalyticsSdk>();
        AnalyticsManager::CreateDefault(true, sdk);
        SceneLoadManager::CreateDefault();
        FadeInFadeOut::CreateDefault();
        Loading::CreateDefault();
        adSdk = std::make_shared<ads::ScriptedAdSdk>();
        AdvertisementManager::CreateDefault();
        KidsAdNetworkAdvertisement::CreateDefault(adSdk);
        World::RegisterScene("NeonColorDrawing", BuildNeonColorDrawing);
        World::RegisterScene("NormalColorDrawing", BuildNormalColorDrawing);
        // An empty menu is enough, since the tests only check that its name became the active
        // scene.
        World::RegisterScene("MainMenuScene", [](Scene&) {});
        GameDataContainer::CurrentScene = SceneName::NeonColorDrawing;
        ASSERT_TRUE(World::LoadSceneNow("NeonColorDrawing"));
        Step(2);
        neon = World::FindObjectOfType<NeonColorDrawingManager>();
        ASSERT_NE(neon, nullptr);
    }
    // A stroke across the page, `dy` page pixels above its centre.
    void NeonStroke(float dy = 0) {
        auto* input = World::FindObjectOfType<ScreenCameraController>();
        const Vec3 k = neon->m_CanvasController->gameObject()->position();
        LineConfig* line = neon->LineConfig.Get();
        input->BeginLine(line, 0, {k.x - 300, k.y + dy}, false);
        // Continues from 200 left of the centre (i = 1) to 300 right of it (i = 6); EndLine then
        // closes the stroke at 400 right.
        for (int i = 1; i <= 6; ++i) input->ContinueLine(0, {k.x - 300 + 100.0f * i, k.y + dy}, false);
        input->EndLine(0, {k.x + 400, k.y + dy});
        Step();
    }
    fs::path NeonIndexPath() const { return DataDir() / "JSON" / "NeonPageDatas.json"; }
    fs::path NeonPageFile(int id, const char* ext) const {
        return DataDir() / "NeonPages" / "0" / ("NeonPage" + std::to_string(id) + ext);
    }
    // A missing index reads as empty text, not as an error, so tests that need its absence check
    // the path itself.
    std::string NeonIndexText() const {
        std::ifstream in(NeonIndexPath(), std::ios::binary);
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    }
    // The toggles sit under the list's first child and are counted from zero: index 3 is the
    // fourth size. The index is not checked against the number of children.
    ui::Toggle* SizeToggle(SceneObject* list, int index) {
        return list->children()[0]->children()[size_t(index)]->GetComponent<ui::Toggle>();
    }
    ui::Toggle* ColorToggle(int index) {
        auto* list = World::FindObjectOfType<ScrollColorPallete>();
        return list->gameObject()->GetComponentInChildren<ui::ScrollRect>()->content->gameObject()->children()[size_t(index)]
            ->GetComponent<ui::Toggle>();
    }
    int Count(const std::string& text) const {
        // Kept in a local so that begin and end belong to one container.
        const auto texts = ProgressTexts();
        return int(std::count(texts.begin(), texts.end(), text));
    }
    bool LoadingShown() const { return Loading::Instance()->m_Background->activeSelf(); }
    bool Fading() const { return FadeInFadeOut::Instance()->FadeInOutCoroutine.IsRunning(); }

    NeonColorDrawingManager* neon = nullptr;
};

TEST_F(NeonColorDrawingTest, StartsWithTheNeonBrushItsSizeListAndTheKneeScaledOnce) {
    // The factor is a global read while the scene loads, so it is set before OpenNeon and put back
    // right after, before an ASSERT in this body can return early.
    MultiResolution::ScaleFactor = 2.0f;
    OpenNeon();
    MultiResolution::ScaleFactor = 1.0f;
    LineConfig* line = neon->LineConfig.Get();
    EXPECT_EQ(line->Brush, neon->m_NeonBrush);
    ASSERT_TRUE(neon->m_NeonBrush);
    EXPECT_EQ(neon->m_NeonBrush->name, "Neon");
    EXPECT_FLOAT_EQ(line->Scale, 0.12f);
    EXPECT_TRUE(neon->m_NeonColorSizeList->activeSelf());
    EXPECT_FALSE(neon->m_ErasorSizeList->activeSelf());
    ASSERT_TRUE(neon->m_Bloom);
    // A second division during loading or OpenNeon's two frames would give 0.125.
    EXPECT_FLOAT_EQ(neon->m_Bloom->softThreshold, 0.25f) << "0.5 divided by the scale factor 2, once";
    Step(3);
    // The factor is 1 by now, so a knee worked out afresh from 0.5 on a later frame would read
    // 0.5.
    EXPECT_FLOAT_EQ(neon->m_Bloom->softThreshold, 0.25f);
    const auto texts = ProgressTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "NeonColorDrawing-started");
    EXPECT_EQ(Count("neon-color-used"), 0) << "the neon list starts shown";
}

TEST_F(NeonColorDrawingTest, TheEraserSwapsTheSizeListsEveryTimeAndTheFirstColourAfterItRestoresTheNeonSize) {
    OpenNeon();
    LineConfig* line = neon->LineConfig.Get();
    SceneObject* eraser = neon->m_ErasorSizeList.Get();
    SceneObject* sizes = neon->m_NeonColorSizeList.Get();
    // Leaves the default fourth size (0.12) so that the return to it can be seen below.
    SizeToggle(sizes, 0)->SetIsOn(true);
    EXPECT_FLOAT_EQ(line->Scale, 0.05f);

    // The second round triggers the eraser while it is already selected; a handler that flipped
    // the lists instead of setting them would fail there.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        BrushSelection::Trigger(BrushType::Eraser);
        EXPECT_FLOAT_EQ(line->Scale, 0.3f);
        EXPECT_TRUE(eraser->activeSelf());
        EXPECT_FALSE(sizes->activeSelf());
        EXPECT_EQ(neon->m_CurrentSelectedBrush, BrushType::Eraser);
    }
    EXPECT_TRUE(SizeToggle(sizes, 3)->isOn()) << "the neon list went back to its fourth size when it was left";
    Step();  // the eraser list's toggles start listening on their first frame
    // 0.18 instead of the eraser's default 0.3, so that the switch back to its fourth size shows
    // when a colour is chosen.
    SizeToggle(eraser, 1)->SetIsOn(true);
    EXPECT_FLOAT_EQ(line->Scale, 0.18f);

    // The first colour after the eraser: the eraser list's fourth size is
    // switched on before it hides, then the neon default and the event.
    ColorToggle(2)->SetIsOn(true);
    EXPECT_TRUE(SizeToggle(eraser, 3)->isOn());
    EXPECT_FALSE(eraser->activeSelf());
    EXPECT_TRUE(sizes->activeSelf());
    EXPECT_FLOAT_EQ(line->Scale, 0.12f);
    EXPECT_EQ(line->Brush, neon->m_NeonBrush);
    EXPECT_EQ(neon->m_CurrentSelectedBrush, BrushType::Standard);
    EXPECT_EQ(Count("neon-color-used"), 1) << "a toggle going off and another on is reported once";

    // Between colours the chosen size stays and nothing is reported.
    SizeToggle(sizes, 1)->SetIsOn(true);
    // The eraser is no longer the current brush, so the colour keeps 0.07 and does not bring back
    // 0.12.
    ColorToggle(4)->SetIsOn(true);
    EXPECT_FLOAT_EQ(line->Scale, 0.07f);
    EXPECT_EQ(Count("neon-color-used"), 1);

    // Choosing the neon brush button again also runs (no unchanged-brush check).
    BrushSelection::Trigger(BrushType::Standard);
    // Standard was already the current brush, yet the size goes from the second (0.07) back to the
    // fourth (0.12).
    EXPECT_TRUE(SizeToggle(sizes, 3)->isOn());
    EXPECT_FLOAT_EQ(line->Scale, 0.12f);
}

TEST_F(NeonColorDrawingTest, BackFromADrawnPageSavesItBehindTheIndicatorAndFadesASecondLater) {
    LogCapture log;
    OpenNeon();
    StepSeconds(0.4f);
    NeonStroke();
    ASSERT_FALSE(neon->m_CanvasController->IsClear());
    neon->OnBack();
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(Fading());
    // The two waits bracket the one-second delay: at 0.9 s the indicator still shows, at 1.05 s it
    // is gone and the fade runs.
    StepSeconds(0.9f);
    // The writer works on its own thread, so the index may or may not exist yet. Only the order is
    // checked: if there is a record, both files must be there already.
    if (fs::exists(NeonIndexPath())) {
        EXPECT_TRUE(fs::exists(NeonPageFile(1, ".png")) && fs::exists(NeonPageFile(1, ".icon.png")))
            << "the record follows the files";
    }
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(Fading());
    StepSeconds(0.15f);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Fading());
    EXPECT_EQ(NeonIndexText(),
              R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"NeonPages/0/NeonPage1",)"
              R"("SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})");
    EXPECT_TRUE(log.Contains("save neon drawing JSON path: " + NeonIndexPath().string()));
    // Waits for writes still queued before the files are measured.
    FileWriter::Shared().Drain();
    // Exactly four bytes for each of 1322 x 930 pixels, 4,917,840 in all, so the picture is stored
    // uncompressed despite its extension.
    EXPECT_EQ(fs::file_size(NeonPageFile(1, ".png")), 1322u * 930u * 4u);
    EXPECT_TRUE(fs::exists(NeonPageFile(1, ".icon.png")));
    EXPECT_FALSE(fs::exists(IndexPath())) << "the free drawing index is not touched";
    EXPECT_EQ(ProgressTexts().back(), "back-from-NeonColorDrawing");
    StepSeconds(1.0f);
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");
}

// Every step goes to the real disk, except that neon page files cannot be created (a full disk).
class NoNeonPageFiles : public IFileOperations {
public:
    // -1 reports the failed open. The index, NeonPageDatas.json, does not contain "NeonPages" and
    // could still be written, so its absence later shows that the record was held back, not that
    // the disk refused it.
    int OpenForWrite(const fs::path& p) override {
        return p.string().find("NeonPages") != std::string::npos ? -1 : real.OpenForWrite(p);
    }
    bool Write(int fd, const void* d, size_t n) override { return real.Write(fd, d, n); }
    bool Sync(int fd) override { return real.Sync(fd); }
    bool Close(int fd) override { return real.Close(fd); }
    bool Rename(const fs::path& a, const fs::path& b) override { return real.Rename(a, b); }
    bool SyncDirectory(const fs::path& d) override { return real.SyncDirectory(d); }
    bool Remove(const fs::path& p) override { return real.Remove(p); }
    PosixFileOperations real;
};

TEST_F(NeonColorDrawingTest, BackWhoseSaveFailsStaysOnTheDrawingAndTellsTheChild) {
    CommonMessageBoxManager* box = CommonMessageBoxManager::CreateDefault();
    OpenNeon();
    StepSeconds(0.4f);
    NeonStroke();
    NoNeonPageFiles ops;
    FileWriter::Shared().SetFileOperations(ops);
    neon->OnBack();
    StepSeconds(1.2f);
    // Must come before `ops` goes out of scope, as the shared writer outlives this test. Keep
    // ASSERTs out of the lines between the swap and this one: an early return would skip it.
    FileWriter::Shared().SetFileOperations(PosixFileOperations::Shared());
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(Fading());
    // A further second, so that a fade that was merely late would have reached the menu.
    StepSeconds(1.0f);
    EXPECT_EQ(World::ActiveScene().name(), "NeonColorDrawing") << "the drawing stays open";
    EXPECT_FALSE(neon->m_CanvasController->IsClear());
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::OK);
    EXPECT_EQ(neon->m_Kivvo->m_AnimationState, GameplayCharacterAnimationState::Sad);
    EXPECT_FALSE(fs::exists(NeonIndexPath())) << "no record of a page that was not saved";
    // Room again: back saves, indexes and leaves.
    box->OnOKMessageBoxButtonClicked(int(ButtonType::OK));
    Step();
    neon->OnBack();
    // Long enough for the one-second wait and the fade after it.
    StepSeconds(2.5f);
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");
    EXPECT_NE(NeonIndexText().find(R"("ID":1)"), std::string::npos) << NeonIndexText();
}

TEST_F(NeonColorDrawingTest, BackFromAClearPageFadesAtOnceAndWritesNothing) {
    OpenNeon();
    StepSeconds(0.4f);
    ASSERT_TRUE(neon->m_CanvasController->IsClear());
    neon->OnBack();
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Fading());
    // Gives a save started by mistake time to leave files before their absence is checked.
    Settle();
    EXPECT_FALSE(fs::exists(NeonIndexPath()));
    EXPECT_FALSE(fs::exists(NeonPageFile(1, ".png")));
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");
}

TEST_F(NeonColorDrawingTest, ASavedPageOpensTheNeonPopupTwoSecondsLaterAndClearingDeletesIt) {
    OpenNeon();
    StepSeconds(0.4f);
    NeonStroke();
    neon->OnSave();
    // The canvas hands over its files at the end of a frame; without this step Drain could find
    // nothing to wait for.
    Step();
    FileWriter::Shared().Drain();
    NeonDrawingSelection* popup = NeonDrawingSelection::Instance();
    ASSERT_NE(popup, nullptr);
    // 1.8 s and then 0.3 s more bracket the popup's two-second delay.
    StepSeconds(1.8f);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_TRUE(LoadingShown());
    StepSeconds(0.3f);
    ASSERT_TRUE(popup->IsShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Count("NeonColorDrawingtick-mark-used"), 1);
    std::vector<ui::Text*> texts;
    popup->gameObject()->GetComponentsInChildren(texts);
    auto title = std::find_if(texts.begin(), texts.end(), [](ui::Text* t) { return t->gameObject()->name() == "Title"; });
    ASSERT_NE(title, texts.end());
    EXPECT_EQ((*title)->text, "My Neon Drawings");
    ASSERT_EQ(popup->m_BlankPageDataList.size(), 1u);
    EXPECT_EQ(popup->m_BlankPageDataList[0]->gameObject()->name(), "INeonPageSelection/1");
    // The free drawing popup may not exist in this scene; if it does, it must stay hidden.
    if (NormalDrawingSelection* free = NormalDrawingSelection::Instance()) {
        EXPECT_FALSE(free->IsShown());
    }

    // Cleared and saved again: the icon and the picture go, and the record.
    popup->OnClose();
    neon->m_CanvasController->ClearCanvas();
    Step();
    // Saving a clear page acts as a deletion. The index file stays, with an empty list.
    neon->OnSave();
    Step();
    EXPECT_FALSE(fs::exists(NeonPageFile(1, ".png")));
    EXPECT_FALSE(fs::exists(NeonPageFile(1, ".icon.png")));
    EXPECT_EQ(NeonIndexText(), R"({"BlankPageDatas":[]})");
}

TEST_F(NeonColorDrawingTest, NeonAndFreeDrawingPagesAreNumberedEachFromItsOwnIndex) {
    // The free index is written before the scene opens, so its 7 is already on disk when the neon
    // page gets its number.
    fs::create_directories(IndexPath().parent_path());
    std::ofstream(IndexPath(), std::ios::binary)
        << R"({"BlankPageDatas":[{"ID":7,"userSavePersistentPath":"BlankPages/0/BlankPage7",)"
           R"("SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})";
    const std::string freeIndex = IndexText();
    OpenNeon();
    ASSERT_TRUE(GameDataContainer::CurrentNeonPage);
    EXPECT_EQ(GameDataContainer::CurrentNeonPage->ID, 1) << "the free drawings' 7 does not count";
    StepSeconds(0.4f);
    NeonStroke();
    neon->OnSave();
    StepSeconds(2.2f);
    NeonDrawingSelection* popup = NeonDrawingSelection::Instance();
    ASSERT_TRUE(popup->IsShown());
    popup->OnNewCanvas();
    ASSERT_TRUE(GameDataContainer::CurrentNeonPage);
    // Page 1 is in the neon index by now, so the next number is 2; counting from the free index
    // would give 8.
    EXPECT_EQ(GameDataContainer::CurrentNeonPage->ID, 2);
    EXPECT_EQ(GameDataContainer::CurrentNeonPage->userSavePersistentPath, "NeonPages/0/NeonPage2");
    EXPECT_EQ(AppData::SelectedPageConfig, GameDataContainer::CurrentNeonPage);
    StepSeconds(0.6f);
    EXPECT_EQ(World::ActiveScene().name(), "NeonColorDrawing");
    EXPECT_EQ(IndexText(), freeIndex) << "the free drawing index is untouched";
    EXPECT_EQ(GameDataContainer::CurrentBlankPage, nullptr);

    // And the other way: a new free page follows the free index, not the neon one.
    EXPECT_EQ(BlankPageIndex::NewPage(PageIndexFile::BlankPages(),
                                      PageIndexFile(PageIndexFile::BlankPages()).Load().root.get())->ID, 8);
}

TEST_F(NeonColorDrawingTest, ANewShapeClassRearrangesTheControlsAndKeepsTheDrawingAndTheChoices) {
    auto step = [this] { Step(); };
    // Orange and the second size, chosen at each shape and mid-drawing.
    auto choose = [&] {
        // An ASSERT in this lambda leaves only the lambda, not the test.
        ASSERT_TRUE(test::TapControl("Color/NeonOrange", step));
        ASSERT_TRUE(test::TapControl("Size/2", step));
    };
    std::map<std::string, test::Places> fresh;
    for (const test::Shape& s : test::SHAPES) {
        // Each shape gets a fresh fixture, so its places come from a scene built at that size. The
        // calls pair up with the framework's own SetUp and TearDown.
        TearDown();
        SetUp();
        OpenNeon(s.width, s.height);
        StepSeconds(0.8f);
        choose();
        fresh[test::Name(s)] = test::PlacesNow(*neon);
    }
    TearDown();
    SetUp();
    OpenNeon(1920, 1080);
    StepSeconds(0.8f);
    choose();
    // The history length after loading is taken as the base instead of assuming zero; each of the
    // two strokes then adds one entry.
    const size_t loaded = test::StateNow(*neon).history;
    NeonStroke();
    NeonStroke(120);
    const test::ChildState before = test::StateNow(*neon);
    ASSERT_EQ(before.history, loaded + 2);
    for (const test::Shape& s : test::SHAPE_ROUND) {
        Screen::SetSize(s.width, s.height);
        World::NotifyScreenShapeChanged();
        Step(2);
        // Compares with the places of a scene opened at this shape. Every shape in SHAPE_ROUND
        // needs an entry from the first loop, since a missing name would silently give empty
        // places.
        test::ExpectSamePlaces(test::PlacesNow(*neon), fresh[test::Name(s)], test::Name(s));
        test::ExpectSameState(test::StateNow(*neon), before, test::Name(s));
        for (const char* chosen : {"Brush/Neon", "Color/NeonOrange", "Size/2"})
            EXPECT_TRUE(test::IsOn(chosen)) << test::Name(s) << " " << chosen;
    }
    // On a tablet the eraser's sizes take the neon sizes' row.
    Screen::SetSize(2048, 1536);
    World::NotifyScreenShapeChanged();
    Step(2);
    ASSERT_TRUE(test::TapControl("Brush/NeonEraser", step));
    EXPECT_FALSE(neon->m_NeonColorSizeList->activeSelf());
    ASSERT_TRUE(neon->m_ErasorSizeList->activeSelf());
    Rect row{};
    ASSERT_TRUE(LayoutCheck::ScreenRect(neon->m_ErasorSizeList.Get(), row));
    EXPECT_GT(row.width, row.height) << "a row under the board";
    // Below 300 on a screen 1536 high: y counts upwards, so the row lies near the bottom edge.
    EXPECT_LT(row.y, 300);
}

}  // namespace
}  // namespace kivvo
