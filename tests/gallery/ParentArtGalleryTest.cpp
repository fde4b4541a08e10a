// The parents' gallery scene: delete buttons, deleting, sharing and saving;
// a drawing that can be replayed is shared as its animation.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/MainThreadInbox.h"
#include "engine/platform/PhotoGallery.h"
#include "engine/platform/ShareSheet.h"
#include "engine/storage/FileOperations.h"
#include "gallery/AppShareManager.h"
#include "gallery/ParentArtGalleryManager.h"
#include "parent/CommonMessageBoxManager.h"
#include "services/AnalyticsManager.h"
#include "drawing/common/ReplayPlayer.h"
#include "engine/app/Time.h"
#include "engine/image/Apng.h"
#include "engine/storage/FileWriter.h"
#include "painting/filters/MaterialCache.h"
#include "tests/gallery/GalleryTestSupport.h"
#include "tests/support/DrawnPage.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {
namespace fs = std::filesystem;

// Fills the data folder with two free drawings and a neon one, loads their indexes into memory and
// opens the parents' gallery on them. Tests call Open first, get a frame through FrameOf and then
// use the frame's handlers as a parent's tap would. Frames are pooled and show pictures near the
// view, so the lookups scroll both rows as they search. The fixtures built on this one add
// recorded analytics, a drawing that can be replayed, and both ways of compressing an animation.
// Share sheets and photo galleries are set globally, so whoever sets one takes it away again.
class ParentArtGalleryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The container is global and would otherwise carry the drawings of one test into the
        // next.
        GameDataContainer::ResetForTests();
        loading = Loading::CreateDefault();
        box = CommonMessageBoxManager::CreateDefault();
        const auto& free = PageIndexFile::BlankPages();
        const auto& neon = PageIndexFile::NeonPages();
        // ID 2 twice: the index keeps the first record of an ID.
        auto two = test::SavePage(free, 2, {0, 200, 0, 255});
        test::WriteIndex(free, {test::SavePage(free, 1, {200, 0, 0, 255}), two, PageIndexFile(free).MakeRecord(2)});
        test::WriteIndex(neon, {test::SavePage(neon, 1, {0, 0, 200, 255})});
        // Read back from disk and not built by hand, so memory holds what loading keeps: one
        // record for each ID.
        GameDataContainer::BlankPageRootData = PageIndexFile(free).Load().root;
        GameDataContainer::NeonPageRootData = PageIndexFile(neon).Load().root;
        World::RegisterScene("ParentsArtGallery", BuildParentsArtGallery);
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameDataContainer::ResetForTests();
    }
    void Open() {
        // The scene loads over some frames, so the manager is looked for after each one, ten times
        // at most. Two further frames let the gallery settle before a frame is asked for.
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
        // A negative ID accepts any page of the type. When an ID is given, a frame without a page
        // record cannot match.
        return Find([&](ParentFrame* f) {
            return f->m_DrawingType == type && (id < 0 || (f->m_BlankPage && f->m_BlankPage->ID == id));
        });
    }
    // Every picture's frame, as the rows are scrolled from one end to the other.
    void ForEachPicture(const std::function<void(ParentFrame*)>& visit) {
        // Remembers picture indexes, not frames, because the same frame object can come back at
        // another scroll stop with another picture.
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
        // Leaves the rows where the match was found. The frame may be given another picture once
        // they scroll, so callers should look it up again after another search. Null means that no
        // stop showed a match.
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
    // The text is compared too, so another OK/Cancel box does not pass for the delete question.
    bool QuestionShown() const {
        const MessageBoxData* data = box->FindMessageBox(MessageBoxTye::OKCancel);
        return data && data->MessageBoxGO->activeInHierarchy() &&
               data->MessageText->text == ParentArtGalleryManager::DELETE_QUESTION;
    }
    // Delete, asked and answered: `button` is OK or Cancel.
    void Delete(ParentFrame* f, ButtonType button = ButtonType::OK) {
        // Goes the parent's whole way, from the tap through the box to the answer. The box belongs
        // to the shared manager, so its button is pressed there.
        f->OnDelete();
        StepSeconds(1.0f);  // the box grows in before its buttons answer
        ASSERT_TRUE(QuestionShown());
        box->OnOKCancelMessageBoxButtonClicked(int(button));
        Step();
    }

    Loading* loading = nullptr;
    CommonMessageBoxManager* box = nullptr;
    // Null until Open has found it; the loop in Open stops on that.
    ParentArtGalleryManager* manager = nullptr;
};

