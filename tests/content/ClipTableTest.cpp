// The shipped clip table: every clip the game asks for by name is there, every
// file decodes, music loops and effects have sensible lengths, and the levels
// leave headroom for music + three effects + a voice line at once.
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/AudioClipName.h"
#include "engine/audio/Audio.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Checks the clip table, the sound files behind it and the contents of the assets folder.
// ReadTable and VoiceEvents load the names; one clip test matches them against each other, the
// other decodes each bound file and gathers peaks for a worst-case mix. The fixture opens audio
// once around both clip tests, while the AssetsFolderTest cases only walk directories and need
// none.
const fs::path kAssets = KIVVO_SOURCE_ASSETS_DIR;

struct Binding {
    std::string name;
    std::string file;
};

// The expectations here record a failure but do not stop the caller, which then gets an empty
// table. Missing fields become empty strings, left for the tests to reject.
std::vector<Binding> ReadTable() {
    std::ifstream in(kAssets / "audio" / "clips.json");
    EXPECT_TRUE(in) << "assets/audio/clips.json is missing";
    auto doc = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << "clips.json is not valid JSON";
    std::vector<Binding> out;
    if (doc.is_discarded() || !doc.contains("m_ClipBindings")) return out;
    for (const auto& b : doc["m_ClipBindings"]) {
        EXPECT_TRUE(b.contains("Discription")) << b.dump();
        out.push_back({b.value("Name", ""), b.value("audioClip", "")});
    }
    return out;
}

// Event names of the mascot's animations: each starts the voice line of that name.
std::vector<std::string> VoiceEvents() {
    std::ifstream in(kAssets / "skeletons" / "voice_events.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // Spaces and carriage returns go first, so files with Windows line endings give the same
        // names and an indented # still marks a comment.
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == ' '; }),
                   line.end());
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

// Largest sample of a decoded clip, as a fraction of full scale.
double Peak(const AudioClip& clip) {
    const auto* samples = reinterpret_cast<const int16_t*>(clip.chunk()->abuf);
    size_t n = clip.chunk()->alen / sizeof(int16_t);
    int peak = 0;
    // Widening to int before abs matters for the lowest sample: -32768 has no positive 16-bit
    // counterpart, but as an int it gives 32768, a peak of exactly 1.0.
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak / 32768.0;
}

class ClipTableTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the clips can be decoded in the mixer's
    // opened format.
    static void SetUpTestSuite() { ASSERT_TRUE(Audio::Open(true)); }
    static void TearDownTestSuite() { Audio::Close(); }
};

TEST_F(ClipTableTest, EveryNameTheGamePlaysIsBoundOnce) {
    auto table = ReadTable();
    std::map<std::string, int> count;
    // Counting instead of collecting into a set keeps duplicates visible; the lookups below then
    // only ask whether a name is present, as a map's count is 0 or 1.
    for (const auto& b : table) ++count[b.name];
    for (const auto& [name, n] : count) EXPECT_EQ(n, 1) << "clip name bound " << n << " times: " << name;

    for (auto name : AudioClipName::All) EXPECT_EQ(count.count(std::string(name)), 1u) << "no clip for " << name;
    auto events = VoiceEvents();
    EXPECT_FALSE(events.empty()) << "assets/skeletons/voice_events.txt lists no voice events";
    for (const auto& e : events) EXPECT_EQ(count.count(e), 1u) << "no voice line for mascot event " << e;

    // The skeletons' own event tables, in case the list above falls behind them.
    for (const auto& file : fs::directory_iterator(kAssets / "skeletons")) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        auto skeleton = nlohmann::json::parse(in, nullptr, false);
        // Files that do not parse or have no events object are passed over, so other JSON may sit
        // in this folder.
        if (skeleton.is_discarded() || !skeleton.contains("events") || !skeleton["events"].is_object()) continue;
        for (const auto& [name, _] : skeleton["events"].items())
            EXPECT_EQ(count.count(name), 1u) << file.path().filename() << " fires event " << name
                                             << ", which has no voice line";
    }
}

TEST_F(ClipTableTest, EveryBindingDecodesAndFitsItsKind) {
    Uint16 format = 0;
    // Peak reads the sample buffer as int16_t, so any other output format would make its numbers
    // meaningless; the test stops before using them.
    Mix_QuerySpec(nullptr, &format, nullptr);
    ASSERT_EQ(format, AUDIO_S16SYS) << "the peak check reads 16-bit samples";

    std::map<std::string, double> loudest;           // kind -> peak
    std::vector<double> effectPeaks;
    for (const auto& b : ReadTable()) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(Paths::IsSafeRelative(b.file)) << b.file;
        ASSERT_TRUE(fs::exists(kAssets / b.file)) << b.file << " does not exist";
        auto clip = AudioClip::Load((kAssets / b.file).string(), b.name);
        ASSERT_NE(clip, nullptr) << b.file << " does not decode";
        // The kind is the name of the folder directly above the file: audio/sfx/pop.wav gives
        // "sfx".
        std::string kind = fs::path(b.file).parent_path().filename().string();
        if (kind == "music") {
            EXPECT_GE(clip->length(), 30.0f);
            EXPECT_LE(clip->length(), 90.0f);
        } else if (kind == "sfx") {
            EXPECT_GT(clip->length(), 0.02f);
            EXPECT_LE(clip->length(), 2.0f) << "effects are short";
            effectPeaks.push_back(Peak(*clip));
        } else {
            EXPECT_EQ(kind, "voice") << b.file << " is in no known folder";
            EXPECT_LE(clip->length(), 4.0f);
        }
        // A kind seen for the first time starts at 0.0, the value operator[] creates.
        loudest[kind] = std::max(loudest[kind], Peak(*clip));
    }
    // The sum below indexes the first three peaks, so fewer must end the test here.
    ASSERT_GE(effectPeaks.size(), 3u);
    // Sorting through reverse iterators puts the loudest effects first.
    std::sort(effectPeaks.rbegin(), effectPeaks.rend());
    // Adds the peaks as if all fell on the same sample. For example, music 0.3, effects 0.2, 0.15
    // and 0.1, and a voice at 0.2 make 0.95, which passes.
    double worst = loudest["music"] + effectPeaks[0] + effectPeaks[1] + effectPeaks[2] + loudest["voice"];
    EXPECT_LT(worst, 1.0) << "music, three effects and a voice line at full volume would clip: music "
                          << loudest["music"] << ", effects " << effectPeaks[0] << ", voice " << loudest["voice"];
}

TEST(AssetsFolderTest, StaysUnderSixtyMegabytes) {
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(kAssets))
        if (e.is_regular_file()) total += e.file_size();
    // The limit is 62,914,560 bytes, and a folder of exactly that size already fails.
    EXPECT_LT(total, 60u * 1024 * 1024) << "assets/ holds " << total << " bytes";
}

TEST(AssetsFolderTest, FontShipsWithItsLicence) {
    std::set<std::string> names;
    // Looks at the fonts folder itself and not below it, so all three files must lie directly
    // there.
    for (const auto& e : fs::directory_iterator(kAssets / "fonts")) names.insert(e.path().filename().string());
    EXPECT_TRUE(names.count("ComicNeue-Regular.otf"));
    EXPECT_TRUE(names.count("ComicNeue-Bold.otf"));
    EXPECT_TRUE(names.count("LICENSE-ComicNeue.txt"));
}

}  // namespace
}  // namespace kivvo
