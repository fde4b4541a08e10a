// The parents' gallery scene: delete buttons, deleting, sharing and saving.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/platform/PhotoGallery.h"
#include "engine/platform/ShareSheet.h"
#include "engine/storage/FileOperations.h"
#include "gallery/AppShareManager.h"
#include "gallery/ParentArtGalleryManager.h"
#include "tests/gallery/GalleryTestSupport.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {
namespace fs = std::filesystem;

class ParentArtGalleryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameDataContainer::ResetForTests();
        loading = Loading::CreateDefault();
        const auto& free = PageIndexFile::BlankPages();
        const auto& neon = PageIndexFile::NeonPages();
        // ID 2 twice: only the first record of an ID goes.
        auto two = test::SavePage(free, 2, {0, 200, 0, 255});
        test::WriteIndex(free, {test::SavePage(free, 1, {200, 0, 0, 255}), two, PageIndexFile(free).MakeRecord(2)});
        test::WriteIndex(neon, {test::SavePage(neon, 1, {0, 0, 200, 255})});
        GameDataContainer::BlankPageRootData = PageIndexFile(free).Load().root;
        GameDataContainer::NeonPageRootData = PageIndexFile(neon).Load().root;
        World::RegisterScene("ParentsArtGallery", BuildParentsArtGallery);
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameDataContainer::ResetForTests();
    }
    void Open() {
        World::LoadSceneAsync("ParentsArtGallery");
        for (int i = 0; i < 10 && !manager; ++i) {
            Step();
            manager = World::FindObjectOfType<ParentArtGalleryManager>();
        }
        ASSERT_TRUE(manager);
        Step(2);
    }
    // A frame of that kind (and page), the rows scrolled until one shows.
    ParentFrame* FrameOf(DrawingType type, int id = -1) {
        return Find([&](ParentFrame* f) {
            return f->m_DrawingType == type && (id < 0 || (f->m_BlankPage && f->m_BlankPage->ID == id));
        });
    }
    // Every picture's frame, as the rows are scrolled from one end to the other.
    void ForEachPicture(const std::function<void(ParentFrame*)>& visit) {
        std::set<int> seen;
        for (float v : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            manager->m_ScrollbarOne->SetValue(v);
            manager->m_ScrollbarTwo->SetValue(v);
            Step();
            for (const auto& f : manager->Frames())
                if (f && seen.insert(f->PictureIndex()).second) visit(f.Get());
        }
    }
    // The first frame that matches, the rows scrolled from their left ends until one shows.
    ParentFrame* Find(const std::function<bool(ParentFrame*)>& match) {
        for (float v : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            manager->m_ScrollbarOne->SetValue(v);
            manager->m_ScrollbarTwo->SetValue(v);
            Step();
            for (const auto& f : manager->Frames())
                if (f && match(f.Get())) return f.Get();
        }
        return nullptr;
    }
    bool LoadingShown() const { return loading->m_Image.Get() && loading->m_Image->activeInHierarchy(); }

    Loading* loading = nullptr;
    ParentArtGalleryManager* manager = nullptr;
};

TEST_F(ParentArtGalleryTest, OnlyDrawingsOfferDeleteAndOnlySavedIconsOfferShare) {
    Open();
    // Free 1, 2 and the second record of 2 (same files), neon 1, every colouring page.
    StepSeconds(1.0f);  // the sweep
    ASSERT_EQ(manager->Pictures().size(), 4u + 18u);
    size_t visited = 0;
    // Frames are pooled: a frame shown again with another picture takes that picture's buttons.
    ForEachPicture([&](ParentFrame* f) {
        ++visited;
        const bool drawing = f->m_DrawingType == DrawingType::NormalColor || f->m_DrawingType == DrawingType::NeonColor;
        EXPECT_EQ(f->m_DeleteBtn->gameObject()->activeSelf(), drawing) << f->gameObject()->name();
        EXPECT_EQ(f->m_ShareButton->interactable(), drawing) << "colouring pages never coloured have no icon file";
        EXPECT_EQ(f->gameObject()->name(), "ParentFrame/" + std::to_string(f->PictureIndex()));
    });
    EXPECT_EQ(visited, 22u);
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->m_ShareMsg.find("\r"), std::string::npos);
    EXPECT_NE(f->m_ShareMsg.find("Download now!\nAndroid Link : " + ANDROID_URL() + "com.Tarnwick.fennibarn\nIOS link : "),
              std::string::npos)
        << f->m_ShareMsg;
}

