// Preferences and atomic writes: survival across restarts, damaged files,
// every failing step of a write, write order.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// The result of ReadFile is dropped here, so a failed read shows up only when the caller compares
// the text it got with the text it expected.
std::string Slurp(const fs::path& p) {
    std::string s;
    ReadFile(p, s);
    return s;
}

class StorageTest : public test::EngineTest {};

TEST_F(StorageTest, PreferencesSurviveARestart) {
    Preferences::SetInt("count", 7);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetString("name", "star");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Load();  // a new process reads the file
    EXPECT_EQ(Preferences::GetInt("count", 1), 7);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume", 1), 0.25f);
    EXPECT_EQ(Preferences::GetString("name"), "star");
    // 42 is stored nowhere, so it can only come from the fallback argument.
    EXPECT_EQ(Preferences::GetInt("missing", 42), 42);
    // Converting 0.25 to int would give 0, so the answer 3 proves the fallback was used and not a
    // cast of the stored float.
    EXPECT_EQ(Preferences::GetInt("volume", 3), 3) << "a float key does not answer as int";
}

// Load replaces what is in memory instead of merging into it: without a Save the key has no copy
// in the file, so it is gone afterwards.
TEST_F(StorageTest, UnsavedPreferencesAreLostOnRestart) {
    Preferences::SetInt("count", 7);
    Preferences::Load();
    EXPECT_FALSE(Preferences::HasKey("count"));
}

TEST_F(StorageTest, DamagedPreferencesGiveDefaultsAndAreKeptAside) {
    const fs::path file = Paths::Data("preferences.json");
    // Three kinds of damage: text that is not JSON, JSON whose root is an array, and an object
    // whose entry is a bare number where a type name should wrap it, as in {"k":{"int":5}}. The
    // fallback 9 differs from the 5 in the last text, so a lenient read would be noticed.
    for (const std::string damaged : {"{not json", "[1,2]", R"({"k": 5})"}) {
        { std::ofstream(file) << damaged; }
        LogCapture log;
        Preferences::Load();
        EXPECT_EQ(Preferences::GetInt("k", 9), 9) << damaged;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged")) << damaged;
        EXPECT_FALSE(fs::exists(file)) << damaged;
        bool kept = false;
        // The copy is looked for by name prefix and by content. The three texts differ, so a copy
        // kept in an earlier round cannot satisfy a later one.
        for (auto& e : fs::directory_iterator(DataDir()))
            if (e.path().filename().string().rfind("preferences.json.damaged-", 0) == 0 && Slurp(e.path()) == damaged)
                kept = true;
        EXPECT_TRUE(kept) << "the damaged file is kept aside: " << damaged;
    }
    // After the damaged file has been moved away, the store must still take values and write a new
    // file under the usual name.
    Preferences::SetInt("k", 1);
    EXPECT_TRUE(Preferences::Save());
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("k"), 1);
}

TEST_F(StorageTest, PreferencesOfTheWrongTypeAreLoggedKeptAsideAndDefaultedAlone) {
    const fs::path file = Paths::Data("preferences.json");
    // Each bad entry is wrong in its own way: text for an int, a number too large, text for a
    // float, a number for a string. 4294967296 is 2^32; cut to 32 bits it would become 0, which
    // the fallback 1 below tells apart.
    const std::string text =
        R"({"SOUND_ON_OFF":{"int":"zero"},"big":{"int":4294967296},"vol":{"float":"loud"},)"
        R"("name":{"string":3},"good":{"int":4},"ratio":{"float":2},"who":{"string":"ok"}})";
    { std::ofstream(file) << text; }
    LogCapture log;
    Preferences::Load();
    EXPECT_EQ(Preferences::GetInt("SOUND_ON_OFF", 1), 1);
    EXPECT_EQ(Preferences::GetInt("big", 1), 1) << "an int that does not fit is of the wrong type";
    EXPECT_FLOAT_EQ(Preferences::GetFloat("vol", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("name", "x"), "x");
    EXPECT_EQ(Preferences::GetInt("good"), 4) << "the good entries are still used";
    EXPECT_FLOAT_EQ(Preferences::GetFloat("ratio"), 2.0f) << "an integer is a float's number too";
    EXPECT_EQ(Preferences::GetString("who"), "ok");
    for (const char* key : {"SOUND_ON_OFF", "big", "vol", "name"}) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("preference ") + key)) << key;
        // A rejected entry counts as absent, not as present with a default value.
        EXPECT_FALSE(Preferences::HasKey(key)) << key;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "kept as"));
    EXPECT_EQ(Slurp(Paths::Data("preferences.json.damaged-1")), text) << "the file as it was is kept aside";
}

