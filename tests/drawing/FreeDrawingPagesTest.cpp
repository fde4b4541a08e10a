// The free drawing scene's pages: what save and back write into the blank
// page index and the page folder, and the numbering of new pages.
#include "drawing/common/BlankPageIndex.h"
#include <limits>

#include "engine/log/Log.h"
#include "tests/drawing/FreeDrawingFixture.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Drives free drawing pages through draw, save, back and reopen, and compares three records of
// them: the index text, the files in the page folder, and the page list held in GameDataContainer.
// Two tests damage or empty the index first and expect it rebuilt from the page files. The last
// two call BlankPageIndex::NewPage directly with lists made in memory, to pin down how a number is
// chosen. Saving and deleting go through the file writer, so checks come after a settle or a
// drain.
class FreeDrawingPagesTest : public test::FreeDrawingTest {
protected:
    // The scene again, with `page` opened as the popup opens it.
    void Reopen(const std::shared_ptr<BlankPageData>& page) {
        // Both fields must hold the same record before the scene loads. `manager` is looked up
        // again afterwards, because the one from the earlier scene is no longer the one to use.
        GameDataContainer::CurrentBlankPage = page;
        AppData::SelectedPageConfig = page;
        ASSERT_TRUE(World::LoadSceneNow("NormalColorDrawing"));
        Step(2);
        manager = World::FindObjectOfType<NormalColorDrawingManager>();
        ASSERT_NE(manager, nullptr);
        StepSeconds(0.4f);
    }
    void Back() {
        manager->OnBack();
        Settle();
    }
    // Compared as whole text, so the key order, the lack of spaces and the sizes are all part of
    // what is checked.
    static constexpr const char* FIRST_INDEX =
        R"({"BlankPageDatas":[{"ID":1,"userSavePersistentPath":"BlankPages/0/BlankPage1",)"
        R"("SizePage":{"Width":1322,"Height":930},"SizeIcon":{"Width":1322,"Height":930}}]})";
};

TEST_F(FreeDrawingPagesTest, BackOnANewPageWithoutDrawingWritesNothing) {
    Open(1920, 1080);
    StepSeconds(0.4f);
    // The canvas must count as clear, since that is what makes back skip the write.
    ASSERT_TRUE(manager->m_CanvasController->IsClear());
    Back();
    EXPECT_FALSE(fs::exists(IndexPath())) << "the index file is not written";
    EXPECT_FALSE(fs::exists(PageFile(1, ".png")));
    EXPECT_FALSE(fs::exists(PageFile(1, ".icon.png")));
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene") << "the fade still leads home";
}

TEST_F(FreeDrawingPagesTest, SavingTwiceIndexesThePageOnceWithTheExactText) {
    LogCapture log;
    Open(1920, 1080);
    StepSeconds(0.4f);
    Stroke();
    manager->OnSave();
    Settle();
    EXPECT_EQ(IndexText(), FIRST_INDEX);
    // The .png page file holds bare pixels at four bytes each, with no header: 1322 * 930 * 4 =
    // 4,917,840 bytes.
    EXPECT_EQ(fs::file_size(PageFile(1, ".png")), 1322u * 930u * 4u);
    EXPECT_TRUE(fs::exists(PageFile(1, ".icon.png")));
    EXPECT_TRUE(log.Contains("save normal drawing JSON path: " + IndexPath().string()));
    EXPECT_TRUE(log.Contains(std::string("save normal drawing JSON data: ") + FIRST_INDEX));

    Stroke(100);
    const auto firstWrite = fs::last_write_time(PageFile(1, ".png"));
    manager->OnSave();
    Settle();
    EXPECT_EQ(IndexText(), FIRST_INDEX) << "no second record";
    // Not older, rather than strictly newer: two quick writes can get the same time on a file
    // system with coarse timestamps.
    EXPECT_GE(fs::last_write_time(PageFile(1, ".png")), firstWrite);
    ASSERT_TRUE(GameDataContainer::BlankPageRootData);
    EXPECT_EQ(GameDataContainer::BlankPageRootData->BlankPageDatas.size(), 1u);
}