TEST_F(ParentArtGalleryTest, OnlyDrawingsOfferDeleteAndOnlySavedIconsOfferShare) {
    Open();
    // Free 1 and 2 (its repeated record is left out), neon 1, every colouring page.
    StepSeconds(1.0f);  // the sweep
    // Two free drawings, one neon drawing and 18 colouring pages: 21 pictures.
    ASSERT_EQ(manager->Pictures().size(), 3u + 18u);
    size_t visited = 0;
    // Frames are pooled: a frame shown again with another picture takes that picture's buttons.
    ForEachPicture([&](ParentFrame* f) {
        ++visited;
        // Both buttons follow the picture's type, so a pooled frame that kept its former buttons
        // would fail here.
        const bool drawing = f->m_DrawingType == DrawingType::NormalColor || f->m_DrawingType == DrawingType::NeonColor;
        EXPECT_EQ(f->m_DeleteBtn->gameObject()->activeSelf(), drawing) << f->gameObject()->name();
        EXPECT_EQ(f->m_ShareButton->interactable(), drawing) << "colouring pages never coloured have no icon file";
        EXPECT_EQ(f->gameObject()->name(), "ParentFrame/" + std::to_string(f->PictureIndex()));
    });
    // Proves that the five scroll stops together showed the whole wall; otherwise the checks in
    // the visit could have skipped pictures.
    EXPECT_EQ(visited, 21u);
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->m_ShareMsg.find("\r"), std::string::npos);
    // The shipped settings have no iOS store id: the message ends with the Android link.
    EXPECT_TRUE(f->m_ShareMsg.ends_with("Download now!\nAndroid Link : " + ANDROID_URL() + "com.Tarnwick.fennibarn"))
        << f->m_ShareMsg;
}

TEST_F(ParentArtGalleryTest, DeletingADrawingRemovesOneRecordAndBothFilesAndTheFrameAtOnce) {
    Open();
    StepSeconds(1.0f);  // the sweep
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 2);
    ASSERT_TRUE(f);
    // Neighbours in a row are two indexes apart, as pictures alternate between the rows. The one
    // at index + 2 is therefore the next to the right.
    const int index = f->PictureIndex();
    // There may be no such frame, if the picture is the last of its row or too far from the view.
    // The checks on it are then left out.
    ParentFrame* next = static_cast<ParentFrame*>(manager->FrameOf(index + 2));
    const std::shared_ptr<GalleryIcon> nextPicture = next ? next->Icon() : nullptr;
    // Place, row and width are noted before the deletion, because the frame is gone from the wall
    // afterwards.
    const float place = f->gameObject()->localPosition.x;
    RectTransform* row = (index % 2 ? manager->m_RowOneScrollview : manager->m_RowTwoScrollview).Get();
    const float width = row->size().x;
    const fs::path icon = f->m_BlankPage->UserIconPath().FullPath();
    const fs::path picture = f->m_BlankPage->UserSavePath().FullPath();
    // Both files must exist now, or finding them missing later would prove nothing.
    ASSERT_TRUE(fs::exists(icon) && fs::exists(picture));
    Delete(f);
    EXPECT_FALSE(QuestionShown());
    EXPECT_FALSE(fs::exists(icon));
    EXPECT_FALSE(fs::exists(picture));
    // Loaded afresh, so the check covers the index file and not only the copy in memory.
    auto onDisk = PageIndexFile(PageIndexFile::BlankPages()).Load().root;
    ASSERT_TRUE(onDisk);
    ASSERT_EQ(onDisk->BlankPageDatas.size(), 1u) << "exactly one record goes";
    EXPECT_EQ(onDisk->BlankPageDatas[0]->ID, 1);
    EXPECT_EQ(GameDataContainer::BlankPageRootData->BlankPageDatas.size(), 1u);
    EXPECT_EQ(manager->FrameOf(index), nullptr) << "the deleted picture hangs no more";
    // One picture less makes the row shorter by exactly one frame pitch.
    EXPECT_FLOAT_EQ(row->size().x, width - manager->m_FramePitch) << "its row closes up";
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
    Delete(neon);
    // The only neon record is gone, while the index file itself still loads.
    EXPECT_TRUE(PageIndexFile(PageIndexFile::NeonPages()).Load().root->BlankPageDatas.empty());
}

