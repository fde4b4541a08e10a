// Sharing through the share sheet, saving pictures into the photo gallery,
// and the screenshot key.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "engine/app/App.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/PhotoGallery.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Config.h"
#include "engine/storage/Preferences.h"
#include "gallery/AppShareManager.h"
#include "gallery/ScreenshotTaker.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {
namespace fs = std::filesystem;

class ShareTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sheet = std::make_shared<RecordingShareSheet>();
        // The fixture keeps its own shared_ptr, so a test can change the sheet's result and read
        // what was opened after handing it over.
        ShareSheet::Set(sheet);
        manager = AppShareManager::CreateDefault();
        // A fatal failure in SetUp skips the test body, so the tests can use manager without a
        // null check.
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // The engine goes down while the recording sheet is still installed; only then is the
        // sheet taken out, so the next test doesn't inherit it.
        EngineTest::TearDown();
        ShareSheet::Set(nullptr);
    }
    std::shared_ptr<RecordingShareSheet> sheet;
    AppShareManager* manager = nullptr;
};

TEST_F(ShareTest, AppMessageCarriesTheStoreLinksThatAreSetOnSingleLineFeedsAndNoFile) {
    // The picture goes first, so it is opened[0] and the app message is opened[1].
    manager->ShareImage("/data/p.icon.png", "", "Subject", "Look!");
    manager->ShareAppWithMessage("Try this game");
    ASSERT_EQ(sheet->opened.size(), 2u);
    const ShareContent& app = sheet->opened[1];
    // The shipped settings have no iOS store id (0): no dead "…/id0" line.
    EXPECT_EQ(app.text,
              "Try this game\nAndroid Link : https://play.google.com/store/apps/details?id=com.Tarnwick.fennibarn");
    EXPECT_TRUE(app.files.empty());
    EXPECT_EQ(app.text.find("\r"), std::string::npos);
    const ShareContent& picture = sheet->opened[0];
    // The empty second path adds no entry: the list holds one file, not two.
    EXPECT_EQ(picture.files, std::vector<std::string>{"/data/p.icon.png"});
    EXPECT_EQ(picture.subject, "Subject");
    EXPECT_EQ(picture.text, "Look!");
}

TEST_F(ShareTest, PictureResultIsLoggedOnALaterFrameNotInsideTheCall) {
    LogCapture log;
    manager->ShareImage("/data/p.icon.png", "/data/old.icon.png", "S", "D");
    EXPECT_FALSE(log.Contains("Share result: "));
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Share result: Shared, selected app: test"));
}

TEST_F(ShareTest, StoreLinksFollowTheIdentifiersAndMessageAndLinkJoinsWithOneLineFeed) {
    manager->AndroidAppIdentifier = "org.example.paint";
    // Too large for 32 bits (the unsigned limit is 4294967295), so a narrower type anywhere on the
    // way to the link would change the digits.
    manager->iOSAppID = 1234567890123LL;
    // The links are prepared again after the identifiers change and before they are read or
    // shared.
    manager->PrepareLink();
    EXPECT_EQ(manager->AndroidAppLink(), "https://play.google.com/store/apps/details?id=org.example.paint");
    EXPECT_EQ(manager->IOSAppLink(), "https://apps.apple.com/us/app/id1234567890123");
    manager->ShareMessageAndLink("See", "https://example.org/x");
    ASSERT_EQ(sheet->opened.size(), 1u);
    EXPECT_EQ(sheet->opened[0].text, "See\nhttps://example.org/x");

    // A store whose identifier is not set gets no line at all.
    struct Case {
        std::string android;
        int64_t ios;
        std::string lines;
    };
    // With only the iOS id 42 the text is "M", a line feed and the IOS line; with neither
    // identifier it is exactly "M", with no trailing line feed.
    for (const Case& c : std::vector<Case>{
             {"org.example.paint", 0, "\nAndroid Link : https://play.google.com/store/apps/details?id=org.example.paint"},
             {"", 42, "\nIOS link : https://apps.apple.com/us/app/id42"},
             {"", 0, ""}}) {
        manager->AndroidAppIdentifier = c.android;
        manager->iOSAppID = c.ios;
        manager->PrepareLink();
        manager->ShareAppWithMessage("M");
        // The sheet keeps every share, including the one made before the loop, so the newest is at
        // the back.
        EXPECT_EQ(sheet->opened.back().text, "M" + c.lines) << c.android << " " << c.ios;
    }
}