TEST_F(FreeDrawingPagesTest, ReopenedPagesAreRewrittenOnBackAndRemovedWhenCleared) {
    Open(1920, 1080);
    StepSeconds(0.4f);
    Stroke();
    Back();
    ASSERT_EQ(IndexText(), FIRST_INDEX);
    ASSERT_TRUE(fs::exists(PageFile(1, ".strokes"))) << "how it was drawn is kept beside it";
    // The test keeps its own shared pointer to the record, so the same object can be reopened
    // twice, even after the scene that made it is gone.
    std::shared_ptr<BlankPageData> page = GameDataContainer::BlankPageRootData->BlankPageDatas.at(0);

    // Reopened and left without drawing: not clear, so its files are written again; no record added.
    fs::remove(PageFile(1, ".icon.png"));
    Reopen(page);
    // Opening the page brings its drawing back, so the canvas is not clear and back takes the
    // writing path. The icon deleted just before serves as the marker: it can only reappear if the
    // files are written again.
    EXPECT_FALSE(manager->m_CanvasController->IsClear());
    Back();
    EXPECT_TRUE(fs::exists(PageFile(1, ".icon.png"))) << "the files were written again";
    EXPECT_EQ(IndexText(), FIRST_INDEX);

    // Reopened, cleared, left: record and its files go, the index is rewritten.
    Reopen(page);
    // A clear canvas on a page that has a record means removal, whereas on a page never saved it
    // means that nothing is written.
    manager->m_CanvasController->ClearCanvas();
    Back();
    FileWriter::Shared().Drain();
    EXPECT_FALSE(fs::exists(PageFile(1, ".png")));
    EXPECT_FALSE(fs::exists(PageFile(1, ".icon.png")));
    EXPECT_FALSE(fs::exists(PageFile(1, ".strokes")));
    // The index file stays, with an empty list, even when its last page is removed.
    EXPECT_EQ(IndexText(), R"({"BlankPageDatas":[]})");
    EXPECT_TRUE(GameDataContainer::BlankPageRootData->BlankPageDatas.empty());
}

TEST_F(FreeDrawingPagesTest, APageSavedAndClearedAtOnceDoesNotComeBack) {
    Open(1920, 1080);
    StepSeconds(0.4f);
    Stroke();
    manager->OnSave();
    Step();  // the save routine hands the files to the writer at the end of this frame
    manager->m_CanvasController->ClearCanvas();
    // This back comes while the save is still running and must be ignored. If it were obeyed, the
    // page could be removed first and then written again by the save.
    manager->OnBack();
    Step();
    EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::NormalColorDrawing) << "no way out while the save runs";
    FileWriter::Shared().Drain();
    EXPECT_EQ(IndexText(), FIRST_INDEX) << "the save went on; its record came once its files were whole";
    // Gives the save routine time to end, so that the second back is accepted. The canvas is still
    // clear, so that back removes the page.
    StepSeconds(1.2f);
    manager->OnBack();
    Settle();
    FileWriter::Shared().Drain();
    EXPECT_FALSE(fs::exists(PageFile(1, ".png"))) << "deleted after the queued write, not before it";
    EXPECT_FALSE(fs::exists(PageFile(1, ".icon.png")));
    EXPECT_FALSE(fs::exists(PageFile(1, ".strokes")));
    EXPECT_EQ(IndexText(), R"({"BlankPageDatas":[]})");
}

