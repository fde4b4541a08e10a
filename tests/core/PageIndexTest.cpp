// Page index records: exact text, parsing, first-run files and the mend of a
// damaged index.
#include <fstream>
#include <string>

#include "core/BlankPageData.h"
#include "core/PageIndexFile.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// The index text for one blank page, byte for byte. It serves both as expected output and as
// input, so key order and the absence of spaces matter.
constexpr const char* kOnePage =
    R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"BlankPages/0/BlankPage1",)"
    R"("SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})";

std::string Slurp(const fs::path& p) {
    std::string text;
    ReadFile(p, text);
    return text;
}

// Writes a file, making its folders first and replacing what was there. Binary mode keeps raw
// picture bytes unchanged, and the stream closes at the end of the statement, so the file is
// complete on return. The default content is a single byte, far from a whole picture.
void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class PageIndexTest : public test::EngineTest {};

TEST_F(PageIndexTest, WritesTheExactIndexText) {
    PageIndexFile blank(PageIndexFile::BlankPages());
    BlankPageRootData root;
    // An index without pages has a fixed text of its own, which is not the same as an empty file.
    EXPECT_EQ(PageIndexJson::Write(root), PageIndexFile::EMPTY_JSON_TEXT_DATA);
    root.BlankPageDatas.push_back(blank.MakeRecord(1));
    EXPECT_EQ(PageIndexJson::Write(root), kOnePage);

    // The neon index keeps the same key; only folder and prefix differ.
    PageIndexFile neon(PageIndexFile::NeonPages());
    BlankPageRootData neonRoot;
    // ID 12 must appear twice, as the number and at the end of the path.
    neonRoot.BlankPageDatas.push_back(neon.MakeRecord(12));
    EXPECT_EQ(PageIndexJson::Write(neonRoot),
              R"({"BlankPageDatas":[{"ID":12,"userSavePersistentPath":"NeonPages/0/NeonPage12",)"
              R"("SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})");
    EXPECT_EQ(neon.Path(), DataDir() / "JSON" / "NeonPageDatas.json");
    EXPECT_EQ(blank.Path(), DataDir() / "JSON" / "BlankPageDatas.json");
}

TEST_F(PageIndexTest, ParsesWhatItWritesInOrderAndIgnoresUnknownKeys) {
    PageIndexFile blank(PageIndexFile::BlankPages());
    BlankPageRootData root;
    // The IDs are deliberately out of order, so a parser that sorted them would fail the
    // comparison by position.
    for (int id : {4, 2, 9}) root.BlankPageDatas.push_back(blank.MakeRecord(id));
    // One record gets an icon size unlike its page size, so mixing up the two fields would show.
    root.BlankPageDatas[1]->SizeIcon = {400, 281};
    auto parsed = PageIndexJson::Parse(PageIndexJson::Write(root));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->BlankPageDatas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(parsed->BlankPageDatas[i]->SameRecord(*root.BlankPageDatas[i])) << i;
    EXPECT_TRUE(parsed->IsPageExist(9));
    EXPECT_FALSE(parsed->IsPageExist(3));

    // Unknown keys sit at three levels: beside the list, inside a record and inside a size. The
    // known keys also come in another order than the writer's, so parsing has to go by name.
    auto tolerant = PageIndexJson::Parse(
        R"({ "Extra": 1, "BlankPageDatas": [ {"SizeIcon":{"Height":2,"Width":1,"Z":0},"ID":7,)"
        R"("userSavePersistentPath":"p","SizePage":{"Width":3,"Height":4},"More":[]} ] })");
    ASSERT_TRUE(tolerant);
    ASSERT_EQ(tolerant->BlankPageDatas.size(), 1u);
    const auto& p = *tolerant->BlankPageDatas[0];
    EXPECT_EQ(p.ID, 7);
    EXPECT_EQ(p.userSavePersistentPath, "p");
    EXPECT_EQ(p.SizePage, (Size{3, 4}));
    EXPECT_EQ(p.SizeIcon, (Size{1, 2}));
}