TEST_F(ParentArtGalleryTest, DeleteAsksFirstAndCancelKeepsTheDrawing) {
    Open();
    StepSeconds(1.0f);  // the sweep
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(f);
    const fs::path picture = f->m_BlankPage->UserSavePath().FullPath();
    // Keeps the index file's text, so that a cancelled delete can be shown to leave it the same to
    // the last byte.
    const std::string index = [] {
        std::string t;
        ReadFile(PageIndexFile(PageIndexFile::BlankPages()).Path(), t);
        return t;
    }();
    f->OnDelete();
    Step();
    EXPECT_TRUE(QuestionShown()) << "one tap only asks";
    EXPECT_TRUE(fs::exists(picture));
    f->OnDelete();  // tapped again while the question is up: still one question
    StepSeconds(1.0f);
    box->OnOKCancelMessageBoxButtonClicked(int(ButtonType::Cancel));
    Step();
    EXPECT_FALSE(QuestionShown());
    // If the second tap had queued another question, it would be the current box now.
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None) << "no second question queued";
    EXPECT_TRUE(fs::exists(picture));
    std::string after;
    ReadFile(PageIndexFile(PageIndexFile::BlankPages()).Path(), after);
    EXPECT_EQ(after, index);
    // Still on the wall; asked again, OK deletes it.
    f = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(f);
    Delete(f);
    EXPECT_FALSE(fs::exists(picture));
}

TEST_F(ParentArtGalleryTest, SharingTwicePassesTheFirstPathAsPrevious) {
    // Stands in for the system's sheet and keeps what it was asked to open, in order.
    auto sheet = std::make_shared<RecordingShareSheet>();
    ShareSheet::Set(sheet);
    ASSERT_TRUE(AppShareManager::CreateDefault());
    Open();
    ParentFrame* a = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(a);
    a->OnShareImage();
    // The path is stored at each share, so the first picture's path is there when the second share
    // begins. After that the second path replaces it.
    EXPECT_EQ(GameDataContainer::PreviousShareImagepath, a->ImagePath());
    ParentFrame* b = FrameOf(DrawingType::NeonColor);
    ASSERT_TRUE(b);
    b->OnShareImage();
    EXPECT_EQ(GameDataContainer::PreviousShareImagepath, b->ImagePath());
    ASSERT_EQ(sheet->opened.size(), 2u);
    EXPECT_EQ(sheet->opened[1].files, std::vector<std::string>{b->ImagePath()});
    EXPECT_EQ(sheet->opened[1].subject, ParentFrame::SHARE_DRAWING_SUBJECT);
    // The sheet is global; left in place it would receive the shares of later tests.
    ShareSheet::Set(nullptr);
}