TEST_F(ShareTest, TheAppShareReportsItsResultToTheCaller) {
    // Set before sharing, and not the default Shared, so the callbacks prove that the sheet's own
    // result is passed on.
    sheet->result = ShareResultKind::Failed;
    std::vector<ShareResultKind> results;
    manager->ShareAppWithMessage("M", [&](ShareResultKind r, const std::string&) { results.push_back(r); });
    manager->ShareImage("/p.png", "", "S", "D", [&](ShareResultKind r, const std::string&) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "answered on a later frame";
    Step();
    // One frame delivers both answers, and each callback runs exactly once.
    EXPECT_EQ(results, (std::vector<ShareResultKind>{ShareResultKind::Failed, ShareResultKind::Failed}));
}

TEST_F(ShareTest, EmptyRequestLogsAndOpensNothing) {
    LogCapture log;
    ShareRequest request;
    EXPECT_FALSE(request.Share());
    EXPECT_TRUE(log.Contains("Share Error: attempting to share nothing!"));
    EXPECT_TRUE(sheet->opened.empty());
}

TEST_F(ShareTest, ASecondManagerRemovesItself) {
    // SetUp has already made the manager, so this is the second one.
    EXPECT_EQ(AppShareManager::CreateDefault(), nullptr);
    // Gives the duplicate a frame to go away; the first manager must still be the instance
    // afterwards.
    Step();
    EXPECT_EQ(AppShareManager::Instance(), manager);
}

// Waits (on the real clock, bounded) for work of another process to come back
// through the frame loop.
template <typename Pred>
bool StepUntil(test::EngineTest&, Pred done, void (*step)()) {
    // The steady clock doesn't jump when the system time is changed, so the ten seconds hold.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        step();
        std::this_thread::yield();
    }
    // Asked once more after the loop, so a result brought by the last step counts even if the
    // deadline has passed.
    return done();
}

class XdgEmailTest : public test::EngineTest {};

// A plain function, because StepUntil takes the step as a function pointer, which a capturing
// lambda cannot become.
void OneFrame() { App::RunFrame(); }

TEST_F(XdgEmailTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
    fs::path dir = DataDir();
    fs::path record = dir / "args.txt";
    fs::path program = dir / "fake-mail";
    {
        // The block closes the stream before the script is run: its text must be on disk, and
        // Linux refuses to execute a file still open for writing.
        std::ofstream p(program);
        // Writes each argument on its own line. The redirection stands after the loop, so all
        // arguments go into one file.
        p << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << "'\n";
    }
    ::chmod(program.c_str(), 0755);
    XdgEmailShareSheet sheet;
    sheet.m_Program = program.string();
    // Spaces, a command substitution, a semicolon and a line feed would each be split or acted on
    // by a shell; here each value must stay one argument.
    ShareContent content{{"/pics/a b.png"}, "Hi $(touch pwned)", "line1\nline2; rm -rf /"};
    EXPECT_EQ(XdgEmailShareSheet::CommandFor(content, "xdg-email"),
              (std::vector<std::string>{"xdg-email", "--subject", "Hi $(touch pwned)", "--body",
                                        "line1\nline2; rm -rf /", "--attach", "/pics/a b.png"}));
    int calls = 0;
    ShareResultKind got = ShareResultKind::Unknown;
    sheet.Open(content, [&](ShareResultKind r, const std::string&) {
        ++calls;
        got = r;
    });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(StepUntil(*this, [&] { return calls > 0; }, OneFrame));
    EXPECT_EQ(got, ShareResultKind::Shared);
    std::ifstream in(record);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // Six arguments give seven lines, because the body brings a line feed of its own.
    EXPECT_EQ(all, "--subject\nHi $(touch pwned)\n--body\nline1\nline2; rm -rf /\n--attach\n/pics/a b.png\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // A relative touch would write to the working directory, so that is checked as well as the
    // data folder.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(XdgEmailTest, AMissingProgramIsALoggedFailureAnsweredLater) {
    LogCapture log;
    XdgEmailShareSheet sheet;
    sheet.m_Program = "kivvo-no-such-mail-program";
    int calls = 0;
    ShareResultKind got = ShareResultKind::Unknown;
    sheet.Open({{}, "", "text"}, [&](ShareResultKind r, const std::string&) {
        ++calls;
        got = r;
    });
    EXPECT_EQ(calls, 0);
    // A single frame is enough here, since no process was started that has to be waited for.
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, ShareResultKind::Failed);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Share sheet not opened"));
}