// Fails one chosen step; everything else goes to the real file system.
class FailingOps : public IFileOperations {
public:
    // None lets each call through. The enum is unscoped, so a failed expectation prints the step
    // as its number, for example 2 for FailWrite.
    enum Step { None, FailOpen, FailWrite, FailSync, FailClose, FailRename, FailSyncDir, FailRemove };
    explicit FailingOps(Step s) : fail(s) {}
    Step fail;
    // -1 stands for a failed open, as with the POSIX call, and no real file is created in that
    // case.
    int OpenForWrite(const fs::path& p) override { return fail == FailOpen ? -1 : real.OpenForWrite(p); }
    bool Write(int fd, const void* d, size_t n) override {
        if (fail == FailWrite) {
            // Half the bytes really reach the file, so a 31-byte buffer leaves 15 behind. The
            // caller then has a partial temporary file to clean up, not an empty one.
            real.Write(fd, d, n / 2);  // a torn write
            return false;
        }
        return real.Write(fd, d, n);
    }
    bool Sync(int fd) override { return fail != FailSync && real.Sync(fd); }
    bool Close(int fd) override {
        // The descriptor is really closed before failure is reported; returning early would leak
        // it in each test that picks FailClose.
        bool ok = real.Close(fd);
        return fail != FailClose && ok;
    }
    // The real rename is skipped when this step fails, so the target keeps its old contents and
    // the temporary file stays until the caller removes it.
    bool Rename(const fs::path& a, const fs::path& b) override { return fail != FailRename && real.Rename(a, b); }
    bool SyncDirectory(const fs::path& d) override { return fail != FailSyncDir && real.SyncDirectory(d); }
    bool Remove(const fs::path& p) override { return fail != FailRemove && real.Remove(p); }
    PosixFileOperations real;
};

TEST_F(StorageTest, AFailedStepReportsFailureAndKeepsTheOldFile) {
    const fs::path target = DataDir() / "pic" / "page.raw";
    ASSERT_TRUE(WriteFileAtomic(target, std::string("old contents")));
    // These are the steps whose failure must leave the target untouched. The folder sync is tested
    // apart, below, where just the false result is checked and nothing is claimed about the old
    // contents.
    for (auto step : {FailingOps::FailOpen, FailingOps::FailWrite, FailingOps::FailSync, FailingOps::FailClose, FailingOps::FailRename}) {
        FailingOps ops(step);
        LogCapture log;
        EXPECT_FALSE(WriteFileAtomic(target, std::string("new contents that must not land"), ops)) << step;
        EXPECT_EQ(Slurp(target), "old contents") << step;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "page.raw")) << step;
        size_t files = 0;
        // The folder should hold page.raw alone; a leftover temporary file would make the count 2.
        for ([[maybe_unused]] auto& e : fs::directory_iterator(target.parent_path())) ++files;
        EXPECT_EQ(files, 1u) << "no temporary file is left behind, step " << step;
    }
    FailingOps dirSync(FailingOps::FailSyncDir);
    EXPECT_FALSE(WriteFileAtomic(target, std::string("renamed"), dirSync))
        << "an unflushed folder is reported, not called a success";
}