TEST_F(ParentArtGalleryTest, SaveLogsTheResultAndTheIndicatorHidesOneSecondAfterTheRequest) {
    auto photos = std::make_shared<RecordingPhotoGallery>();
    PhotoGallery::Set(photos);
    Open();
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(f);
    // Captures from here on, so only the save's own lines can match.
    LogCapture log;
    f->OnDownloadImage();
    EXPECT_TRUE(LoadingShown());
    // The request goes out within the tap itself, while its result is logged by the next frame.
    ASSERT_EQ(photos->saved.size(), 1u);
    EXPECT_EQ(photos->saved[0].album, "ArtGallery");
    EXPECT_EQ(photos->saved[0].fileName, "KivvoDrawing.png");
    EXPECT_EQ(photos->saved[0].width, 132) << "the whole icon, not the thumbnail";
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "True ArtGallery/KivvoDrawing.png"));
    // One frame and 0.9 s is still under a second, and another 0.15 s goes past it. The hiding is
    // so pinned to about one second after the tap.
    StepSeconds(0.9f);
    EXPECT_TRUE(LoadingShown());
    StepSeconds(0.15f);
    EXPECT_FALSE(LoadingShown());
    PhotoGallery::Set(nullptr);
}

// The frames tell the parent through the OK box what a save or a share did.
class ParentGalleryReportTest : public ParentArtGalleryTest {
protected:
    void SetUp() override {
        ParentArtGalleryTest::SetUp();
        // Shared with the manager, so the tests can read the events it was given.
        analytics = std::make_shared<analytics::RecordingAnalyticsSdk>();
        AnalyticsManager::CreateDefault(true, analytics);
        ASSERT_TRUE(box);
        ASSERT_TRUE(AppShareManager::CreateDefault());
    }
    void TearDown() override {
        ShareSheet::Set(nullptr);
        PhotoGallery::Set(nullptr);
        ParentArtGalleryTest::TearDown();
    }
    // The OK box's text, or "" when no OK box is up.
    std::string OkBox() const {
        // Asks for the current box first, since a closed box may still hold its last text.
        return box->m_CurrentMessageBox == MessageBoxTye::OK ? box->FindMessageBox(MessageBoxTye::OK)->MessageText->text
                                                             : std::string();
    }
    // Presses OK once the box has appeared; the gallery closes it.
    void PressOk() {
        // Half a second before the press lets the box finish appearing, and half a second after it
        // lets the box go.
        StepSeconds(0.5f);
        box->OnOKMessageBoxButtonClicked(int(ButtonType::OK));
        StepSeconds(0.5f);
    }
    // Counts progression events whose first part is the name. An event without that field reads as
    // an empty string and does not match.
    int Recorded(std::string_view name) const {
        int n = 0;
        for (const auto& e : analytics->events) n += e.kind == "progression" && e.fields.value("progression01", "") == name;
        return n;
    }
    std::shared_ptr<analytics::RecordingAnalyticsSdk> analytics;
};

TEST_F(ParentGalleryReportTest, AShareThatDoesNotOpenTellsTheParentAndIsNotCounted) {
    auto sheet = std::make_shared<RecordingShareSheet>();
    ShareSheet::Set(sheet);
    Open();
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 1);
    // The answer is chosen before the tap, so this share fails and the one further down, from the
    // same frame, succeeds.
    sheet->result = ShareResultKind::Failed;
    f->OnShareImage();
    Step();
    EXPECT_EQ(OkBox(), ParentFrame::NOT_SHARED);
    EXPECT_EQ(Recorded("picture-shared-by-parent"), 0);
    PressOk();
    EXPECT_EQ(box->m_CurrentMessageBox, MessageBoxTye::None) << "the gallery closes the box";

    sheet->result = ShareResultKind::Shared;
    f->OnShareImage();
    Step();
    EXPECT_EQ(OkBox(), "") << "an opened share sheet speaks for itself";
    EXPECT_EQ(Recorded("picture-shared-by-parent"), 1);
}

