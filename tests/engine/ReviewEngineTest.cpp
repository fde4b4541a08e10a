// The engine core under misuse and bad data: a scene replaced inside a frame,
// routines and producers that throw, text that is not UTF-8, a damaged file
// that cannot be renamed.
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Preferences.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

class ReviewEngineTest : public test::EngineTest {};

// Calls LoadSceneNow from its Update, which would delete every component of
// the running scene while the update phase still walks them.
class SceneSwitcher : public Component {
public:
    std::optional<bool> result;
    void Update() override {
        if (!result) result = World::LoadSceneNow("Other");
    }
};

class UpdateCounter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// LoadSceneNow inside a frame phase deletes the components the phase is still
// walking (and the routine or component that asked): a use after free, seen
// by the sanitizer build. It must be refused with an error line while a frame
// runs (App::CurrentPhase() != -1), leaving the scene to the end of the frame.
TEST_F(ReviewEngineTest, LoadSceneNowInsideAFramePhaseIsRefused) {
    World::RegisterScene("Other", [](Scene&) { SceneObject::Create("in-other"); });
    auto* switcher = SceneObject::Create("switcher")->AddComponent<SceneSwitcher>();
    auto* counter = SceneObject::Create("counter")->AddComponent<UpdateCounter>();
    LogCapture log;
    Step();
    ASSERT_TRUE(switcher->result.has_value());
    EXPECT_FALSE(*switcher->result);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Other"));
    EXPECT_EQ(counter->updates, 1) << "the rest of the scene runs its frame";
    EXPECT_EQ(World::Find("in-other"), nullptr);
}

Routine ThrowsAfterAFrame(int& before, int& after) {
    ++before;
    co_await NextFrame{};
    throw std::runtime_error("boom");
    ++after;
}

Routine OuterOfAThrowingRoutine(int& before, int& after, int& outerAfter) {
    co_await ThrowsAfterAFrame(before, after);
    ++outerAfter;  // must not run: the whole routine ends with its inner one
}

// A routine that throws calls std::terminate (Routine.cpp, unhandled_exception):
// one bad routine takes the game down. It must log the error and end the
// whole routine (its outer routines included), the game going on.
// Before the fix this test aborts the test program.
TEST_F(ReviewEngineTest, AThrowingRoutineEndsWithALogLineNotACrash) {
    auto* owner = SceneObject::Create("owner")->AddComponent<UpdateCounter>();
    int before = 0, after = 0, outerAfter = 0;
    LogCapture log;
    RoutineHandle h = owner->StartRoutine(OuterOfAThrowingRoutine(before, after, outerAfter));
    Step(3);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(outerAfter, 0);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(owner->updates, 3) << "the game goes on";
}

// Preferences::Save dumps the values with nlohmann's strict UTF-8 check, so a
// string (or key) that is not UTF-8 throws json::type_error out of Save and
// SetString's caller. Save must write it (dump with error_handler_t::replace)
// and answer true.
TEST_F(ReviewEngineTest, PreferencesSaveNeverThrowsOnBadText) {
    Preferences::SetString("name", std::string("star\xff"));
    Preferences::SetInt("count", 3);
    bool saved = false;
    EXPECT_NO_THROW(saved = Preferences::Save());
    EXPECT_TRUE(saved);
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("count"), 3) << "the other values are not lost";
    EXPECT_TRUE(Preferences::HasKey("name"));
}

// FileWriter::Run catches only std::exception from a producer; anything else
// leaves the worker thread and calls std::terminate. It must be caught too
// (catch (...)), logged, and the write reported as failed.
// Before the fix this test aborts the test program.
TEST_F(ReviewEngineTest, AProducerThrowingAnythingFailsItsWriteOnly) {
    FileWriter writer;
    std::vector<bool> results;
    LogCapture log;
    writer.Write(DataDir() / "a.bin", FileWriter::Producer([]() -> std::optional<FileWriter::Bytes> { throw 7; }),
                 [&](bool ok) { results.push_back(ok); });
    writer.Write(DataDir() / "b.bin", FileWriter::Bytes{1, 2}, [&](bool ok) { results.push_back(ok); });
    writer.Drain();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a.bin"));
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

// A damaged preferences file whose name leaves no room for the ".damaged-N"
// suffix is still kept (copied under a short name), and the log says where.
TEST_F(ReviewEngineTest, ADamagedFileIsKeptEvenWhenItCannotBeRenamed) {
    const std::filesystem::path file = DataDir() / (std::string(245, 'p') + ".json");
    {
        std::ofstream out(file);
        out << "{damaged";
    }
    LogCapture log;
    Preferences::Load(file);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "was kept as"));
    std::string kept;
    EXPECT_TRUE(ReadFile(DataDir() / "preferences.damaged-1", kept));
    EXPECT_EQ(kept, "{damaged");
    Preferences::Load();
}

}  // namespace
}  // namespace kivvo
