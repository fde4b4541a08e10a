// Shared game state: the persisted switches, the tablet test, the shuffle.
#include <algorithm>
#include <numeric>
#include <vector>

#include "core/Extension.h"
#include "core/GameDataContainer.h"
#include "core/GameTypes.h"
#include "core/PreferenceKeys.h"
#include "engine/app/Screen.h"
#include "engine/storage/Preferences.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Checks the game's shared static state and helpers: the sound and music switches, the tablet
// test, the shuffle and the name and default tables. The switches live in a static container
// backed by stored preferences, so the fixture resets the container before each of its tests. Init
// has to run before the switches show their stored or default values.
class GameStateTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameDataContainer::ResetForTests();
    }
};

TEST_F(GameStateTest, SwitchesReadZeroBeforeInitAndOneOnAFreshInstall) {
    EXPECT_EQ(GameDataContainer::SoundOnOff(), 0);
    EXPECT_EQ(GameDataContainer::MusicOnOff(), 0);
    GameDataContainer::Init();
    EXPECT_EQ(GameDataContainer::SoundOnOff(), 1);
    EXPECT_EQ(GameDataContainer::MusicOnOff(), 1);
}

TEST_F(GameStateTest, ASwitchWrittenSurvivesARestart) {
    GameDataContainer::Init();
    GameDataContainer::SetSoundOnOff(0);
    Preferences::Load();  // restart: only what was flushed is there
    // Without this reset the value still held in memory would answer, and the test would prove
    // nothing about storage.
    GameDataContainer::ResetForTests();
    GameDataContainer::Init();
    EXPECT_EQ(GameDataContainer::SoundOnOff(), 0);
    EXPECT_EQ(GameDataContainer::MusicOnOff(), 1);
}

TEST_F(GameStateTest, TabletIsDecidedByTheAspectRatio) {
    // The longer side is divided by the shorter, so orientation does not matter. 2048 by 1536
    // gives 1.33, a tablet; 1600 by 1000 gives exactly 1.6 and is not, while 1599 by 1000 falls
    // just below and is. A square and a zero size count as no tablet.
    struct Case {
        int w, h;
        bool tablet;
    } cases[] = {{1920, 1080, false}, {2048, 1536, true}, {1536, 2048, true}, {1600, 1000, false},
                 {1000, 1600, false}, {1599, 1000, true}, {4, 4, false},      {0, 0, false}};
    for (auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        EXPECT_EQ(Extension::IsTablet(c.w, c.h), c.tablet) << c.w << "x" << c.h;
        if (c.w > 0) EXPECT_EQ(Extension::IsTablet(), c.tablet) << "current screen " << c.w << "x" << c.h;
    }
}

TEST_F(GameStateTest, ShuffleLeavesNoElementInPlace) {
    std::vector<int> empty;
    Extension::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{7};
    Extension::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    // The shuffle is random, so it is repeated. With two elements the only order that moves both
    // is the swap.
    for (int round = 0; round < 50; ++round) {
        std::vector<int> two{1, 2};
        Extension::Shuffle(two);
        EXPECT_EQ(two, (std::vector<int>{2, 1}));
        std::vector<int> many(9);
        std::iota(many.begin(), many.end(), 0);
        Extension::Shuffle(many);
        for (int i = 0; i < 9; ++i) EXPECT_NE(many[i], i) << "element " << i << " kept its place";
        // Sorting a copy shows that no value was lost or doubled; moving each element alone would
        // not prove that.
        std::vector<int> sorted = many;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 9; ++i) EXPECT_EQ(sorted[i], i);
    }
}

TEST(GameTypesTest, NamesAreTheKeys) {
    EXPECT_EQ(ToString(SceneName::NormalColorDrawing), "NormalColorDrawing");
    EXPECT_EQ(ToString(BrushType::Crayon), "Crayon");
    EXPECT_EQ(SceneNameFromString("ParentsArtGallery"), SceneName::ParentsArtGallery);
    // An unknown name gives an empty optional, not some default scene.
    EXPECT_FALSE(SceneNameFromString("Nowhere").has_value());
    EXPECT_TRUE(IsDrawingScene(SceneName::ColoringImage));
    EXPECT_FALSE(IsDrawingScene(SceneName::MainMenuScene));
    // Defaults depend on the key: counters, flags and volumes do not share one starting value.
    EXPECT_EQ(PreferenceKeys::DefaultOf("ScreenshotCount"), 1);
    EXPECT_EQ(PreferenceKeys::DefaultOf("DontShowRateUsAgain"), 0);
    EXPECT_FLOAT_EQ(PreferenceKeys::DefaultOf("SFXVolume"), 1.0f);
}

}  // namespace
}  // namespace kivvo