TEST_F(ParentGalleryReportTest, WithoutTheMailProgramOnThePathTheShareFails) {
    Open();
    const fs::path empty = DataDir() / "no-programs";
    fs::create_directories(empty);
    // Copied into a string before PATH is changed, because the pointer getenv returns may not
    // survive setenv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", empty.c_str(), 1);
    LogCapture log;
    FrameOf(DrawingType::NormalColor, 1)->OnShareImage();  // the desktop sheet: xdg-email
    // Put back straight after the tap, so nothing later in the run searches an empty folder for
    // programs.
    setenv("PATH", path.c_str(), 1);
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Share sheet not opened"));
    EXPECT_EQ(OkBox(), ParentFrame::NOT_SHARED);
    EXPECT_EQ(Recorded("picture-shared-by-parent"), 0);
}

TEST_F(ParentGalleryReportTest, ASaveSaysWhereThePictureWentOrWhyItDidNot) {
    // Inside the test's data folder, so the real pictures folder stays untouched.
    const fs::path pictures = DataDir() / "Pictures";
    auto photos = std::make_shared<DesktopPhotoGallery>(pictures);
    PhotoGallery::Set(photos);
    Open();
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 1);
    f->OnDownloadImage();
    // Waits for the gallery's file work; the frame after it brings the result to the box.
    photos->Finish();
    Step();
    EXPECT_EQ(OkBox(), "Saved to Pictures/ArtGallery");
    EXPECT_TRUE(fs::exists(pictures / "ArtGallery" / "KivvoDrawing.png"));
    PressOk();

    // The album's place is taken by a file: the box gives the reason.
    fs::remove_all(pictures / "ArtGallery");
    // The stream is a temporary and closes at the end of the statement, so the file stands there
    // before the next save tries to make the folder.
    std::ofstream(pictures / "ArtGallery") << "not a folder";
    f->OnDownloadImage();
    photos->Finish();
    Step();
    // Searching backwards from position 0 can only match at the start, so this tests that the text
    // begins with NOT_SAVED. The reason follows it.
    EXPECT_EQ(OkBox().rfind(ParentFrame::NOT_SAVED, 0), 0u) << OkBox();
    EXPECT_NE(OkBox().find("cannot be made"), std::string::npos) << OkBox();
    // One save worked and one failed, and both taps count.
    EXPECT_EQ(Recorded("picture-downloaded-by-parent"), 2) << "counted whatever the outcome";
}

// The browser puts the file into its downloads: its gallery says so in its
// own words instead of a folder name.
TEST_F(ParentGalleryReportTest, AGalleryWithItsOwnNoticeIsBelievedOverTheFolderName) {
    auto photos = std::make_shared<RecordingPhotoGallery>();
    // A notice replaces the text made from the folder. Once it is cleared below, the same tap
    // gives the folder's name again.
    photos->notice = "Saved to your downloads:\nKivvoDrawing.png";
    PhotoGallery::Set(photos);
    Open();
    FrameOf(DrawingType::NormalColor, 1)->OnDownloadImage();
    Step();
    EXPECT_EQ(OkBox(), photos->notice);
    PressOk();
    photos->notice.clear();
    FrameOf(DrawingType::NormalColor, 1)->OnDownloadImage();
    Step();
    EXPECT_EQ(OkBox(), "Saved to ArtGallery");
}

