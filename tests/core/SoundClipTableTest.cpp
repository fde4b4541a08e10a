// Clip tables from JSON assets, and the default sound manager over the shipped table.
#include <filesystem>
#include <string>

#include <memory>
#include <mutex>
#include <thread>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/AudioClipBinder.h"
#include "core/SoundManager.h"
#include "engine/log/Log.h"
#include "engine/storage/Paths.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestClips.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Reads clip tables from JSON and plays them through the default sound manager, with and without
// an audio mixer. A table checks names and paths when it is read but decodes a file on its first
// use, then keeps the clip or remembers the failure. The default manager decodes on a background
// thread, so the first play does not decode on the caller's. The mixer is opened once for the
// whole suite, while tables and managers are made anew in each test.
class SoundClipTableTest : public test::EngineTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Audio::Open(true)); }
    static void TearDownTestSuite() { Audio::Close(); }
};

TEST_F(SoundClipTableTest, BindingsReadFromJsonDecodeOnFirstUse) {
    fs::path assets = DataDir() / "assets";
    ASSERT_TRUE(test::WriteWav(assets / "audio" / "sfx" / "Pop.wav", 0.5f));
    fs::create_directories(assets / "audio" / "voice");
    {
        // Written by hand so that the path is valid but the content is no sound. The entry stays
        // in the table and fails later, at decoding.
        std::FILE* f = std::fopen((assets / "audio" / "voice" / "Broken.wav").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a sound", f);
        std::fclose(f);
    }
    // Eight entries, three of which survive. The two paths that leave the assets folder, the empty
    // name, the second Pop and the bare number are each dropped with a warning, and the rest of
    // the table still loads.
    const char* json = R"({"m_ClipBindings": [
        {"Name": "Pop", "Discription": "an effect", "audioClip": "audio/sfx/Pop.wav"},
        {"Name": "Broken", "Discription": "", "audioClip": "audio/voice/Broken.wav"},
        {"Name": "Escape", "Discription": "", "audioClip": "../../etc/passwd"},
        {"Name": "Absolute", "Discription": "", "audioClip": "/etc/passwd"},
        {"Name": "", "audioClip": "audio/sfx/Pop.wav"},
        {"Name": "Pop", "Discription": "again", "audioClip": "audio/sfx/Other.wav"},
        {"Name": "Again", "audioClip": "audio/sfx/Pop.wav"},
        42
    ]})";
    LogCapture log;
    auto table = AudioClipBinder::FromJson(json, assets, "test.json");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_ClipBindings.size(), 3u) << "Pop, Broken and Again stay";
    EXPECT_EQ(table->m_ClipBindings[0].Discription, "an effect");
    EXPECT_EQ(table->m_ClipBindings[0].audioClip, nullptr) << "decoded on first use";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Escape' has the path '../../etc/passwd'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Absolute' has the path '/etc/passwd'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "clip name 'Pop' is bound twice"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "has no name"), 2u) << "the empty name and the bare number";

    auto pop = table->GetAudioClip("Pop");
    ASSERT_NE(pop, nullptr);
    EXPECT_NEAR(pop->length(), 0.5f, 1e-3f);
    EXPECT_EQ(pop->name(), "Pop");
    EXPECT_EQ(table->GetAudioClip("Pop"), pop) << "kept by the table";
    // Two names share one file here. The table hands out the same clip object, which keeps the
    // name under which it was first decoded.
    EXPECT_EQ(table->GetAudioClip("Again"), pop) << "one file, one clip";

    // Clearing the log first makes the count below cover exactly the two lookups of Broken: both
    // return null, but the second must not try the file again.
    log.Clear();
    EXPECT_EQ(table->GetAudioClip("Broken"), nullptr);
    EXPECT_EQ(table->GetAudioClip("Broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be decoded"), 1u) << "a bad file is tried once";
    EXPECT_EQ(table->GetAudioClip("pop"), nullptr) << "names compare exactly";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Clip you are trying to Find does not exist in the array: pop"));

    // The result has one slot for each requested name, with null for an unknown one, so positions
    // still match the request.
    auto clips = table->GetAudioClips({"Pop", "Nobody", "Again"});
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0], pop);
    EXPECT_EQ(clips[1], nullptr);
    EXPECT_EQ(clips[2], pop);
}

TEST_F(SoundClipTableTest, NonTablesAreRefused) {
    // Empty text, cut-off JSON, a wrong root type, a wrong type under the key and a missing key
    // all have to be refused.
    for (const char* text : {"", "{", "[]", R"({"m_ClipBindings": 3})", R"({"other": []})"}) {
        // A fresh capture for each text, so that an earlier message cannot satisfy the check for a
        // later one.
        LogCapture log;
        EXPECT_EQ(AudioClipBinder::FromJson(text, DataDir(), "bad.json"), nullptr) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "bad.json is not a clip table")) << text;
    }
    LogCapture log;
    EXPECT_EQ(AudioClipBinder::LoadAsset("audio/none.json"), nullptr);
    EXPECT_EQ(AudioClipBinder::LoadAsset("../secrets.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a path inside the assets folder"));
}