TEST_F(PageIndexTest, RejectsTextsThatAreNotAnIndex) {
    // A sound remainder of a record without its ID. The cases built on it can fail only because of
    // the ID.
    const std::string rec = R"("userSavePersistentPath":"p","SizePage":{"Width":1,"Height":1},"SizeIcon":{"Width":1,"Height":1})";
    // The cases run from broken text through a wrong outer shape to single bad fields. 4294967297
    // is 2^32 + 1: cut down to 32 bits it would pass as ID 1, so the range has to be checked
    // before the conversion.
    const std::string cases[] = {
        "not json",
        R"({"BlankPageDatas":[)",
        "[]",
        "{}",
        R"({"BlankPageDatas":{}})",
        R"({"BlankPageDatas":[1]})",
        R"({"BlankPageDatas":[{)" + rec + "}]}",                      // no ID
        R"({"BlankPageDatas":[{"ID":"1",)" + rec + "}]}",             // ID a string
        R"({"BlankPageDatas":[{"ID":1.5,)" + rec + "}]}",             // ID not whole
        R"({"BlankPageDatas":[{"ID":4294967297,)" + rec + "}]}",      // ID beyond 32 bits
        R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":3,"SizePage":{"Width":1,"Height":1},"SizeIcon":{"Width":1,"Height":1}}]})",
        R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"p","SizePage":{"Width":1},"SizeIcon":{"Width":1,"Height":1}}]})",
        R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"p","SizePage":{"Width":1,"Height":1}}]})",
    };
    for (const auto& text : cases) {
        // A fresh string for each case, so a message left by the previous one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(PageIndexJson::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(PageIndexTest, LoadTellsMissingEmptyAndLoadedApart) {
    PageIndexFile blank(PageIndexFile::BlankPages());
    EXPECT_EQ(blank.Load().status, PageIndexStatus::Missing);

    // No page files lie beside this index, so being empty is its normal first-run state and not
    // damage.
    ASSERT_TRUE(blank.CreateEmptyFile());
    auto empty = blank.Load();
    EXPECT_EQ(empty.status, PageIndexStatus::Empty);
    // Empty comes without a root, so callers must look at the status before they use it.
    EXPECT_FALSE(empty.root);
    EXPECT_EQ(Slurp(blank.Path()), "") << "an empty index is left as it is";

    ASSERT_TRUE(blank.WriteText(kOnePage));
    auto loaded = blank.Load();
    EXPECT_EQ(loaded.status, PageIndexStatus::Loaded);
    ASSERT_TRUE(loaded.root);
    ASSERT_EQ(loaded.root->BlankPageDatas.size(), 1u);
    EXPECT_EQ(loaded.root->BlankPageDatas[0]->userSavePersistentPath, "BlankPages/0/BlankPage1");
    EXPECT_EQ(Slurp(blank.Path()), kOnePage) << "loading never rewrites a sound index";
}

TEST_F(PageIndexTest, ADamagedIndexIsKeptAsideAndRebuiltFromThePageFiles) {
    // Two kinds of damage: text that breaks off in the middle, and valid JSON whose record has the
    // wrong types. Both must lead to the same repair.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"BlankPageDatas\":[{\"ID\":1,"},
        {"a record that fails to parse", R"({"BlankPageDatas":[{"ID":"one"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. Otherwise its .damaged copy would still hold the
        // name, and the check of the copy below would read the wrong text.
        fs::remove_all(DataDir() / "JSON");
        fs::remove_all(DataDir() / "BlankPages");
        PageIndexFile blank(PageIndexFile::BlankPages());
        const fs::path pages = DataDir() / "BlankPages" / "0";
        // The order of creation is mixed and one ID has two digits. The rebuilt list must be 1, 3,
        // 10 by number, whereas sorting by name would put 10 before 3.
        for (const char* id : {"10", "3", "1"}) {
            Touch(pages / (std::string("BlankPage") + id + ".png"));
            Touch(pages / (std::string("BlankPage") + id + ".icon.png"));
        }
        // From here on come files that must not become records: half pairs, a number with a
        // leading zero, another kind's prefix and a name without a number.
        Touch(pages / "BlankPage2.png");        // picture without icon
        Touch(pages / "BlankPage4.icon.png");   // icon without picture
        Touch(pages / "BlankPage05.png");       // not a name a page is saved under
        Touch(pages / "BlankPage05.icon.png");
        Touch(pages / "NeonPage6.png");
        Touch(pages / "NeonPage6.icon.png");
        Touch(pages / "BlankPage.png");
        ASSERT_TRUE(blank.WriteText(c.text));

        LogCapture log;
        auto result = blank.Load();
        EXPECT_EQ(result.status, PageIndexStatus::Rebuilt);
        ASSERT_TRUE(result.root);
        std::vector<int32_t> ids;
        for (auto& p : result.root->BlankPageDatas) ids.push_back(p->ID);
        EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 10}));
        EXPECT_EQ(result.root->BlankPageDatas[2]->userSavePersistentPath, "BlankPages/0/BlankPage10");
        // The files hold one byte each, so these sizes cannot have been read from them. A rebuilt
        // record gets the standard page size.
        EXPECT_EQ(result.root->BlankPageDatas[2]->SizePage, (Size{1322, 930}));
        EXPECT_EQ(result.root->BlankPageDatas[2]->SizeIcon, (Size{1322, 930}));

        const fs::path aside = DataDir() / "JSON" / "BlankPageDatas.json.damaged";
        EXPECT_EQ(Slurp(aside), c.text) << "the damaged file is kept as it was";
        // The repaired index is also written to disk, so the next load finds a sound one.
        EXPECT_EQ(Slurp(blank.Path()), PageIndexJson::Write(*result.root));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, blank.Path().string()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, aside.string()));
    }
}