// Free drawing 3 drawn on a canvas and saved: its strokes file replays.
class ParentGalleryReplayTest : public ParentArtGalleryTest {
protected:
    void SetUp() override {
        ParentArtGalleryTest::SetUp();
        const PageIndexFile index(PageIndexFile::BlankPages());
        // ID 3 is not used by the base fixture, so this is the one free drawing with strokes to
        // replay.
        drawn = index.MakeRecord(3);
        ASSERT_TRUE(test::DrawAndSave(drawn, 2, 20, [this] { Step(); }, [this](float s) { StepSeconds(s); }));
        auto root = index.Load().root;
        // Added to the index the base has written, then saved and loaded again, so disk and memory
        // both list drawings 1, 2 and 3.
        root->BlankPageDatas.push_back(drawn);
        index.Save(*root);
        GameDataContainer::BlankPageRootData = index.Load().root;
        sheet = std::make_shared<RecordingShareSheet>();
        ShareSheet::Set(sheet);
        ASSERT_TRUE(AppShareManager::CreateDefault());
        // As in scripted runs, an animation's thread keeps pace with the frames.
        MainThreadInbox::SetAnswerByNextFrame(true);
    }
    void TearDown() override {
        // Undoes the global settings made in SetUp; the material and brush caches are emptied only
        // after the scene is gone.
        MainThreadInbox::SetAnswerByNextFrame(false);
        ShareSheet::Set(nullptr);
        ParentArtGalleryTest::TearDown();
        MaterialCache::PurgeCache();
        BrushLibrary::Clear();
    }
    // Runs frames until the gallery has made its animations (at most `frames`);
    // answers how many ran.
    int MakeAnimations(int frames = 600) {
        // The limit keeps an animation that never finishes from hanging the run. The check after
        // the loop then reports it, and the number of frames is still returned.
        int n = 0;
        while (manager->AnimationsMaking() > 0 && n < frames) {
            Step();
            ++n;
        }
        EXPECT_EQ(manager->AnimationsMaking(), 0u);
        return n;
    }
    // Looks for the replay's board by name, to see whether an animation left it standing in the
    // scene.
    bool BoardStands() const { return World::Find("ReplayCanvas") != nullptr; }
    float SpinnerAngle() const { return loading->m_Image->localRotation; }
    std::shared_ptr<BlankPageData> drawn;
    std::shared_ptr<RecordingShareSheet> sheet;
};

TEST_F(ParentGalleryReplayTest, AReplayablePictureIsSharedAsItsAnimationAnotherAsItsIcon) {
    Open();
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 3);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->m_ShareButton->interactable());
    f->OnShareImage();
    EXPECT_TRUE(LoadingShown());
    // This ends when the pictures are made, but the file is still to be written. Drain waits for
    // the writer, and only then may the sheet have opened.
    MakeAnimations();
    EXPECT_TRUE(sheet->opened.empty()) << "the animation is shared once it is whole on disk";
    FileWriter::Shared().Drain();
    ASSERT_EQ(sheet->opened.size(), 1u);
    const ShareContent& shared = sheet->opened[0];
    const fs::path file = DataDir() / "Shared" / "BlankPages-0-BlankPage3.png";
    EXPECT_EQ(shared.files, std::vector<std::string>{file.string()}) << "the animated picture, not the icon";
    EXPECT_EQ(shared.subject, ParentFrame::SHARE_DRAWING_SUBJECT);
    EXPECT_EQ(shared.text, f->m_ShareMsg);
    EXPECT_EQ(GameDataContainer::PreviousShareImagepath, file.string());
    std::string bytes;
    ASSERT_TRUE(ReadFile(file, bytes));
    // Reads the file's own header: 48 pictures at half the page's width, the same numbers that
    // RenderAnimation is given in the test of the saved file.
    auto info = Apng::ReadInfo(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, 48u);
    EXPECT_EQ(info->width, drawn->Size().x / 2);

    // A picture that cannot be replayed is shared as before: its icon.
    ParentFrame* plain = FrameOf(DrawingType::NormalColor, 1);
    ASSERT_TRUE(plain);
    // This picture has no strokes, so its icon is shared within the tap, without frames or a drain
    // in between.
    plain->OnShareImage();
    ASSERT_EQ(sheet->opened.size(), 2u) << "at once";
    EXPECT_EQ(sheet->opened[1].files, std::vector<std::string>{plain->ImagePath()});
    EXPECT_EQ(GameDataContainer::PreviousShareImagepath, plain->ImagePath());
}

