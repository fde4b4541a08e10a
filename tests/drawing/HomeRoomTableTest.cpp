// The home room's table of live elements: fields of the wrong type leave an
// element out with a log line; the room is still built.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/scenes/ShellScenes.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/storage/Paths.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

class HomeRoomTableTest : public test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        Paths::InitAssetsFolder(KIVVO_SOURCE_ASSETS_DIR);
    }
};

TEST_F(HomeRoomTableTest, FieldsOfTheWrongTypeLeaveTheirElementOut) {
    // The shipped assets, but for a damaged room table.
    const fs::path assets = DataDir() / "assets", real = KIVVO_SOURCE_ASSETS_DIR;
    fs::create_directories(assets);
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "skeletons") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    fs::create_directory(assets / "skeletons");
    for (const auto& e : fs::directory_iterator(real / "skeletons"))
        if (e.path().filename() != "live_elements.json") fs::create_symlink(e.path(), assets / "skeletons" / e.path().filename());
    std::ofstream(assets / "skeletons" / "live_elements.json")
        << R"({"roomSize": [2048, "wide"], "m_LiveElements": [{"m_ElementType": 3, "skeleton": "skeletons/door.json",)"
           R"("roomPosition": [100, 100]}, {"m_ElementType": "Door", "skeleton": ["x"], "roomPosition": [1, 1]}]})";
    Paths::InitAssetsFolder(assets.string());
    World::RegisterScene("MainMenuScene", BuildMainMenuScene);
    LogCapture log;
    ASSERT_NO_THROW(World::LoadSceneNow("MainMenuScene"));
    Step(2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is incomplete; skipped"), 2u);
}

}  // namespace
}  // namespace kivvo