TEST_F(SoundClipTableTest, DefaultManagerPlaysTheShippedTable) {
    SoundManager* sm = SoundManager::CreateDefault();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->m_SFXAudioSources.size(), 4u);
    ASSERT_EQ(sm->m_ClipBinders.size(), 1u);
    EXPECT_GT(sm->PlaySFX("AnyButton", false, 1), 0.0f);
    EXPECT_TRUE(sm->IsSFXPlaying("AnyButton"));
    EXPECT_GT(sm->PlayBackGroundMusic("HomeScreenBG", 1), 0.0f);
    EXPECT_TRUE(sm->m_BackGroundAudioSource->loop) << "music loops";
    Step(2);
    // The first manager is still alive, so creating another one yields null.
    EXPECT_EQ(SoundManager::CreateDefault(), nullptr) << "a second default manager removes itself";
}

TEST_F(SoundClipTableTest, FirstPlaysDoNotDecodeOnTheCallingThread) {
    // Shared with the decoder: the manager's background thread goes on
    // decoding the rest of the table after this test's body has returned.
    struct Decodes {
        std::mutex mutex;
        std::vector<std::pair<std::string, std::thread::id>> list;
    };
    // The decoder lambda holds a copy of this pointer, so the list and its mutex live as long as
    // the last thread that may still call it.
    auto seen = std::make_shared<Decodes>();
    // Set before the manager is created, because the decoder is given to tables made from then on.
    AudioClipBinder::SetDecoderOfNewTables([seen](const std::string& path, const std::string& name) {
        {
            // The lock covers just the list entry and is released before the slow decode, so
            // decodes on different threads do not wait for each other.
            std::lock_guard lock(seen->mutex);
            seen->list.emplace_back(name, std::this_thread::get_id());
        }
        return AudioClip::Load(path, name);
    });
    SoundManager* sm = SoundManager::CreateDefault();
    ASSERT_NE(sm, nullptr);
    // At once, before the background has had time for more than a file or two.
    EXPECT_GT(sm->PlayBackGroundMusic("HomeScreenBG", 1), 0.0f);
    EXPECT_GT(sm->PlaySFX("AnyButton", false, 1), 0.0f);
    EXPECT_GT(sm->PlayBackGroundMusic("ColoringBG", 1), 0.0f);
    // Restores the usual decoder for tables made by later tests. The table already in use may go
    // on calling the lambda.
    AudioClipBinder::SetDecoderOfNewTables(nullptr);
    // Held for the rest of the body, because the background thread may still append while the list
    // is being read.
    std::lock_guard lock(seen->mutex);
    const auto& decodes = seen->list;
    ASSERT_FALSE(decodes.empty());
    for (const auto& [name, thread] : decodes) EXPECT_NE(thread, std::this_thread::get_id()) << name;
    // Without this check the loop above could pass on unrelated entries; it shows that the music
    // just played really went through the recorded decoder.
    EXPECT_NE(std::find_if(decodes.begin(), decodes.end(), [](auto& d) { return d.first == "HomeScreenBG"; }),
              decodes.end());
}

TEST_F(SoundClipTableTest, MissingTableLeavesASilentManager) {
    LogCapture log;
    SoundManager* sm = SoundManager::CreateDefault(4, "audio/missing.json");
    ASSERT_NE(sm, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip table"));
    EXPECT_EQ(sm->PlayBackGroundMusic("HomeScreenBG", 1), 0.0f);
    int calls = 0;
    // The count is checked without stepping a frame: with no clip to wait for, the callback comes
    // inside the call itself.
    sm->PlayVoiceOver("Hi", [&] { ++calls; }, 1);
    EXPECT_EQ(calls, 1);
    Step(5);
}

// No sound card and not even the dummy mixer: the manager is silent, every
// call answers, and a voice line's callback still comes, so the game goes on.
class SoundWithoutMixerTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The mixer is closed before the base set-up and before any manager exists, so the manager
        // finds none when it is created.
        Audio::Close();
        EngineTest::SetUp();
    }
};

TEST_F(SoundWithoutMixerTest, SilentManagerStillAnswers) {
    LogCapture log;
    SoundManager* sm = SoundManager::CreateDefault();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->PlaySFX("AnyButton", true, 1), 0.0f);
    EXPECT_FALSE(sm->IsSFXPlaying("AnyButton"));
    EXPECT_EQ(sm->PlayBackGroundMusic("HomeScreenBG", 1), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no audio mixer"));
    int calls = 0;
    sm->PlayVoiceOver("GrownupsOnly", [&] { ++calls; }, 1);
    EXPECT_EQ(calls, 1);
    sm->SetSFXOn(false);
    sm->FadeOutBGMusic(0.5f);
    // Runs the frames in which the fade would work, to show that it copes without a mixer. The
    // effects switch is remembered all the same.
    Step(40);
    EXPECT_FALSE(sm->SFXOn());
}

}  // namespace
}  // namespace kivvo