TEST_F(ParentGalleryReplayTest, DeletingADrawingRemovesHowItWasDrawnAfterItsPictures) {
    Open();
    ParentFrame* f = FrameOf(DrawingType::NormalColor, 3);
    ASSERT_TRUE(f);
    f->OnShareImage();
    // The shared copy has to be on disk first, so that its removal can be seen below.
    MakeAnimations();
    FileWriter::Shared().Drain();
    const fs::path strokes = drawn->UserStrokesPath().FullPath();
    const fs::path animation = DataDir() / "Shared" / "BlankPages-0-BlankPage3.png";
    ASSERT_TRUE(fs::exists(strokes) && fs::exists(animation));
    Delete(FrameOf(DrawingType::NormalColor, 3));
    // Lets the writer finish, so a write still waiting cannot bring a file back after the checks.
    FileWriter::Shared().Drain();
    EXPECT_FALSE(fs::exists(drawn->UserSavePath().FullPath()));
    EXPECT_FALSE(fs::exists(drawn->UserIconPath().FullPath()));
    EXPECT_FALSE(fs::exists(strokes));
    EXPECT_FALSE(fs::exists(animation)) << "the shared copy goes with it";
    EXPECT_TRUE(fs::exists(PageIndexFile(PageIndexFile::BlankPages()).MakeRecord(1)->UserSavePath().FullPath()))
        << "the other drawings keep their files";
}

// The animation is made over frames, compressed on a thread of its own or,
// without worker threads, a few rows a frame: both ways are run.
class ParentGalleryAnimationTest : public ParentGalleryReplayTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ParentGalleryReplayTest::SetUp();
        photos = std::make_shared<RecordingPhotoGallery>();
        PhotoGallery::Set(photos);
        // An empty scene, used only to leave the gallery.
        World::RegisterScene("Elsewhere", [](Scene&) {});
    }
    void TearDown() override {
        PhotoGallery::Set(nullptr);
        ParentGalleryReplayTest::TearDown();
    }
    ParentFrame* OpenDrawn() {
        Open();
        // Set once the manager exists and before a tap starts an animation. The parameter chooses
        // between a thread and compressing within the frames.
        manager->m_AnimateOnThread = GetParam();
        return FrameOf(DrawingType::NormalColor, 3);
    }
    std::string Told() const {
        const MessageBoxData* data = box->FindMessageBox(MessageBoxTye::OK);
        return box->m_CurrentMessageBox == MessageBoxTye::OK && data ? data->MessageText->text : std::string();
    }
    // Initialised when the fixture is constructed, before SetUp runs, so the data folder has to be
    // known by then.
    const fs::path shared = DataDir() / "Shared" / "BlankPages-0-BlankPage3.png";
    std::shared_ptr<RecordingPhotoGallery> photos;
};

TEST_P(ParentGalleryAnimationTest, TheGameGoesOnWhileItIsMadeAndTheSavedFileIsTheOneMadeInOneGo) {
    ParentFrame* f = OpenDrawn();
    ASSERT_TRUE(f);
    // The same drawing rendered in one call, as the measure for the file that is made over many
    // frames.
    const auto whole = ReplayPlayer::RenderAnimation(drawn, 48, 0.5f, false);
    ASSERT_TRUE(whole);
    f->OnSaveReplay();
    EXPECT_TRUE(photos->saved.empty()) << "nothing is made in the tap's frame";
    EXPECT_TRUE(LoadingShown());
    // Angle and frame count are taken right after the tap; three frames later the count has to be
    // exactly three higher and the spinner turned.
    const float angle = SpinnerAngle();
    const int64_t frame0 = Time::frameCount();
    Step(3);
    EXPECT_EQ(Time::frameCount(), frame0 + 3);
    EXPECT_NE(SpinnerAngle(), angle) << "the indicator turns: the frames go on";
    EXPECT_EQ(manager->AnimationsMaking(), 1u);
    EXPECT_TRUE(photos->saved.empty());
    const int frames = MakeAnimations();
    // Of the 48 pictures, three at most were made in the three frames above. At one a frame that
    // leaves 45 or more.
    EXPECT_GE(frames, 45) << "one picture a frame at most";
    ASSERT_EQ(photos->saved.size(), 1u);
    EXPECT_EQ(photos->saved[0].fileName, "KivvoDrawing drawn.png");
    EXPECT_TRUE(photos->saved[0].file == *whole) << "byte for byte the file made at once";
    EXPECT_FALSE(BoardStands());
    // The save's result reaches the box over the next frames, and the indicator goes down.
    Step(2);
    EXPECT_EQ(Told(), "Saved to ArtGallery");
    EXPECT_FALSE(LoadingShown());
}