TEST_F(ParentArtGalleryTest, DeletingADrawingRemovesOneRecordAndBothFilesAndTheFrameAtOnce) {
    Open();
    StepSeconds(1.0f);  // the sweep
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 2);
    ASSERT_TRUE(f);
    const int index = f->PictureIndex();
    ParentFrame* next = static_cast<ParentFrame*>(manager->FrameOf(index + 2));
    const std::shared_ptr<GalleryIcon> nextPicture = next ? next->Icon() : nullptr;
    const float place = f->gameObject()->localPosition.x;
    RectTransform* row = (index % 2 ? manager->m_RowOneScrollview : manager->m_RowTwoScrollview).Get();
    const float width = row->size().x;
    const fs::path icon = f->m_BlankPage->UserIconPath().FullPath();
    const fs::path picture = f->m_BlankPage->UserSavePath().FullPath();
    ASSERT_TRUE(fs::exists(icon) && fs::exists(picture));
    f->OnDelete();
    Step();
    EXPECT_FALSE(fs::exists(icon));
    EXPECT_FALSE(fs::exists(picture));
    auto onDisk = PageIndexFile(PageIndexFile::BlankPages()).Load().root;
    ASSERT_TRUE(onDisk);
    ASSERT_EQ(onDisk->BlankPageDatas.size(), 2u) << "exactly one record goes";
    EXPECT_EQ(onDisk->BlankPageDatas[0]->ID, 1);
    EXPECT_EQ(onDisk->BlankPageDatas[1]->ID, 2) << "the second record with that ID stays";
    EXPECT_EQ(GameDataContainer::BlankPageRootData->BlankPageDatas.size(), 2u);
    EXPECT_EQ(manager->FrameOf(index), nullptr) << "the deleted picture hangs no more";
    EXPECT_FLOAT_EQ(row->size().x, width - GalleryWall::FRAME_PITCH) << "its row closes up";
    if (next) {
        EXPECT_EQ(next->Icon(), nextPicture) << "the next frame keeps its picture";
        EXPECT_FLOAT_EQ(next->gameObject()->localPosition.x, place) << "and moves into the gap";
    }
    // The kid gallery reads the files: the page is gone from it.
    for (const auto& d : GalleryPictures::LoadBlankPages(PageIndexFile::BlankPages(), DrawingType::NormalColor))
        EXPECT_NE(d.IconPath, icon);
    // A neon drawing goes from its own index.
    ParentFrame* neon = FrameOf(DrawingType::NeonColor);
    ASSERT_TRUE(neon);
    neon->OnDelete();
    Step();
    EXPECT_TRUE(PageIndexFile(PageIndexFile::NeonPages()).Load().root->BlankPageDatas.empty());
}

TEST_F(ParentArtGalleryTest, SharingTwicePassesTheFirstPathAsPrevious) {
    auto sheet = std::make_shared<RecordingShareSheet>();
    ShareSheet::Set(sheet);
    ASSERT_TRUE(AppShareManager::CreateDefault());
    Open();
    ParentFrame* a = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(a);
    a->OnShareImage();
    EXPECT_EQ(GameDataContainer::PreviousShareImagepath, a->ImagePath());
    ParentFrame* b = FrameOf(DrawingType::NeonColor);
    ASSERT_TRUE(b);
    b->OnShareImage();
    EXPECT_EQ(GameDataContainer::PreviousShareImagepath, b->ImagePath());
    ASSERT_EQ(sheet->opened.size(), 2u);
    EXPECT_EQ(sheet->opened[1].files, std::vector<std::string>{b->ImagePath()});
    EXPECT_EQ(sheet->opened[1].subject, ParentFrame::SHARE_DRAWING_SUBJECT);
    ShareSheet::Set(nullptr);
}

TEST_F(ParentArtGalleryTest, SaveLogsTheResultAndTheIndicatorHidesOneSecondAfterTheRequest) {
    auto photos = std::make_shared<RecordingPhotoGallery>();
    PhotoGallery::Set(photos);
    Open();
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(f);
    LogCapture log;
    f->OnDownloadImage();
    EXPECT_TRUE(LoadingShown());
    ASSERT_EQ(photos->saved.size(), 1u);
    EXPECT_EQ(photos->saved[0].album, "ArtGallery");
    EXPECT_EQ(photos->saved[0].fileName, "KivvoDrawing.png");
    EXPECT_EQ(photos->saved[0].width, 132) << "the whole icon, not the thumbnail";
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "True ArtGallery/KivvoDrawing.png"));
    StepSeconds(0.9f);
    EXPECT_TRUE(LoadingShown());
    StepSeconds(0.15f);
    EXPECT_FALSE(LoadingShown());
    PhotoGallery::Set(nullptr);
}

}  // namespace
}  // namespace kivvo
