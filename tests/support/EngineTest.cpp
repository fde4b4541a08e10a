// Engine test fixture.
#include "tests/support/EngineTest.h"

#include <cmath>
#include <cstdlib>

#include "engine/app/App.h"
#include "engine/app/IdlePace.h"
#include "engine/app/Random.h"
#include "engine/app/Screen.h"
#include "engine/app/Time.h"
#include "engine/input/InputRouter.h"
#include "engine/object/Scene.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"

namespace kivvo::test {

std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer; a
    // path's c_str() would not do.
    char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

void EngineTest::SetUp() {
    World::Reset();
    InputRouter::Reset();
    App::ResetQuit();
    App::SetDrawOnRequest(false);
    IdlePace::Reset();
    Time::UseSteppedClock(1.0f / 60.0f);
    Time::Reset();
    Random::Seed(12345);
    Screen::Reset();
    m_DataDir = MakeTempDir();
    Paths::InitDataFolder(m_DataDir.string());
    Paths::InitAssetsFolder(KIVVO_SOURCE_ASSETS_DIR);
    Preferences::Load();
}

void EngineTest::TearDown() {
    // Drained twice: here for writes the test queued, and again after the resets for any queued
    // while the world is torn down, so none is pending when the folder is deleted.
    FileWriter::Shared().Drain();
    World::Reset();
    InputRouter::Reset();
    IdlePace::Reset();
    FileWriter::Shared().Drain();
    // With an error code remove_all does not throw on a filesystem error, and the result is
    // ignored.
    std::error_code ec;
    std::filesystem::remove_all(m_DataDir, ec);
}

void EngineTest::Step(int frames) { App::RunFrames(frames); }

void EngineTest::StepSeconds(float seconds) {
    // Rounds up to whole frames: at 1/60 s, 0.02 s is 1.2 frames and runs 2. The small slack stops
    // a float quotient just above 90 from becoming 91.
    int frames = static_cast<int>(std::ceil(seconds / Time::deltaTime() - 1e-4f));
    App::RunFrames(frames > 0 ? frames : 1);
}

}  // namespace kivvo::test