class PhotoGalleryTest : public test::EngineTest {};

TEST_F(PhotoGalleryTest, SavingTwiceUnderOneNameKeepsBothFiles) {
    fs::path pictures = DataDir() / "Pictures";
    DesktopPhotoGallery gallery(pictures);
    Image picture(40, 30, Rgba8{200, 40, 10, 255});
    std::vector<std::pair<bool, std::string>> answers;
    for (int i = 0; i < 2; ++i)
        gallery.SaveImageToGallery(picture, "ArtGallery", "NormalPage1.png",
                                   [&](bool ok, const std::string& path) { answers.emplace_back(ok, path); });
    // Even a save that the worker has already finished is not answered until a frame runs.
    EXPECT_TRUE(answers.empty());
    gallery.Finish();
    Step();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].first && answers[1].first);
    // The answer carries the path really used, which may differ from the name asked for.
    EXPECT_NE(answers[0].second, answers[1].second);
    // The number goes before the extension, so the second file is still a .png.
    for (const char* name : {"NormalPage1.png", "NormalPage1 (2).png"}) {
        auto decoded = Png::DecodeFile(pictures / "ArtGallery" / name);
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(decoded->width(), 40);
        // PNG is lossless, so the red value must come back exactly as 200.
        EXPECT_EQ(decoded->At(3, 3).r, 200);
    }
}

TEST_F(PhotoGalleryTest, NamesThatLeaveTheAlbumAreRefused) {
    DesktopPhotoGallery gallery(DataDir() / "Pictures");
    Image picture(4, 4);
    int failures = 0;
    // A climb out of the album, a subfolder, a bare parent folder and no name at all: each must
    // still be answered, with ok false.
    for (const char* name : {"../escape.png", "a/b.png", "..", ""})
        gallery.SaveImageToGallery(picture, "ArtGallery", name, [&](bool ok, const std::string&) { failures += !ok; });
    // The album name is held to the same rule; with the four file names this makes five failures.
    gallery.SaveImageToGallery(picture, "../up", "x.png", [&](bool ok, const std::string&) { failures += !ok; });
    gallery.Finish();
    Step();
    EXPECT_EQ(failures, 5);
    EXPECT_FALSE(fs::exists(DataDir() / "escape.png"));
    // This is where "../escape.png" would land when resolved from Pictures/ArtGallery.
    EXPECT_FALSE(fs::exists(DataDir() / "Pictures" / "escape.png"));
}

// Sets an environment variable for the test's length (unset for null).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name) {
        // Copied into a string, because a later setenv or unsetenv can invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) m_Old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_Old) setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    // Empty means the variable did not exist, which differs from existing with an empty value; the
    // destructor unsets it in the first case and restores it in the second.
    std::optional<std::string> m_Old;
};