TEST_P(ParentGalleryAnimationTest, LeavingTheGalleryMidwayStopsItCleanly) {
    ParentFrame* f = OpenDrawn();
    ASSERT_TRUE(f);
    // A share and a save of the same drawing are two separate animations, so leaving has to stop
    // both.
    f->OnShareImage();
    f->OnSaveReplay();
    Step(5);
    ASSERT_EQ(manager->AnimationsMaking(), 2u);
    LogCapture log;
    World::LoadSceneAsync("Elsewhere");
    Step(5);
    // Any write already handed over would be finished by now and show up in the checks on the
    // folder.
    FileWriter::Shared().Drain();
    EXPECT_FALSE(World::FindObjectOfType<ParentArtGalleryManager>());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "not made: the gallery closed"));
    EXPECT_FALSE(BoardStands());
    EXPECT_FALSE(fs::exists(shared)) << "nothing written";
    // The folder may have been made, but it must then be empty: a part-written file under another
    // name would be found here too.
    EXPECT_FALSE(fs::exists(shared.parent_path()) && !fs::is_empty(shared.parent_path())) << "no half file either";
    EXPECT_TRUE(sheet->opened.empty());
    EXPECT_TRUE(photos->saved.empty());
    // Each animation holds the indicator, so a count of zero means that both let go of it.
    EXPECT_EQ(loading->HolderCount(), 0u) << "the indicator goes down with it";
}

TEST_P(ParentGalleryAnimationTest, DeletingThePageMidwayCancelsItsAnimation) {
    ParentFrame* f = OpenDrawn();
    ASSERT_TRUE(f);
    f->OnShareImage();
    Step(5);
    ASSERT_EQ(manager->AnimationsMaking(), 1u);
    // Called directly, because the helper Delete steps a whole second for the box, and the
    // animation would run on in that time.
    f->DeleteConfirmed();
    // Cancelled within the same call, before another frame runs.
    EXPECT_EQ(manager->AnimationsMaking(), 0u);
    // More frames than the 48 pictures need, so an animation that had gone on unseen would have
    // come to its end.
    Step(60);
    FileWriter::Shared().Drain();
    EXPECT_FALSE(fs::exists(shared)) << "neither shared nor brought back";
    EXPECT_FALSE(fs::exists(drawn->UserStrokesPath().FullPath()));
    EXPECT_TRUE(sheet->opened.empty());
    EXPECT_FALSE(BoardStands());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Told(), "") << "the parent deleted it: nothing to tell";
}

// Runs each test of the fixture twice, and the name tells which way failed: InTheFrames for false,
// OnAThread for true.
INSTANTIATE_TEST_SUITE_P(Compressing, ParentGalleryAnimationTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnAThread" : "InTheFrames"; });

TEST(ParentFrameTest, TheShownFolderIsTheAlbumAndTheFolderHoldingIt) {
    // The file name is dropped and the last two folders are kept. With a single folder above the
    // file, as in the second case, that one is shown alone.
    EXPECT_EQ(ParentFrame::ShownFolder("/home/ann/Bilder/ArtGallery/NormalPage1 (2).png"), "Bilder/ArtGallery");
    EXPECT_EQ(ParentFrame::ShownFolder("ArtGallery/x.png"), "ArtGallery");
}

}  // namespace
}  // namespace kivvo
