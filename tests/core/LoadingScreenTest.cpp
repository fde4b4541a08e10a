// The splash and the loading screen: hand-over to the loading screen, the
// bar's timeline, the home screen request, and the page index files on a
// first run, a second run and with damaged or empty files.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/scenes/ShellScenes.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/LoadingScreen.h"
#include "core/PageIndexFile.h"
#include "core/SceneLoadManager.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/storage/FileOperations.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Runs the splash and the loading screen against real files in the test's data folder and checks
// when the bar, the page indexes and the home request happen. The fixture registers both real
// scenes and an empty home scene, and Open loads the loading screen and runs its first frame.
// Index files must be written before Open, because existing ones are read in that frame. Loaded
// pages end up in the static GameDataContainer, which is reset before and after each test.
constexpr const char* kTwoPages =
    R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"BlankPages/0/BlankPage1","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}},)"
    R"({"ID":2,"userSavePersistentPath":"BlankPages/0/BlankPage2","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})";

// Reads the disk afresh on each call, so a test can poll a file from frame to frame.
std::string Slurp(const fs::path& p) {
    std::string text;
    ReadFile(p, text);
    return text;
}

class LoadingScreenTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        SceneLoadManager::CreateDefault();
        Loading::CreateDefault();
        World::RegisterScene(std::string(SPLASH_SCENE), BuildSplash);
        World::RegisterScene(std::string(LOADING_SCENE), BuildLoadingScene);
        // An empty home scene is enough: only the request for it and the change of scene matter
        // here.
        World::RegisterScene(std::string(MAIN_MENU_SCENE), [](Scene&) {});
        blank = DataDir() / "JSON" / "BlankPageDatas.json";
        neon = DataDir() / "JSON" / "NeonPageDatas.json";
    }
    void TearDown() override {
        GameDataContainer::ResetForTests();
        EngineTest::TearDown();
    }
    // Loads the loading screen and runs its first frame (its Start).
    LoadingScreen* Open() {
        EXPECT_TRUE(World::LoadSceneNow(std::string(LOADING_SCENE)));
        Step(1);
        auto* screen = World::FindObjectOfType<LoadingScreen>();
        // An EXPECT does not stop the helper, so null can be returned and a caller that uses the
        // pointer has to check it.
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    static void Write(const fs::path& p, const std::string& text) {
        // The JSON and page folders need not exist yet, and opening a stream does not create them.
        fs::create_directories(p.parent_path());
        // Binary mode keeps the bytes as given on each platform, so the later comparisons are
        // exact.
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path blank, neon;
};

TEST_F(LoadingScreenTest, TheSplashHandsOverToTheLoadingScreenAfterHalfASecond) {
    ASSERT_TRUE(World::LoadSceneNow(std::string(SPLASH_SCENE)));
    Step(1);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    // With the first frame this makes about 0.467 s, just short of the half second; the next 0.1 s
    // goes past it.
    StepSeconds(0.45f);
    EXPECT_EQ(World::ActiveScene().name(), SPLASH_SCENE);
    StepSeconds(0.1f);
    EXPECT_EQ(World::ActiveScene().name(), LOADING_SCENE);
    EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::None) << "the splash does not go through the scene loader";
}

