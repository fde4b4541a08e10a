// The palette file: colours by name, entries of the wrong shape left out.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "drawing/common/DrawingControls.h"
#include "engine/log/Log.h"
#include "engine/storage/Paths.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Loads a palette file with deliberately misshapen entries from a temporary assets folder,
// checking which colours survive and what is logged.
class PaletteFileTest : public test::EngineTest {
protected:
    // The assets folder is process-wide, so it is pointed back at the source assets for the tests
    // that follow.
    void TearDown() override {
        Paths::InitAssetsFolder(KIVVO_SOURCE_ASSETS_DIR);
        EngineTest::TearDown();
    }
};

TEST_F(PaletteFileTest, WrongTypesGiveDefaultsOrAreLeftOutNeverAnEnd) {
    std::filesystem::create_directories(DataDir() / "ui");
    // Of four entries two survive: the numeric name falls back to a default, "Sky" is dropped for
    // its text blue channel, 7 is no object, and "Leaf" is valid.
    std::ofstream(DataDir() / "ui" / "palette.json")
        << R"({"m_Colors": [{"Name": 5, "Color": [1, 0, 0, 1]}, {"Name": "Sky", "Color": [0, 0, "1", 1]},
                           7, {"Name": "Leaf", "Color": [0, 1, 0, 1]}], "m_NeonColors": {"Name": "x"}})";
    Paths::InitAssetsFolder(DataDir().string());
    std::vector<PaletteColor> colours;
    ASSERT_NO_THROW(colours = LoadPalette("m_Colors"));
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].Name, "Colour") << "a name that is not text gives the default name";
    EXPECT_EQ(colours[1].Name, "Leaf");
    LogCapture log;
    EXPECT_TRUE(LoadPalette("m_NeonColors").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m_NeonColors"));
}

}  // namespace
}  // namespace kivvo
