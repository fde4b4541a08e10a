// The desktop analytics SDK: one JSON object per line, game-time stamps,
// nothing personal, bounded by rotation.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/platform/AnalyticsSdk.h"
#include "services/AnalyticsManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;
using analytics::JsonLinesAnalyticsSdk;
using analytics::MAX_FIELD_LENGTH;

// Runs the JSON-lines event writer in the test's own data folder and reads its files back. Some
// tests go through AnalyticsManager with the engine clock stepped, others build
// JsonLinesAnalyticsSdk directly. Initialising writes a line of its own, so in a fresh file index
// 0 is that event and the test's events start at index 1. ReadLines fails the test on a line that
// does not parse but still keeps the entry, so that line counts stay true.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // The last argument turns parse exceptions off: a bad line comes back as a discarded
        // value, and the check below can print its text.
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not one JSON object: " << line;
        out.push_back(j);
    }
    return out;
}

class AnalyticsSdkTest : public test::EngineTest {
protected:
    fs::path Folder() const { return DataDir() / "analytics"; }
};

TEST_F(AnalyticsSdkTest, WritesOneObjectPerEventWithGameTime) {
    {
        AnalyticsManager* m = AnalyticsManager::CreateDefault(true);
        // 30 steps make 0.5 s on the game clock, so the first event is stamped 30/60 = 0.5 and the
        // next, after 60 steps in all, 1.0. The manager is created before any step, which gives
        // its own line the time 0.0.
        Step(30);
        m->TriggerProgressEvent(ProgressionStatus::Start, "NormalColorDrawing-started");
        Step(30);
        m->TriggerAdsEvent(AdAction::Show, AdType::Banner, "KidsAdNetwork", "");
        // A raw newline in the output would split this record over two lines and break both the
        // parsing and the count of 4. It has to be written escaped and come back unchanged.
        m->TriggerErrorEvent(ErrorSeverity::Error, "line\nbreak \"quoted\"");
        World::Reset();  // the manager lets go of the file
    }
    auto lines = ReadLines(Folder() / "events.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "initialize");
    EXPECT_EQ(lines[0]["time"], 0.0);
    EXPECT_EQ(lines[1]["kind"], "progression");
    EXPECT_NEAR(lines[1]["time"].get<double>(), 0.5, 1e-6) << "seconds since start-up on the game clock";
    EXPECT_EQ(lines[1]["fields"]["progression01"], "NormalColorDrawing-started");
    EXPECT_EQ(lines[1]["fields"]["status"], "Start");
    EXPECT_NEAR(lines[2]["time"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(lines[2]["fields"]["type"], "Banner");
    EXPECT_EQ(lines[3]["fields"]["message"], "line\nbreak \"quoted\"");

    // Nothing but kind, time and the event's own fields: no device, user or place.
    const std::set<std::string> allowedFields = {"build",  "status",   "progression01", "progression02",
                                                 "progression03", "score", "eventId", "value", "action", "type",
                                                 "sdkName", "placement", "noAdReason", "duration", "flowType",
                                                 "currency", "amount", "itemType", "itemId", "severity", "message"};
    for (const auto& line : lines) {
        std::set<std::string> keys;
        for (auto it = line.begin(); it != line.end(); ++it) keys.insert(it.key());
        // The sets must be equal, so a missing top-level key fails as well as an extra one. The
        // field check below only looks for extras, because the kinds of event carry different
        // fields.
        EXPECT_EQ(keys, (std::set<std::string>{"kind", "time", "fields"})) << line.dump();
        for (auto it = line["fields"].begin(); it != line["fields"].end(); ++it)
            EXPECT_TRUE(allowedFields.count(it.key())) << "unexpected field " << it.key();
    }
}

TEST_F(AnalyticsSdkTest, AppendsToTheFileOfAnEarlierRun) {
    // The writer is destroyed at the end of each pass, so the second one meets a finished file.
    // The lines run initialize, run0, initialize, run1, which puts the design events at indexes 1
    // and 3.
    for (int run = 0; run < 2; ++run) {
        JsonLinesAnalyticsSdk sdk(Folder());
        sdk.Initialize();
        sdk.AddDesignEvent("run" + std::to_string(run));
    }
    auto lines = ReadLines(Folder() / "events.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]["fields"]["eventId"], "run0");
    EXPECT_EQ(lines[3]["fields"]["eventId"], "run1");
}

TEST_F(AnalyticsSdkTest, RotatesAtOneMebibyteAndKeepsOneOlderFile) {
    EXPECT_EQ(JsonLinesAnalyticsSdk::DEFAULT_MAX_BYTES, 1024u * 1024u);
    JsonLinesAnalyticsSdk sdk(Folder());
    sdk.Initialize();
    // 200 characters stay under MAX_FIELD_LENGTH, so the name is not cut and the line keeps its
    // size. The loop index goes in as the score and numbers the events.
    const std::string name(200, 'x');
    // About 260 bytes a line: 10000 lines are about 2.5 MiB, two rotations.
    for (int i = 0; i < 10000; ++i) sdk.AddProgressionEvent(analytics::ProgressionStatus::Start, name, {}, {}, i);

    const fs::path current = sdk.FilePath(), older = sdk.RotatedFilePath();
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(current), 1024u * 1024u);
    EXPECT_LE(fs::file_size(older), 1024u * 1024u);
    // A line is about 260 bytes, so a file that had no room for one more must end within 300 bytes
    // of the limit.
    EXPECT_GT(fs::file_size(older), 1024u * 1024u - 300) << "rotated only when the next line would not fit";
    // Two rotations still leave two files: the second one replaces the older file, and the
    // earliest events go with it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2);

    auto olderLines = ReadLines(older);
    auto currentLines = ReadLines(current);
    ASSERT_FALSE(olderLines.empty());
    ASSERT_FALSE(currentLines.empty());
    EXPECT_EQ(currentLines.back()["fields"]["score"], 9999) << "the newest event is in the current file";
    EXPECT_EQ(olderLines.back()["fields"]["score"].get<int>() + 1, currentLines.front()["fields"]["score"].get<int>())
        << "no event is lost at the rotation";
}

TEST_F(AnalyticsSdkTest, SmallBoundRotatesTheSameWay) {
    JsonLinesAnalyticsSdk sdk(Folder(), 400);
    sdk.Initialize();
    for (int i = 0; i < 20; ++i) sdk.AddDesignEvent("e" + std::to_string(i));
    EXPECT_LE(fs::file_size(sdk.FilePath()), 400u);
    // file_size throws for a missing file, so this line also requires that a rotation took place.
    EXPECT_LE(fs::file_size(sdk.RotatedFilePath()), 400u);
    EXPECT_EQ(ReadLines(sdk.FilePath()).back()["fields"]["eventId"], "e19");
}

TEST_F(AnalyticsSdkTest, EventsBeforeInitialiseAreDropped) {
    LogCapture log;
    JsonLinesAnalyticsSdk sdk(Folder());
    sdk.AddDesignEvent("early");
    sdk.AddDesignEvent("early too");
    // Two events were dropped, yet only one warning may appear.
    EXPECT_EQ(log.Count(LogLevel::Warning, "not initialised"), 1u) << "said once";
    EXPECT_FALSE(fs::exists(sdk.FilePath()));
}

TEST_F(AnalyticsSdkTest, BadTextIsCutOrReplacedNeverThrown) {
    JsonLinesAnalyticsSdk sdk(Folder());
    sdk.Initialize();
    LogCapture log;
    sdk.AddErrorEvent(analytics::ErrorSeverity::Critical, std::string(5000, 'm'));
    // The bytes 0xff and 0xfe cannot occur in UTF-8, and the JSON library throws on them by
    // default when it writes a string.
    sdk.AddDesignEvent("bad \xff\xfe utf-8");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cut to 512"));
    auto lines = ReadLines(sdk.FilePath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["fields"]["message"].get<std::string>().size(), MAX_FIELD_LENGTH);
    // rfind with position 0 is a prefix test. What stands in for the bad bytes is left open.
    EXPECT_EQ(lines[2]["fields"]["eventId"].get<std::string>().rfind("bad ", 0), 0u);
}

TEST_F(AnalyticsSdkTest, UnwritableFolderCostsTheEventsNotTheGame) {
    { std::ofstream(DataDir() / "blocked") << "a file where the folder should be"; }
    LogCapture log;
    JsonLinesAnalyticsSdk sdk(DataDir() / "blocked");
    sdk.Initialize();
    sdk.AddDesignEvent("lost");
    sdk.AddDesignEvent("lost too");
    // Three calls meet the blocked path, Initialize and two events, and together they may log this
    // error once.
    EXPECT_EQ(log.Count(LogLevel::Error, "Analytics folder"), 1u) << "said once, then quiet";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "(Not a directory)")) << "with the reason the folder could not be made";
}

}  // namespace
}  // namespace kivvo