TEST_F(LoadingScreenTest, FirstRunFillsTheBarInOneSecondWritesBothIndexesAndAsksForHomeAfter2_5s) {
    LoadingScreen* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The bar is destroyed when the home scene takes over during the loop. The handle turns empty
    // then, where a plain pointer would dangle.
    Handle<RectTransform> barHandle = screen->m_LoadingImage;
    ASSERT_TRUE(barHandle);
    const float height = barHandle->size().y;
    EXPECT_EQ(GameDataContainer::SoundOnOff(), 1) << "the switches are read at start";
    EXPECT_EQ(Slurp(blank), "") << "a missing index is created empty at once";

    // k frames after the one that ran Start, t is k / 60 s (the bar's value for
    // the next frame is set at the end of this one).
    int fullAt = -1, homeAt = -1, writtenAt = -1;
    // 200 frames are 3.3 s, enough to pass the home request at 2.5 s, which is frame 150.
    for (int k = 1; k <= 200; ++k) {
        Step(1);
        RectTransform* bar = barHandle.Get();
        if (!bar) break;  // the home screen has replaced the loading screen
        if (fullAt < 0 && bar->size().x >= LoadingScreen::MAX_LOADING_WIDTH) fullAt = k;
        if (writtenAt < 0 && Slurp(blank) == PageIndexFile::EMPTY_JSON_TEXT_DATA) writtenAt = k;
        if (homeAt < 0 && GameDataContainer::CurrentScene == SceneName::MainMenuScene) homeAt = k;
        // At frame 30 t is 0.5, so the width should be about 517.5. The tolerance of 34.5 is two
        // frames of growth.
        if (k == 30) EXPECT_NEAR(bar->size().x, 1035 * 0.5f, 2 * 1035 / 60.0f) << "the factor is the time itself";
        EXPECT_FLOAT_EQ(bar->size().y, height) << "the height is kept";
    }
    // The bar is set one frame ahead, so the full width can already be seen at frame 59.
    EXPECT_TRUE(fullAt == 59 || fullAt == 60) << "full after 1 s, not at frame " << fullAt;
    EXPECT_NEAR(writtenAt, 30, 1) << "first text 0.5 s after the file is made";
    EXPECT_TRUE(homeAt == 150 || homeAt == 151) << "home requested just after 2.5 s, not at frame " << homeAt;
    EXPECT_EQ(Slurp(neon), PageIndexFile::EMPTY_JSON_TEXT_DATA);
    ASSERT_TRUE(GameDataContainer::BlankPageRootData);
    ASSERT_TRUE(GameDataContainer::NeonPageRootData);
    // A fresh index gives a root with an empty list, which is different from a root that is not
    // set at all.
    EXPECT_TRUE(GameDataContainer::BlankPageRootData->BlankPageDatas.empty());
    EXPECT_TRUE(GameDataContainer::NeonPageRootData->BlankPageDatas.empty());
}

TEST_F(LoadingScreenTest, SecondRunLoadsAtOnceAndRewritesNeither) {
    Write(blank, kTwoPages);
    Write(neon, PageIndexFile::EMPTY_JSON_TEXT_DATA.data());
    // An hour-old time makes a rewrite visible even if the same bytes were written again.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(blank, old);
    fs::last_write_time(neon, old);

    Open();
    ASSERT_TRUE(GameDataContainer::BlankPageRootData) << "existing files are read in the first frame";
    ASSERT_EQ(GameDataContainer::BlankPageRootData->BlankPageDatas.size(), 2u);
    EXPECT_EQ(GameDataContainer::BlankPageRootData->BlankPageDatas[1]->ID, 2);
    ASSERT_TRUE(GameDataContainer::NeonPageRootData);
    // Runs past both the delayed first write at 0.5 s and the home request at 2.5 s, so a late
    // rewrite would be caught.
    StepSeconds(3);
    EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::MainMenuScene);
    EXPECT_EQ(Slurp(blank), kTwoPages);
    EXPECT_EQ(fs::last_write_time(blank), old);
    EXPECT_EQ(fs::last_write_time(neon), old);
}

TEST_F(LoadingScreenTest, ADamagedIndexIsRebuiltFromPageFilesAndAnEmptyOneStaysUnset) {
    // Cut off in the middle of a key, as after an interrupted write, so it cannot be parsed.
    Write(blank, "{\"BlankPageDatas\":[{\"ID\":1,\"userSave");
    // Pages 1 and 4 leave a gap on purpose. The rebuild has to take the numbers from the file
    // names, and the icon files must not count as pages: four files give two entries.
    for (const char* f : {"BlankPage1.png", "BlankPage1.icon.png", "BlankPage4.png", "BlankPage4.icon.png"})
        Write(DataDir() / "BlankPages" / "0" / f, "x");
    Write(neon, "");

    Open();
    ASSERT_TRUE(GameDataContainer::BlankPageRootData) << "a later save must not drop the older pages";
    ASSERT_EQ(GameDataContainer::BlankPageRootData->BlankPageDatas.size(), 2u);
    EXPECT_EQ(GameDataContainer::BlankPageRootData->BlankPageDatas[1]->userSavePersistentPath,
              "BlankPages/0/BlankPage4");
    // The unreadable text is kept beside the index under a new name before the rebuilt one
    // replaces it.
    EXPECT_EQ(Slurp(fs::path(blank.string() + ".damaged")), "{\"BlankPageDatas\":[{\"ID\":1,\"userSave");
    // The rebuilt index is already on disk after the first frame and matches what is held in
    // memory.
    EXPECT_EQ(Slurp(blank), PageIndexJson::Write(*GameDataContainer::BlankPageRootData));
    EXPECT_FALSE(GameDataContainer::NeonPageRootData) << "an empty index is treated as no pages";
    StepSeconds(3);
    // The delayed first write is for a file that was missing; one that exists but is empty does
    // not get it, and home is still requested.
    EXPECT_EQ(Slurp(neon), "") << "an empty file is left as it is";
    EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::MainMenuScene);
}

}  // namespace
}  // namespace kivvo