TEST_F(FreeDrawingPagesTest, ADamagedIndexAtSaveTimeIsKeptAsideRebuiltAndTheFadeStillHappens) {
    fs::create_directories(DataDir() / "JSON");
    fs::create_directories(DataDir() / "BlankPages" / "0");
    // Page 4's files are on disk, but the index that named it is damaged.
    std::ofstream(PageFile(4, ".png"), std::ios::binary) << std::string(1322u * 930u * 4u, '\0');
    { std::ofstream(PageFile(4, ".icon.png"), std::ios::binary) << "png"; }
    { std::ofstream(IndexPath(), std::ios::binary) << "{\"BlankPageDatas\":[{\"ID\":4,"; }
    // The index text breaks off in the middle of its first record, so page 4 is known only by its
    // two files. The scene must rebuild the list from them and give the new page number 5.
    Open(1920, 1080);
    StepSeconds(0.4f);
    EXPECT_EQ(GameDataContainer::CurrentBlankPage->ID, 5) << "page 4's files are not overwritten";
    Stroke();
    // Damaged again while the page is drawn: found at save time.
    fs::remove_all(DataDir() / "JSON");
    // Removing the whole folder also removes the copy set aside at opening, so a .damaged file
    // found at the end can only come from the damage done here.
    fs::create_directories(DataDir() / "JSON");
    { std::ofstream(IndexPath(), std::ios::binary) << "not json"; }
    Back();
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");
    const std::string text = IndexText();
    // Page 4 is recovered from its files and page 5 is the one just saved; a rebuild that kept
    // only the current page would lose the first.
    EXPECT_NE(text.find(R"("ID":4,"userSavePersistentPath":"BlankPages/0/BlankPage4")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("ID":5,"userSavePersistentPath":"BlankPages/0/BlankPage5")"), std::string::npos) << text;
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(DataDir() / "JSON"))
        keptAside |= e.path().filename().string().find(".damaged") != std::string::npos;
    EXPECT_TRUE(keptAside) << "the damaged text is kept";
}

TEST_F(FreeDrawingPagesTest, AnEmptyIndexBesidePageFilesIsRebuiltSoTheNextSaveKeepsEveryPage) {
    fs::create_directories(DataDir() / "BlankPages" / "0");
    // Number 2 is left out on purpose: the rebuilt list must keep the gap, and the new page gets 5
    // rather than 2.
    for (int id : {1, 3, 4}) {
        std::ofstream(PageFile(id, ".png"), std::ios::binary) << std::string(1322u * 930u * 4u, char(id));
        std::ofstream(PageFile(id, ".icon.png"), std::ios::binary) << "png";
    }
    fs::create_directories(DataDir() / "JSON");
    { std::ofstream(IndexPath(), std::ios::binary); }  // 0 bytes
    Open(1920, 1080);
    StepSeconds(0.4f);
    EXPECT_EQ(GameDataContainer::CurrentBlankPage->ID, 5);
    Stroke();
    manager->OnSave();
    Settle();
    std::vector<int32_t> ids;
    // Read back through PageIndexFile, so the rebuilt file is also shown to load, and the IDs can
    // be compared in order.
    auto read = PageIndexFile(PageIndexFile::BlankPages()).Load();
    ASSERT_TRUE(read.root) << IndexText();
    for (const auto& p : read.root->BlankPageDatas) ids.push_back(p->ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4, 5})) << IndexText();
    EXPECT_TRUE(fs::exists(DataDir() / "JSON" / "BlankPageDatas.json.damaged")) << "the empty file is kept aside";
}