TEST_F(StorageTest, WriterKeepsOrderReportsOnTheMainThreadAndDrains) {
    FileWriter writer;
    const fs::path target = DataDir() / "order.txt";
    // The callbacks use this vector without a lock, as they run on the thread that calls Drain. It
    // is declared after the writer and so destroyed before it, which is why the queue must be
    // drained before the test ends.
    std::vector<int> done;
    // Write i holds i + 1 copies of one letter, so both length and letter tell which write landed
    // last. For i = 49 that is 50 copies of 'a' + 23, which is 'x'.
    for (int i = 0; i < 50; ++i)
        writer.Write(target, FileWriter::Bytes(static_cast<size_t>(i + 1), static_cast<uint8_t>('a' + i % 26)),
                     [&done, i](bool ok) {
                         if (ok) done.push_back(i);
                     });
    writer.Drain();
    EXPECT_EQ(Slurp(target), std::string(50, static_cast<char>('a' + 49 % 26))) << "the last write wins";
    ASSERT_EQ(done.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(done[i], i);
    EXPECT_EQ(writer.Pending(), 0u);
}

TEST_F(StorageTest, WriterRemovesAFileInItsTurnAndAMissingOneIsNoFailure) {
    FileWriter writer;
    const fs::path target = DataDir() / "gone.bin";
    std::vector<std::string> steps;
    // The write is still being made when the removal is asked: it lands first, then goes.
    std::promise<void> release;
    // A shared_future can be copied along with the lambda that captures it, while a plain future
    // can only be moved.
    std::shared_future<void> released = release.get_future().share();
    writer.Write(target, FileWriter::Producer([released] {
                     released.wait();
                     return std::optional<FileWriter::Bytes>(FileWriter::Bytes{1, 2, 3});
                 }),
                 [&](bool ok) { steps.push_back(ok ? "written" : "write failed"); });
    writer.Remove(target, [&](bool ok) { steps.push_back(ok ? "removed" : "remove failed"); });
    writer.Remove(DataDir() / "never-was.bin", [&](bool ok) { steps.push_back(ok ? "nothing to remove" : "failed"); });
    // The producer is let go once all three requests are queued. This must come before Drain,
    // which would otherwise wait for a producer that never returns.
    release.set_value();
    writer.Drain();
    EXPECT_EQ(steps, (std::vector<std::string>{"written", "removed", "nothing to remove"}));
    EXPECT_FALSE(fs::exists(target));
    // A removal that the file system refuses is a failure, logged.
    FailingOps ops(FailingOps::FailRemove);
    // The writer works through ops, so ops is declared first and outlives it.
    FileWriter failing(ops);
    // This write uses the default file operations, so the file exists before the refused removal.
    WriteFileAtomic(target, std::string("kept"));
    LogCapture log;
    // Starting at true means a callback that never ran would fail the check below.
    bool result = true;
    failing.Remove(target, [&](bool ok) { result = ok; });
    failing.Drain();
    EXPECT_FALSE(result);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(log.Count(LogLevel::Error, "Could not delete"), 1u);
}

TEST_F(StorageTest, WriterReportsAFailedProducerAndWrite) {
    FailingOps ops(FailingOps::FailRename);
    FileWriter writer(ops);
    std::vector<bool> results;
    // An empty optional is how a producer says it has no bytes; the write then fails before any
    // file step matters. The second write has its bytes but fails at the rename.
    writer.Write(DataDir() / "a.bin", FileWriter::Producer([] { return std::optional<FileWriter::Bytes>(); }),
                 [&](bool ok) { results.push_back(ok); });
    writer.Write(DataDir() / "b.bin", FileWriter::Bytes{1, 2, 3}, [&](bool ok) { results.push_back(ok); });
    writer.Drain();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_FALSE(fs::exists(DataDir() / "b.bin"));
}

// Where no thread can start, the writer writes in the call that queues, in
// order, and answers at DispatchCompleted as it does with its worker.
TEST_F(StorageTest, AWriterWithoutAWorkerWritesInTheCallAndAnswersLater) {
    FileWriter writer(PosixFileOperations::Shared(), /*worker=*/false);
    std::vector<std::string> done;
    const fs::path first = DataDir() / "first.txt", second = DataDir() / "second.txt";
    // A producer that queues another write: it follows, never nested inside.
    writer.Write(first, FileWriter::Producer([&]() -> std::optional<FileWriter::Bytes> {
                     // This call comes from inside the producer of the first write, so the writer
                     // must accept a new request while it is busy with another. The check after it
                     // shows that the request was only queued.
                     writer.Write(second, FileWriter::Bytes{'2'}, [&](bool ok) { done.push_back(ok ? "2" : "2 failed"); });
                     EXPECT_FALSE(fs::exists(second));
                     return FileWriter::Bytes{'1'};
                 }),
                 [&](bool ok) { done.push_back(ok ? "1" : "1 failed"); });
    EXPECT_EQ(Slurp(first), "1");
    EXPECT_EQ(Slurp(second), "2");
    EXPECT_TRUE(done.empty()) << "answers wait for the frame";
    // Pending is already 0 although neither callback has run, so it counts unfinished file work
    // and not undelivered answers.
    EXPECT_EQ(writer.Pending(), 0u);
    writer.DispatchCompleted();
    EXPECT_EQ(done, (std::vector<std::string>{"1", "2"}));

    // A chain whose first file fails skips the rest.
    std::optional<bool> chainOk;
    {
        // Writes queued while the chain is in scope belong to it, and it gives one answer for the
        // group. The inner block ends the chain before Drain is called.
        FileWriter::Chain chain(writer, [&](bool ok) { chainOk = ok; });
        writer.Write(DataDir() / "a.bin", FileWriter::Producer([] { return std::optional<FileWriter::Bytes>(); }));
        writer.Write(DataDir() / "b.bin", FileWriter::Bytes{1});
    }
    writer.Drain();
    // An optional without a value is not equal to false, so this also proves that the chain's
    // callback ran.
    EXPECT_EQ(chainOk, false);
    EXPECT_FALSE(fs::exists(DataDir() / "b.bin"));
}

// A ".." part is refused after a slash or a backslash, even in "a\..\b", which would end up inside
// the folder again. A single "." part is allowed, while an empty path and an absolute one are
// refused.
TEST(PathsTest, SafeRelativePaths) {
    struct Case {
        const char* path;
        bool safe;
    } cases[] = {
        {"BlankPages/1/BlankPage1.raw", true}, {"icon.png", true}, {"", false},         {"/etc/passwd", false},
        {"../outside", false},                 {"a/../../b", false}, {"a\\..\\b", false}, {"a/./b", true},
    };
    for (auto& c : cases) EXPECT_EQ(Paths::IsSafeRelative(c.path), c.safe) << c.path;
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

TEST(LogTest, ControlCharactersAreWrittenAsEscapesSoNoTextStartsALine) {
    struct Case {
        std::string in, out;
    };
    // The string with the NUL needs its length, 11, because a plain literal would end at the zero.
    // U+009B and U+00A0 share the lead byte c2, but only the first is a control character, so the
    // escape must look at the whole sequence. A lone c2 at the end is passed on unchanged. The
    // literal is split before "2J" because the hex escape would otherwise swallow the 2.
    for (const Case& c : std::vector<Case>{
             {"plain text, ünïcode kept", "plain text, ünïcode kept"},
             {"a\nb\r\tc", "a\\nb\\r\\tc"},
             {"red \x1b[31mX\x1b[0m", "red \\x1b[31mX\\x1b[0m"},
             {std::string("nul \0 del \x7f", 11), "nul \\x00 del \\x7f"},
             {"csi \xc2\x9b" "2J, nbsp \xc2\xa0", "csi \\u009b2J, nbsp \xc2\xa0"},
             {"cut \xc2", "cut \xc2"}}) {
        EXPECT_EQ(Log::EscapeControls(c.in), c.out) << c.in;
        LogCapture log;
        Log::Info(c.in);
        // Text with a line break in it still arrives as one entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].message, c.out) << "what every sink receives";
    }
}

TEST_F(StorageTest, ALongLogIsMovedAsideWhenOpened) {
    const std::string log = (DataDir() / "kivvo.log").string();
    { std::ofstream(log) << std::string(2048, 'x'); }
    // The existing 2048 bytes exceed the limit of 1024, so the file is moved to the name ending in
    // ".1" and a new one is begun.
    ASSERT_TRUE(Log::OpenFile(log, 1024));
    Log::Info("fresh start");
    // Closing first makes sure that buffered text is in the file before it is read back.
    Log::CloseFile();
    EXPECT_EQ(Slurp(log + ".1"), std::string(2048, 'x'));
    std::string now = Slurp(log);
    EXPECT_NE(now.find("fresh start"), std::string::npos);
    // The search is for a run of eleven x, so a single x in an ordinary log line does no harm.
    EXPECT_EQ(now.find('x' + std::string(10, 'x')), std::string::npos);
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

// A full disk: /dev/full takes a file open but fails every write.
TEST_F(StorageTest, AFullDiskEndsNoLogOrAnalyticsWrite) {
    ASSERT_TRUE(fs::exists("/dev/full"));
    // The log cannot report its own broken file in that file, so its complaint is looked for on
    // stderr.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Log::OpenFile("/dev/full"));
    Log::Warning("first line on a full disk");  // warnings flush at once
    Log::Info("second line");
    Log::Error("third line");
    EXPECT_NO_THROW(Log::CloseFile());
    fs::create_directories(DataDir() / "analytics");
    // Opening events.jsonl through the link succeeds and writes to it meet the same full device.
    fs::create_symlink("/dev/full", DataDir() / "analytics" / "events.jsonl");
    {
        analytics::JsonLinesAnalyticsSdk sdk(DataDir() / "analytics");
        sdk.Initialize();
        sdk.AddDesignEvent("after-a-full-disk");
    }
    // The capture is read after the block above has ended, so it also holds what the SDK's
    // destructor may print.
    const std::string err = testing::internal::GetCapturedStderr();
    size_t logLines = 0;
    // Moving one character past each hit finds the next one. Three messages were logged, yet the
    // failure must be reported once.
    for (size_t at = 0; (at = err.find("log file /dev/full cannot be written", at)) != std::string::npos; ++at)
        ++logLines;
    EXPECT_EQ(logLines, 1u) << err;
    EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
}

// A folder cannot be made where a dangling link holds its name: the reason
// logged is the creation's ("File exists"), not a later open's.
TEST_F(StorageTest, AFolderThatCannotBeMadeIsLoggedWithItsOwnReason) {
    const fs::path blocked = DataDir() / "blocked";
    fs::create_symlink(DataDir() / "nowhere" / "at-all", blocked);
    {
        LogCapture log;
        analytics::JsonLinesAnalyticsSdk sdk(blocked);
        sdk.Initialize();
        // An event sent after the failed start must not add a second error about a file that
        // cannot be opened.
        sdk.AddDesignEvent("lost");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Analytics folder " + blocked.string() + " cannot be created (File exists)"));
        EXPECT_FALSE(log.Contains("No such file")) << "only the first failure is logged";
    }
    // The current folder is remembered because the test hands Paths a folder it must refuse; the
    // last line sets it back for whatever runs afterwards.
    const fs::path keep = Paths::DataFolder();
    LogCapture log;
    EXPECT_FALSE(Paths::InitDataFolder(blocked.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be created (File exists)"));
    ASSERT_TRUE(Paths::InitDataFolder(keep.string()));
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

TEST_F(StorageTest, TemporaryFilesOfGoneWritersAreRemovedAtStart) {
    // No process can have this pid (it is above the kernel's limit).
    const std::string gone = "2000000000", alive = std::to_string(::getpid());
    // Makes the parent folders and a file of 3000 bytes. The stream is a temporary, so the file is
    // closed and complete when the statement ends.
    auto make = [&](const std::string& relative) {
        const fs::path p = DataDir() / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << std::string(3000, 'x');
        return p;
    };
    // These match the full pattern: a file name, ".tmp-", the pid of a process that no longer
    // runs, "-" and a number.
    const std::vector<fs::path> stale = {
        make("BlankPages/0/BlankPage1.png.tmp-" + gone + "-0"),
        make("BlankPages/0/BlankPage1.icon.png.tmp-" + gone + "-17"),
        make("JSON/BlankPageDatas.json.tmp-" + gone + "-3"),
    };
    // Each of these misses one part of the pattern: the process still runs, there is no ".tmp-"
    // part, no pid, no final number, an empty pid, or no file name in front.
    const std::vector<fs::path> kept = {
        make("BlankPages/0/BlankPage2.png.tmp-" + alive + "-1"),  // a write still in flight
        make("BlankPages/0/BlankPage2.png"),
        make("JSON/notes.tmp-abc"),
        make("JSON/x.tmp-" + gone + "-"),
        make("JSON/x.tmp--5"),
        make("JSON/.tmp-" + gone + "-1"),
    };
    const fs::path elsewhere = make("preferences.json.tmp-" + gone + "-1");
    LogCapture log;
    // NeonPages is not created by this test, so a folder that does not exist must be passed over
    // without trouble.
    const std::vector<fs::path> folders = {DataDir() / "BlankPages", DataDir() / "JSON", DataDir() / "NeonPages"};
    EXPECT_EQ(RemoveStaleTemporaryFiles(folders), stale.size());
    for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(log.Count(LogLevel::Info, "Removed 3 temporary files of interrupted saves"), 1u);
    // A second sweep finds nothing, so repeating it at each start does no harm.
    EXPECT_EQ(RemoveStaleTemporaryFiles(folders), 0u);
    EXPECT_TRUE(fs::exists(elsewhere)) << "only the folders given are looked at";
}

}  // namespace
}  // namespace kivvo