TEST_F(PhotoGalleryTest, PicturesFolderIsTheDesktopsFromUserDirsThenTheVariableThenHomePictures) {
    const fs::path home = DataDir() / "home";
    fs::create_directories(home / ".config");
    // The three variables are fixed here so the settings of the machine running the test can't
    // decide the result.
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv configEnv("XDG_CONFIG_HOME", nullptr);
    ScopedEnv picturesEnv("XDG_PICTURES_DIR", nullptr);
    // Each call replaces the whole file, and the temporary stream closes it before the next
    // statement reads it.
    auto writeUserDirs = [&](const std::string& text) { std::ofstream(home / ".config" / "user-dirs.dirs") << text; };

    EXPECT_EQ(DesktopPhotoGallery::PicturesFolder(), home / "Pictures") << "nothing set";
    // Set directly; picturesEnv still puts the earlier value back when the test ends.
    setenv("XDG_PICTURES_DIR", "/srv/pics", 1);
    EXPECT_EQ(DesktopPhotoGallery::PicturesFolder(), fs::path("/srv/pics"));
    // The desktop's file, as xdg-user-dirs writes it, comes before the variable.
    writeUserDirs("# This file is written by xdg-user-dirs-update\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(DesktopPhotoGallery::PicturesFolder(), home / "Bilder");
    // $XDG_CONFIG_HOME moves the file.
    fs::create_directories(DataDir() / "cfg");
    std::ofstream(DataDir() / "cfg" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/media/photos\"\n";
    {
        // Lasts only for this block; afterwards the variable is unset again and the file under
        // home/.config counts once more.
        ScopedEnv moved("XDG_CONFIG_HOME", (DataDir() / "cfg").c_str());
        EXPECT_EQ(DesktopPhotoGallery::PicturesFolder(), fs::path("/media/photos"));
    }
    // A folder set to the home itself means "not used": the variable serves.
    writeUserDirs("XDG_PICTURES_DIR=\"$HOME/\"\n");
    EXPECT_EQ(DesktopPhotoGallery::PicturesFolder(), fs::path("/srv/pics"));
}

TEST(UserDirsTest, OnlyQuotedHomeRelativeOrAbsoluteValuesCount) {
    const fs::path home = "/home/ann";
    struct Case {
        const char* text;
        const char* want;
    };
    // An empty result means no usable value. Spaces around the name and value and a trailing
    // carriage return are dropped, an escaped quote becomes a plain one, and of two entries the
    // later wins.
    for (const Case& c : std::vector<Case>{
             {"XDG_PICTURES_DIR=\"$HOME/Pictures\"", "/home/ann/Pictures"},
             {"  XDG_PICTURES_DIR = \"$HOME/My \\\"Pics\\\"\"  \r", "/home/ann/My \"Pics\""},
             {"XDG_PICTURES_DIR=\"/data/p\"\nXDG_PICTURES_DIR=\"$HOME/later\"", "/home/ann/later"},
             {"#XDG_PICTURES_DIR=\"$HOME/x\"", ""},
             {"XDG_PICTURES_DIR=$HOME/unquoted", ""},
             {"XDG_PICTURES_DIR=\"relative/p\"", ""},
             {"XDG_PICTURES_DIR=\"$HOME\"", ""},
             {"XDG_PICTURES_DIR=\"$HOME/never-closed", ""},
             {"XDG_MUSIC_DIR=\"$HOME/Music\"", ""},
             {"", ""}})
        EXPECT_EQ(DesktopPhotoGallery::PicturesFolderFromUserDirs(c.text, home), fs::path(c.want)) << c.text;
}

TEST_F(PhotoGalleryTest, SavesRunInTheOrderAskedOnOneWorkerAndAFailureSaysWhy) {
    // Linux lists one entry per thread of the process in this folder.
    auto threads = [] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
        return n;
    };
    fs::path pictures = DataDir() / "Pictures";
    DesktopPhotoGallery gallery(pictures);
    // Counted after the gallery exists but before any save, so one more thread is allowed for a
    // worker started on demand.
    const size_t before = threads();
    Image picture(8, 8, Rgba8{10, 20, 30, 255});
    std::vector<std::string> saved;
    constexpr int SAVES = 12;
    for (int i = 0; i < SAVES; ++i)
        gallery.SaveImageToGallery(picture, "ArtGallery", "p.png", [&](bool ok, const std::string& path) {
            EXPECT_TRUE(ok) << path;
            saved.push_back(fs::path(path).filename().string());
        });
    EXPECT_LE(threads(), before + 1) << "one worker for every save, not a thread each";
    gallery.Finish();
    Step();
    ASSERT_EQ(saved.size(), size_t(SAVES));
    // The first file keeps its name and the rest count from 2, so twelve saves end at "p
    // (12).png". A save overtaking another would still get the next free number, so this order
    // also rests on the callbacks arriving in turn.
    for (int i = 0; i < SAVES; ++i)
        EXPECT_EQ(saved[i], i == 0 ? "p.png" : "p (" + std::to_string(i + 1) + ").png") << "in the order asked";

    // An album folder that cannot be made: the answer gives the reason.
    std::ofstream(pictures / "Blocked") << "a file where the album would go";
    std::string why;
    // Starts as true, so a callback that never comes fails the test too.
    bool ok = true;
    gallery.SaveImageToGallery(picture, "Blocked", "p.png", [&](bool success, const std::string& detail) {
        ok = success;
        why = detail;
    });
    // The gallery takes and finishes further saves after an earlier Finish().
    gallery.Finish();
    Step();
    EXPECT_FALSE(ok);
    // The callback's text is the path on success and the reason on failure.
    EXPECT_NE(why.find("cannot be made"), std::string::npos) << why;
}

class ScreenshotTakerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RendererOptions o;
        o.width = 64;
        o.height = 48;
        ASSERT_TRUE(Renderer::Open(o));
        Renderer::InstallHooks();
        ScreenshotTaker::SetFolder(DataDir() / "shots");
    }
    void TearDown() override {
        // The engine goes down while the renderer is still open; the hooks are then removed before
        // the renderer closes.
        EngineTest::TearDown();
        Renderer::RemoveHooks();
        Renderer::Close();
        // The folder is set on the class, not on one taker, so it would carry over into the next
        // test.
        ScreenshotTaker::SetFolder({});
    }
};