TEST_F(PageIndexTest, AnEmptyIndexWithPageFilesBesideItIsMendedLikeADamagedOne) {
    // The two kinds have separate index files and page folders, so the second round is not
    // disturbed by the first.
    for (const PageIndexKind* kind : {&PageIndexFile::BlankPages(), &PageIndexFile::NeonPages()}) {
        SCOPED_TRACE(std::string(kind->IndexFile));
        PageIndexFile file(*kind);
        // The same empty file that counts as a first run elsewhere is treated as damage here,
        // because pages exist that it does not list.
        ASSERT_TRUE(file.CreateEmptyFile());
        for (int id : {1, 3, 4}) {
            Touch(file.PageFolder() / (std::string(kind->PagePrefix) + std::to_string(id) + ".png"));
            Touch(file.PageFolder() / (std::string(kind->PagePrefix) + std::to_string(id) + ".icon.png"));
        }
        LogCapture log;
        auto result = file.Load();
        EXPECT_EQ(result.status, PageIndexStatus::Rebuilt);
        ASSERT_TRUE(result.root);
        std::vector<int32_t> ids;
        for (auto& p : result.root->BlankPageDatas) ids.push_back(p->ID);
        EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4}));
        EXPECT_EQ(Slurp(file.Path()), PageIndexJson::Write(*result.root));
        EXPECT_TRUE(fs::exists(file.Path().string() + ".damaged")) << "the empty file is kept aside";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "empty"));
    }
}

TEST_F(PageIndexTest, ARepeatedIDKeepsItsFirstRecordAndLogsTheOthers) {
    // Records count from 0. Record 2 repeats ID 2 with another path, and record 3 repeats ID 5
    // with exactly the same content. Both are dropped and both are logged.
    const std::string text =
        R"({"BlankPageDatas":[)"
        R"({"ID":2,"userSavePersistentPath":"BlankPages/0/BlankPage2","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}},)"
        R"({"ID":5,"userSavePersistentPath":"BlankPages/0/BlankPage5","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}},)"
        R"({"ID":2,"userSavePersistentPath":"BlankPages/0/Other","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}},)"
        R"({"ID":5,"userSavePersistentPath":"BlankPages/0/BlankPage5","SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})";
    LogCapture log;
    auto root = PageIndexJson::Parse(text);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->BlankPageDatas.size(), 2u);
    EXPECT_EQ(root->BlankPageDatas[0]->ID, 2);
    EXPECT_EQ(root->BlankPageDatas[0]->userSavePersistentPath, "BlankPages/0/BlankPage2") << "the first record stands";
    EXPECT_EQ(root->BlankPageDatas[1]->ID, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BlankPages/0/Other"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "record 3 repeats page ID 5"));
}

