// Configuration sections: one per file under <assets>/config, an override file
// merged key by key, damaged files logged and left out.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/Config.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Runs the configuration loader on a small assets folder made anew for each test: two good
// sections, a damaged one and a file that is no section. The tests load it alone, then with an
// override file given by path or through the environment, and read values back by dotted path. The
// last one follows extreme numbers through the clamping into the HTTP client's settings. Config
// and the environment belong to the whole process, so TearDown clears both before the next test.
class ConfigTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        assets = test::MakeTempDir("kivvo-config-");
        Paths::InitAssetsFolder(assets.string());
        WriteFileAtomic(assets / "config" / "ads.json", std::string(R"({"publisherId": "p-1", "size": 3, "deep": {"a": 1, "b": 2}})"));
        WriteFileAtomic(assets / "config" / "network.json", std::string(R"({"probeUrl": "https://probe.example/"})"));
        WriteFileAtomic(assets / "config" / "broken.json", std::string("{ nope"));
        WriteFileAtomic(assets / "config" / "notes.txt", std::string("not a section"));
    }
    void TearDown() override {
        unsetenv("KIVVO_CONFIG");
        Config::Reset();
        // With an error code, remove_all reports a failed removal without throwing, so the rest of
        // the teardown still runs.
        std::error_code ec;
        fs::remove_all(assets, ec);
        EngineTest::TearDown();
    }
    fs::path assets;
};

TEST_F(ConfigTest, SectionsComeFromTheirFilesAndDamagedOnesAreLeftOut) {
    LogCapture log;
    Config::Load();
    EXPECT_EQ(Config::GetString("ads.publisherId"), "p-1");
    EXPECT_EQ(Config::GetNumber("ads.size"), 3);
    EXPECT_EQ(Config::GetNumber("ads.deep.b"), 2);
    EXPECT_EQ(Config::GetString("network.probeUrl"), "https://probe.example/");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json is not a JSON object"));
    // The damaged section is absent as a whole, and the good ones beside it still load.
    EXPECT_TRUE(Config::Get("broken").is_null());
    EXPECT_TRUE(Config::Get("notes").is_null());
    // Missing keys and keys of another type give the default.
    EXPECT_EQ(Config::GetString("ads.size", "d"), "d");
    EXPECT_EQ(Config::GetString("ads.missing", "d"), "d");
    // The string "p-1" is not turned into a number, so the default 7 comes back.
    EXPECT_EQ(Config::GetNumber("ads.publisherId", 7), 7);
    EXPECT_TRUE(Config::GetBool("nothing.here", true));
}

TEST_F(ConfigTest, AnOverrideChangesOnlyWhatItNames) {
    // Lies beside the config folder, not in it, so it is not picked up as a section of its own.
    fs::path file = assets / "override.json";
    WriteFileAtomic(file, std::string(R"({"ads": {"publisherId": "p-2", "deep": {"b": 20}}, "links": {"about": "https://a.example/"}})"));
    Config::Load(file);
    EXPECT_EQ(Config::GetString("ads.publisherId"), "p-2");
    EXPECT_EQ(Config::GetNumber("ads.size"), 3) << "kept from the packaged file";
    // The merge goes into nested objects: the override's "deep" names only b, so a keeps its
    // packaged 1.
    EXPECT_EQ(Config::GetNumber("ads.deep.a"), 1);
    EXPECT_EQ(Config::GetNumber("ads.deep.b"), 20);
    EXPECT_EQ(Config::GetString("links.about"), "https://a.example/") << "a new section";

    // The environment names the file when the command line does not.
    setenv("KIVVO_CONFIG", file.c_str(), 1);
    // Drops the loaded values, so the next read has to load again and finds the file through
    // KIVVO_CONFIG.
    Config::Reset();
    EXPECT_EQ(Config::GetString("ads.publisherId"), "p-2") << "loaded on first use";

    LogCapture log;
    WriteFileAtomic(file, std::string("[1, 2"));
    Config::Load(file);
    // The earlier load gave p-2, so p-1 shows that Load starts again from the packaged files and
    // does not merge onto old values.
    EXPECT_EQ(Config::GetString("ads.publisherId"), "p-1") << "a damaged override changes nothing";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "override.json is not a JSON object"));
}

TEST_F(ConfigTest, NumbersAreClampedBeforeTheyBecomeIntegers) {
    fs::path file = assets / "override.json";
    // 1e20 and -1e30 lie outside the range of int64_t, and converting them before clamping would
    // be undefined behaviour.
    WriteFileAtomic(file, std::string(R"({"network": {"maxRequestsAtOnce": 1e20, "connectTimeoutSeconds": 1e300,
        "timeoutSeconds": -5, "maxResponseBytes": -1e30}, "ads": {"size": 2.9, "deep": 7}})"));
    LogCapture log;
    Config::Load(file);
    struct Case {
        const char* path;
        int64_t lo, hi, want;
    };
    // Finite numbers go to the nearest bound, so 1e20 becomes 16 and -1e30 becomes 1024. 2.9 loses
    // its fraction and gives 2, not 3.
    for (const Case& c : std::vector<Case>{{"network.maxRequestsAtOnce", 1, 16, 16},
                                          {"network.maxResponseBytes", 1024, 1 << 26, 1024},
                                          {"ads.size", 0, 10, 2},
                                          {"ads.publisherId", 0, 10, 5},  // not a number: the default
                                          {"ads.missing", 0, 10, 5}})
        EXPECT_EQ(Config::GetInt(c.path, 5, c.lo, c.hi), c.want) << c.path;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "network.maxRequestsAtOnce = 1e+20 is outside 1..16"));
    // The arguments are value, default, low and high. NaN has no nearest bound, so the default 3
    // is taken.
    EXPECT_EQ(Config::Clamp(std::nan(""), 3, 0, 10), 3);
    // Minus infinity does not go to the low bound 0: it is replaced by the default 30, which is
    // then held to 10.
    EXPECT_EQ(Config::Clamp(-INFINITY, 30, 0, 10), 10) << "an infinity is no number: the default, clamped";

    // What the HTTP client runs with.
    const net::HttpSettings s = net::HttpSettings::FromConfig();
    EXPECT_EQ(s.maxRequestsAtOnce, 16);
    // The timeouts are clamped as fractions of a second, not integers: 1e300 comes down to 3600
    // and -5 comes up to 0.001.
    EXPECT_EQ(s.connectTimeoutSeconds, 3600);
    EXPECT_EQ(s.timeoutSeconds, 0.001);
    EXPECT_EQ(s.maxResponseBytes, 1024u);
    // Settings filled in by code meet the same limits without passing through Config: NaN gives 5,
    // 1e20 gives 3600 and -3 requests become 1.
    net::HttpSettings wild;
    wild.connectTimeoutSeconds = std::nan("");
    wild.timeoutSeconds = 1e20;
    wild.maxRequestsAtOnce = -3;
    const net::HttpSettings held = net::HttpSettings::Clamped(wild);
    EXPECT_EQ(held.connectTimeoutSeconds, 5);
    EXPECT_EQ(held.timeoutSeconds, 3600);
    EXPECT_EQ(held.maxRequestsAtOnce, 1);
}

}  // namespace
}  // namespace kivvo