TEST_F(FreeDrawingPagesTest, NewPageNumbersFollowTheLastRecordAndSkipFilesNoRecordHolds) {
    const PageIndexKind& kind = PageIndexFile::BlankPages();
    const PageIndexFile file(kind);
    // Builds a list in memory only. No page files exist while the table below runs, so the records
    // alone decide the number.
    auto index = [&](std::vector<int> ids) {
        BlankPageRootData root;
        for (int id : ids) root.BlankPageDatas.push_back(file.MakeRecord(id));
        return root;
    };
    struct Case {
        const char* what;
        std::vector<int> ids;
        bool read;
        int expected;
    };
    // The number is one more than the last record's ID. With {2, 3} it is 4, so the gap at 1 is
    // not filled; with {1, 2} it is 3, so the number of a deleted last page is used again. No list
    // and an empty list both give 1.
    for (const Case& c : {Case{"nothing read", {}, false, 1}, Case{"empty index", {}, true, 1},
                          Case{"1 2 3", {1, 2, 3}, true, 4}, Case{"page 3 deleted", {1, 2}, true, 3},
                          Case{"page 1 deleted", {2, 3}, true, 4}}) {
        SCOPED_TRACE(c.what);
        BlankPageRootData root = index(c.ids);
        std::shared_ptr<BlankPageData> page = BlankPageIndex::NewPage(kind, c.read ? &root : nullptr);
        EXPECT_EQ(page->ID, c.expected);
        EXPECT_EQ(page->userSavePersistentPath, "BlankPages/0/BlankPage" + std::to_string(c.expected));
        EXPECT_EQ(page->SizePage, (Size{1322, 930}));
        EXPECT_EQ(page->SizeIcon, (Size{1322, 930}));
    }
    fs::create_directories(PageFile(3, ".png").parent_path());
    { std::ofstream(PageFile(3, ".icon.png")) << "left over"; }
    // The records alone would give 3, but page 3's icon is on disk. That one file, even without
    // its .png, is enough to move on to 4.
    BlankPageRootData two = index({1, 2});
    EXPECT_EQ(BlankPageIndex::NewPage(kind, &two)->ID, 4) << "an icon left on disk keeps its number taken";
}

TEST_F(FreeDrawingPagesTest, PastTheLargestIDANewPageTakesTheNextFreeNumberOrIsRefused) {
    const PageIndexKind& kind = PageIndexFile::BlankPages();
    const PageIndexFile file(kind);
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    fs::create_directories(PageFile(1, ".png").parent_path());
    { std::ofstream(PageFile(MAX, ".png")) << "left over"; }
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        int32_t expected;
    };
    // One more than the largest ID does not fit in 32 bits, so the search starts again from 1:
    // with {1, 2, MAX} the first free number is 3. With {MAX - 1} the next number is MAX, which
    // the file on disk holds, and 1 is free. After -5 the next would be -4, which is not a valid
    // page number, so 1 is used.
    for (const Case& c : {Case{"last ID is the largest", {1, 2, MAX}, 3},
                          Case{"the largest is taken by files", {MAX - 1}, 1},
                          Case{"a negative last ID", {-5}, 1}}) {
        SCOPED_TRACE(c.what);
        BlankPageRootData root;
        for (int32_t id : c.ids) root.BlankPageDatas.push_back(file.MakeRecord(id));
        std::shared_ptr<BlankPageData> page = BlankPageIndex::NewPage(kind, &root);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->ID, c.expected);
        EXPECT_EQ(page->userSavePersistentPath, "BlankPages/0/BlankPage" + std::to_string(c.expected));
    }
    // Every number the search would try is taken: refused, with a log line.
    BlankPageRootData full;
    for (int32_t id = 1; id <= BlankPageIndex::NEW_PAGE_SEARCH_LIMIT; ++id)
        full.BlankPageDatas.push_back(std::make_shared<BlankPageData>());
    for (int32_t id = 1; id <= BlankPageIndex::NEW_PAGE_SEARCH_LIMIT; ++id) full.BlankPageDatas[size_t(id - 1)]->ID = id;
    // The largest ID has to come last. Without it the next number would simply be
    // NEW_PAGE_SEARCH_LIMIT + 1, and the search over the taken numbers would not be reached.
    full.BlankPageDatas.push_back(file.MakeRecord(MAX));
    LogCapture log;
    // A refusal is a null page, so callers have to check the result before using it.
    EXPECT_FALSE(BlankPageIndex::NewPage(kind, &full));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no free page number"));
}

}  // namespace
}  // namespace kivvo