TEST_F(ScreenshotTakerTest, TheKeyIsOffUnlessAFolderOrTheDeveloperSettingAsksForIt) {
    test::InputHooks hooks;
    // Undoes the folder from SetUp, so that only the developer setting can turn the key on.
    ScreenshotTaker::SetFolder({});
    auto* taker = ScreenshotTaker::CreateDefault();
    ASSERT_NE(taker, nullptr);
    // Press and release get a frame each, so the next press is seen as a new one.
    auto pressS = [&] {
        test::PushKey(SDLK_s, true);
        Step();
        test::PushKey(SDLK_s, false);
        Step();
    };
    pressS();
    EXPECT_FALSE(fs::exists(DataDir() / "screenshots")) << "the shipped game writes no screenshots";
    // The count is the number the next picture will get: it starts at 1, and an ignored key leaves
    // it there.
    EXPECT_EQ(taker->Count(), 1);

    const fs::path config = DataDir() / "developer.json";
    std::ofstream(config) << R"({"developer": {"screenshotKey": true}})";
    Config::Load(config);
    pressS();
    // The configuration is shared, so it is reset before later tests can see the developer
    // setting.
    Config::Reset();
    // With no folder set, pictures go to "screenshots" under the data folder.
    EXPECT_TRUE(fs::exists(DataDir() / "screenshots" / "S1.png"));
    EXPECT_EQ(taker->Count(), 2);
}

TEST_F(ScreenshotTakerTest, KeySSavesNumberedPicturesAndKeepsTheCount) {
    test::InputHooks hooks;
    // Stored before the taker is created, because the taker has to start from it.
    Preferences::SetInt(std::string(PreferenceKeys::SCREENSHOT_COUNT), 7);
    auto* taker = ScreenshotTaker::CreateDefault();
    ASSERT_NE(taker, nullptr);
    EXPECT_EQ(taker->Count(), 7);
    for (int i = 0; i < 2; ++i) {
        test::PushKey(SDLK_s, true);
        Step();
        test::PushKey(SDLK_s, false);
        Step();
    }
    EXPECT_TRUE(fs::exists(DataDir() / "shots" / "S7.png"));
    EXPECT_TRUE(fs::exists(DataDir() / "shots" / "S8.png"));
    // Starting at 7, two presses write S7 and S8 and leave 9 for the next picture.
    EXPECT_EQ(taker->Count(), 9);
    // Loaded again before reading, so the 9 must have been stored and not just held in memory.
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt(std::string(PreferenceKeys::SCREENSHOT_COUNT)), 9);
}

}  // namespace
}  // namespace kivvo