TEST_F(PageIndexTest, ReconcileKeepsExactlyThePagesWhoseFilesAreWholeAndMakesMissingIcons) {
    PageIndexFile blank(PageIndexFile::BlankPages());
    const fs::path pages = blank.PageFolder();
    // 1322 x 930 pixels at four bytes each make 4917840 bytes. The test's .png pictures hold raw
    // pixels, and one counts as whole when it has this length.
    const std::string whole(1322u * 930u * 4u, '\0');
    std::string argb = whole;
    // Each pixel becomes alpha FF, red 10, green 20, blue 30. The replacement is as long as what
    // it replaces, so the size stays whole.
    for (size_t i = 0; i < argb.size(); i += 4) argb.replace(i, 4, "\xFF\x10\x20\x30");
    auto file = [&](int id, const char* ext) { return pages / ("BlankPage" + std::to_string(id) + ext); };
    Touch(file(1, ".png"), whole);
    Touch(file(1, ".icon.png"), "icon 1");
    Touch(file(2, ".png"), argb);        // picture whole, icon missing
    Touch(file(3, ".icon.png"), "icon"); // no picture: a ghost record
    Touch(file(5, ".png"), "other size"); // not of the page's size: kept, no icon made
    Touch(file(7, ".png"), "other size"); // no record, not whole: not indexed
    Touch(file(4, ".png"), whole);       // whole files, no record
    Touch(file(4, ".icon.png"), "icon 4");
    Touch(file(6, ".png"), argb);        // whole picture, no record, no icon
    BlankPageRootData root;
    // Pages 1, 2, 3 and 5 are listed, while 4, 6 and 7 exist only as files. Together they cover
    // records without files and files without records.
    for (int id : {1, 2, 3, 5}) root.BlankPageDatas.push_back(blank.MakeRecord(id));
    ASSERT_TRUE(blank.Save(root));

    LogCapture log;
    auto result = blank.Reconcile();
    ASSERT_TRUE(result.root);
    std::vector<int32_t> ids;
    for (auto& p : result.root->BlankPageDatas) ids.push_back(p->ID);
    // Surviving records keep their order, and pages found on disk follow by number. So 4 comes
    // after 5, 3 is dropped for lack of a picture, and 7 is not taken in because it is not whole.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 5, 4, 6}));
    EXPECT_EQ(Slurp(blank.Path()), PageIndexJson::Write(*result.root));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "dropped the record of page 3"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the picture of page 5 is not of its size"));
    // A picture of the wrong size keeps its record, but no icon can be made from it.
    EXPECT_FALSE(fs::exists(file(5, ".icon.png")));
    EXPECT_EQ(Slurp(file(1, ".icon.png")), "icon 1") << "a whole page is left as it is";
    for (int id : {2, 6}) {
        // Unlike the raw pictures, the icon is a real PNG and has to decode.
        auto icon = Png::DecodeFile(file(id, ".icon.png"));
        ASSERT_TRUE(icon) << "icon of page " << id << " made from its picture";
        EXPECT_EQ(icon->width(), 1322);
        // The picture's bytes run alpha, red, green, blue, while the icon reads back with alpha
        // last. This pixel shows that the channels were reordered and not merely copied.
        EXPECT_EQ(icon->At(700, 400), (Rgba8{0x10, 0x20, 0x30, 0xFF}));
    }

    // Nothing left to mend: the index is not rewritten.
    const auto written = fs::last_write_time(blank.Path());
    // Setting the time back an hour makes any rewrite visible, even where the file system's clock
    // is too coarse to tell two quick writes apart.
    fs::last_write_time(blank.Path(), written - std::chrono::hours(1));
    // Page 5 still has its odd picture, yet that alone must not cause another write.
    EXPECT_EQ(blank.Reconcile().root->BlankPageDatas.size(), 5u);
    EXPECT_EQ(fs::last_write_time(blank.Path()), written - std::chrono::hours(1));
}

TEST_F(PageIndexTest, ASecondDamageNeverReplacesTheFirstCopyKept) {
    PageIndexFile neon(PageIndexFile::NeonPages());
    Touch(DataDir() / "NeonPages" / "0" / "NeonPage2.png");
    Touch(DataDir() / "NeonPages" / "0" / "NeonPage2.icon.png");
    ASSERT_TRUE(neon.WriteText("first damage"));
    EXPECT_EQ(neon.Load().status, PageIndexStatus::Rebuilt);
    // The first repair left a sound index, which is now damaged again while the first kept copy
    // still exists.
    ASSERT_TRUE(neon.WriteText("second damage"));
    auto again = neon.Load();
    EXPECT_EQ(again.status, PageIndexStatus::Rebuilt);
    ASSERT_TRUE(again.root);
    ASSERT_EQ(again.root->BlankPageDatas.size(), 1u);
    EXPECT_EQ(again.root->BlankPageDatas[0]->userSavePersistentPath, "NeonPages/0/NeonPage2");
    EXPECT_EQ(Slurp(DataDir() / "JSON" / "NeonPageDatas.json.damaged"), "first damage");
    // The first copy keeps the plain name and the second gets a number, so neither is lost.
    EXPECT_EQ(Slurp(DataDir() / "JSON" / "NeonPageDatas.json.damaged.2"), "second damage");
}

TEST_F(PageIndexTest, ADamagedIndexWithNoPageFilesBecomesAnEmptyIndex) {
    PageIndexFile blank(PageIndexFile::BlankPages());
    // The text starts with a UTF-8 byte order mark, so the file is not empty although it holds no
    // index.
    ASSERT_TRUE(blank.WriteText("\xEF\xBB\xBF garbage"));
    auto result = blank.Load();
    EXPECT_EQ(result.status, PageIndexStatus::Rebuilt);
    // Unlike the Empty status, a rebuild always brings a root here, even with no pages to list.
    ASSERT_TRUE(result.root);
    EXPECT_TRUE(result.root->BlankPageDatas.empty());
    EXPECT_EQ(Slurp(blank.Path()), PageIndexFile::EMPTY_JSON_TEXT_DATA);
}

}  // namespace
}  // namespace kivvo
