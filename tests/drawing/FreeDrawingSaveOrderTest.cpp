// What a save leaves when it is cut short: the page record is written only
// after the picture and icon are whole, and a save that cannot be written is
// told to the child while the drawing stays open.
#include <condition_variable>
#include <mutex>

#include "drawing/free/NormalDrawingSelection.h"
#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "parent/CommonMessageBoxManager.h"
#include "tests/drawing/FreeDrawingFixture.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// The real disk, except for the page files: `hold` keeps the writer at its
// first page file until released, `refuse` makes them fail as a full disk does.
class PageFileOps : public IFileOperations {
public:
    bool refuse = false;
    void Hold() {
        std::lock_guard lock(m_Mutex);
        m_Held = true;
    }
    void Release() {
        {
            std::lock_guard lock(m_Mutex);
            m_Held = false;
        }
        m_Wake.notify_all();
    }
    // Blocks until the writer waits at a page file.
    void WaitUntilWriterHeld() {
        std::unique_lock lock(m_Mutex);
        m_Wake.wait(lock, [this] { return m_Waiting; });
    }
    int OpenForWrite(const fs::path& p) override {
        if (p.string().find("BlankPages") != std::string::npos) {
            std::unique_lock lock(m_Mutex);
            m_Waiting = true;
            m_Wake.notify_all();
            m_Wake.wait(lock, [this] { return !m_Held; });
            m_Waiting = false;
            if (refuse) return -1;
        }
        return real.OpenForWrite(p);
    }
    bool Write(int fd, const void* d, size_t n) override { return real.Write(fd, d, n); }
    bool Sync(int fd) override { return real.Sync(fd); }
    bool Close(int fd) override { return real.Close(fd); }
    bool Rename(const fs::path& a, const fs::path& b) override { return real.Rename(a, b); }
    bool SyncDirectory(const fs::path& d) override { return real.SyncDirectory(d); }
    bool Remove(const fs::path& p) override { return real.Remove(p); }
    PosixFileOperations real;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Held = false;
    bool m_Waiting = false;
};

std::string Bytes(const fs::path& p) {
    std::string text;
    ReadFile(p, text);
    return text;
}

class FreeDrawingSaveOrderTest : public test::FreeDrawingTest {
protected:
    void SetUp() override {
        FreeDrawingTest::SetUp();
        box = CommonMessageBoxManager::CreateDefault();
        FileWriter::Shared().SetFileOperations(ops);
    }
    void TearDown() override {
        ops.Release();
        FileWriter::Shared().SetFileOperations(PosixFileOperations::Shared());
        FreeDrawingTest::TearDown();
    }
    bool SaveFailedBoxShown() const {
        const MessageBoxData* data = box->FindMessageBox(MessageBoxTye::OK);
        return data && data->MessageBoxGO->activeInHierarchy() &&
               data->MessageText->text == DrawingSceneManager::SAVE_FAILED_MESSAGE;
    }
    // Page 1 saved whole, then drawn on again.
    void SaveFirstPage() {
        Open(1920, 1080);
        StepSeconds(0.4f);
        Stroke();
        manager->OnSave();
        Settle();
        ASSERT_TRUE(IndexText().find(R"("ID":1)") != std::string::npos) << IndexText();
        if (NormalDrawingSelection* popup = NormalDrawingSelection::Instance()) popup->Hide();
        Stroke(120);
    }

    PageFileOps ops;
    CommonMessageBoxManager* box = nullptr;
};

TEST_F(FreeDrawingSaveOrderTest, TheRecordIsWrittenOnlyOnceThePictureAndIconAreWhole) {
    Open(1920, 1080);
    StepSeconds(0.4f);
    Stroke();
    ops.Hold();
    manager->OnSave();
    Step();  // the canvas hands its files to the writer at the end of this frame
    ops.WaitUntilWriterHeld();
    // A kill here leaves no record without its files.
    EXPECT_EQ(IndexText().find(R"("ID":1)"), std::string::npos) << IndexText();
    EXPECT_FALSE(fs::exists(PageFile(1, ".png")));
    ops.Release();
    Settle();
    EXPECT_NE(IndexText().find(R"("ID":1,"userSavePersistentPath":"BlankPages/0/BlankPage1")"), std::string::npos)
        << IndexText();
    EXPECT_EQ(fs::file_size(PageFile(1, ".png")), 1322u * 930u * 4u);
    EXPECT_TRUE(fs::exists(PageFile(1, ".icon.png")));
}

TEST_F(FreeDrawingSaveOrderTest, AFailedSaveIsToldAndTheDrawingStaysOpenWithTheOlderPageIntact) {
    SaveFirstPage();
    const std::string index = IndexText(), picture = Bytes(PageFile(1, ".png")), icon = Bytes(PageFile(1, ".icon.png"));
    // Then a new page, drawn, and saved (or left) on a disk that takes nothing more.
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back" : "save");
        ops.refuse = true;
        auto page = BlankPageIndex::NewPage(PageIndexFile::BlankPages(), GameDataContainer::BlankPageRootData.get());
        ASSERT_EQ(page->ID, 2);
        GameDataContainer::CurrentBlankPage = page;
        AppData::SelectedPageConfig = page;
        ASSERT_TRUE(World::LoadSceneNow("NormalColorDrawing"));
        Step(2);
        manager = World::FindObjectOfType<NormalColorDrawingManager>();
        StepSeconds(0.4f);
        Stroke();
        LogCapture log;
        if (back) manager->OnBack();
        else manager->OnSave();
        for (int i = 0; i < 180 && !SaveFailedBoxShown(); ++i) Step();
        EXPECT_EQ(World::ActiveScene().name(), "NormalColorDrawing") << "the drawing stays open";
        EXPECT_FALSE(manager->m_CanvasController->IsClear()) << "nothing drawn is lost";
        EXPECT_TRUE(SaveFailedBoxShown());
        EXPECT_EQ(manager->m_Kivvo->m_AnimationState, GameplayCharacterAnimationState::Sad);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be saved"));
        EXPECT_EQ(IndexText(), index) << "no record of the page that was not saved";
        EXPECT_FALSE(fs::exists(PageFile(2, ".png")));
        EXPECT_EQ(Bytes(PageFile(1, ".png")), picture);
        EXPECT_EQ(Bytes(PageFile(1, ".icon.png")), icon);

        // OK closes the box; with room on the disk again the same drawing saves.
        StepSeconds(1.0f);
        box->OnOKMessageBoxButtonClicked(int(ButtonType::OK));
        Step();
        EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None);
        ops.refuse = false;
        manager->OnSave();
        Settle(2.5f);
        EXPECT_FALSE(SaveFailedBoxShown());
        EXPECT_NE(IndexText().find(R"("ID":2)"), std::string::npos) << IndexText();
        EXPECT_EQ(fs::file_size(PageFile(2, ".png")), 1322u * 930u * 4u);
        if (NormalDrawingSelection* popup = NormalDrawingSelection::Instance()) popup->Hide();
        // The next round starts from page 1 alone again.
        manager->m_CanvasController->ClearCanvas();
        manager->OnBack();
        Settle();
        ASSERT_EQ(IndexText(), index);
    }
}

}  // namespace
}  // namespace kivvo
