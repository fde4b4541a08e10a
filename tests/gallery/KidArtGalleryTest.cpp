// The kid art gallery in a small home scene: what hangs where, the waits and
// the indicator, the viewer, the scroll sound, the belts and the far frames.
#include <gtest/gtest.h>

#include <set>

#include "core/AppEvents.h"
#include "core/GameDataContainer.h"
#include "core/Loading.h"
#include "core/SoundManager.h"
#include "core/AudioClipBinder.h"
#include "core/MultiResolution.h"
#include "engine/app/LayoutCheck.h"
#include "engine/app/Screen.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "gallery/ArtGalleryManager.h"
#include "gallery/KidArtGallery.h"
#include "gallery/KidFrame.h"
#include "input/InputManager.h"
#include "painting/page/IPageConfig.h"
#include "tests/gallery/GalleryTestSupport.h"
#include "tests/support/DrawnPage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"
#include "tests/support/TestClips.h"

namespace kivvo {
namespace {

// Runs the kid gallery in a home scene cut down to a camera, a world object, an input manager and
// the gallery. A test first writes the index files of the drawings it wants hung, then calls
// Build, then Open, which steps frames until the opening has run its course. After that it reads
// the frames, rows, camera, sounds and loading indicator, or calls the gallery's own handlers as a
// tap or scroll would. Nothing moves between steps, so each check sees the state of an exact
// frame.
class KidArtGalleryTest : public test::EngineTest {
protected:
    // Audio is opened once for the whole suite and closed after its last test, so the sound
    // manager made in each SetUp finds it open already.
    static void SetUpTestSuite() { ASSERT_TRUE(Audio::Open(true)); }
    static void TearDownTestSuite() { Audio::Close(); }

    void SetUp() override {
        EngineTest::SetUp();
        GameDataContainer::ResetForTests();
        // Playing looks sounds up by these names, so they must match the names the gallery asks
        // for. A clip missing here could not be heard by a check.
        auto table = std::make_shared<AudioClipBinder>(
            std::vector<ClipBinding>{
                {"ScrollArtGallery", "", test::MakeClip("ScrollArtGallery", 0.5f, 880), ""},
                {"Close", "", test::MakeClip("Close", 0.3f, 440), ""},
                {"OpenPopup", "", test::MakeClip("OpenPopup", 0.2f, 660), ""},
            },
            "gallery test");
        sound = SoundManager::Create(4, {table});
        loading = Loading::CreateDefault();
    }

    // The home scene's parts the gallery needs, then the gallery.
    void Build(std::vector<std::shared_ptr<IPageConfig>> coloring, bool realColoringList = false) {
        // The camera is found again by the tests through its position: x is 0 at home and
        // ART_GALLERY_CAMERA_X, scaled to the screen, when the gallery is open.
        SceneObject* cameraObject = SceneObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 5.4f;
        SceneObject* world = SceneObject::Create("World");
        SceneObject::Create("InputManager")->AddComponent<InputManager>();
        gallery = AddKidArtGallery({world, camera, nullptr, nullptr});
        // The list is replaced before the first Step, so the gallery's frames never run with the
        // real one. The lambda holds its own copy of the pages because it is called after Build
        // has returned. An empty list leaves only saved drawings on the wall.
        if (!realColoringList) gallery->m_ColoringPageList = [coloring] { return coloring; };
        Step();
    }

    // Opens and waits through the slide, the waits and the sweep.
    void Open() {
        OpenArtGallery::Trigger();
        // 1.5 s for the camera slide, 4 s before frames hang and 1 s for the sweep make 6.5 s.
        // Decoding may take longer than that, hence the wait for icons that follows.
        StepSeconds(1.5f + 4.0f + 1.0f);
        WaitForIcons();
    }
    // Steps until the loader has no decode left, then one frame more so the gallery can react to
    // the last one. The guard of 20000 frames keeps a stuck decode from hanging the run; the
    // method then simply returns and the caller's checks decide.
    void WaitForIcons() {
        for (int guard = 0; guard < 20000 && gallery->Loader()->Outstanding() > 0; ++guard) Step();
        Step();
    }
    // A missing indicator image counts as not shown.
    bool LoadingShown() const {
        const SceneObject* image = loading->m_Image.Get();
        return image && image->activeInHierarchy();
    }
    // Lists the pictures by source path in the order of Frames(), leaving out handles that no
    // longer hold a frame. Two openings are compared through it.
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const auto& f : gallery->Frames())
            if (f.Get()) out.push_back(f->Icon()->Data.SourcePath.string());
        return out;
    }
    // Counts only children with a KidFrame, so anything else placed in the row does not disturb
    // the numbers.
    int RowCount(RectTransform* row) const {
        int n = 0;
        for (const auto& c : row->gameObject()->children()) n += c->GetComponent<KidFrame>() != nullptr;
        return n;
    }
    bool Playing(const std::string& clip) { return sound->IsSFXPlaying(clip); }

    SoundManager* sound = nullptr;
    Loading* loading = nullptr;
    Camera* camera = nullptr;
    // Null until Build has run; the test that builds several scenes in a row uses this to tell its
    // first round from the later ones.
    ArtGalleryManager* gallery = nullptr;
};

// Passing true keeps the gallery's own colouring list, and no index file is written, so the 18
// colouring pages are all there is to hang.
TEST_F(KidArtGalleryTest, WithoutSavedDrawingsEveryColoringPageHangsWithItsDefaultIcon) {
    Build({}, true);
    Open();
    const auto pages = GalleryPictures::ColoringPageList();
    ASSERT_EQ(pages.size(), 18u);
    ASSERT_EQ(gallery->Frames().size(), pages.size());
    for (const auto& f : gallery->Frames()) {
        const BoardImageData& d = f->Icon()->Data;
        EXPECT_EQ(d.DrawingType, DrawingType::ColoringImage);
        EXPECT_EQ(d.SourcePath.parent_path().filename(), "pages") << d.SourcePath;
        EXPECT_FALSE(d.ShouldDelete);
    }
    // Pictures go to the rows in turn, so 18 of them give nine each.
    EXPECT_EQ(RowCount(gallery->m_RowOneScrollview.Get()), 9);
    EXPECT_EQ(RowCount(gallery->m_RowTwoScrollview.Get()), 9);
}

TEST_F(KidArtGalleryTest, FivePicturesHangThreeInRowTwoTwoInRowOneAfterTheWaitsAndKeepTheirOrder) {
    const auto& free = PageIndexFile::BlankPages();
    const auto& neon = PageIndexFile::NeonPages();
    // Two free drawings, two neon drawings with icons and one colouring page make the five
    // pictures expected below.
    test::WriteIndex(free, {test::SavePage(free, 1, {255, 0, 0, 255}), test::SavePage(free, 2, {0, 255, 0, 255})});
    auto noIcon = PageIndexFile(neon).MakeRecord(9);  // indexed but never given an icon: not hung
    test::WriteIndex(neon, {test::SavePage(neon, 1, {0, 0, 255, 255}), noIcon, test::SavePage(neon, 2, {9, 9, 9, 255})});
    auto page = GalleryPictures::ColoringPageList().front();
    Build({page});

    OpenArtGallery::Trigger();
    // Just past the 1.5 s slide and well inside the 4 s wait: the camera has arrived but the wall
    // must still be empty.
    StepSeconds(1.6f);
    EXPECT_TRUE(GameDataContainer::IsArtGalleryOpened) << "the camera slide has ended";
    EXPECT_NEAR(camera->gameObject()->position().x, ArtGalleryManager::ART_GALLERY_CAMERA_X, 1e-4f);
    EXPECT_TRUE(LoadingShown()) << "the indicator turns while the rows fill";
    EXPECT_TRUE(gallery->Frames().empty()) << "frames hang only after the 4 s wait";
    // 5.8 s since the opening, past the 5.5 s of slide and wait together.
    StepSeconds(4.2f);
    EXPECT_FALSE(LoadingShown());
    ASSERT_EQ(gallery->Frames().size(), 5u);
    EXPECT_EQ(RowCount(gallery->m_RowTwoScrollview.Get()), 3);
    EXPECT_EQ(RowCount(gallery->m_RowOneScrollview.Get()), 2);
    // Even indexes hang in row two and odd ones in row one: 0, 2 and 4 against 1 and 3, which
    // gives the counts of three and two.
    for (size_t i = 0; i < 5; ++i) {
        SceneObject* o = gallery->Frames()[i]->gameObject();
        EXPECT_EQ(o->name(), "KidFrame/" + std::to_string(i));
        EXPECT_EQ(o->parent(), (i % 2 ? gallery->m_RowOneScrollview : gallery->m_RowTwoScrollview)->gameObject());
    }
    // A set keeps each drawing type once, so a size of three proves that free, neon and colouring
    // pictures were all read.
    std::set<DrawingType> kinds;
    for (const auto& f : gallery->Frames()) kinds.insert(f->Icon()->Data.DrawingType);
    EXPECT_EQ(kinds.size(), 3u);
    StepSeconds(1.0f);
    EXPECT_FALSE(gallery->IsSweeping()) << "rows too short to scroll end their sweep too";
    const auto order = Order();

    // Closes and waits out the slide back, so the second opening starts from the home position
    // like the first.
    gallery->OnBack();
    StepSeconds(1.6f);
    EXPECT_FALSE(GameDataContainer::IsArtGalleryOpened);
    EXPECT_NEAR(camera->gameObject()->position().x, 0, 1e-4f);
    OpenArtGallery::Trigger();
    // Looked at on every frame, because an indicator that flashes up for a single one would be
    // missed by a check at the end.
    for (int i = 0; i < 6 * 60; ++i) {
        Step();
        ASSERT_FALSE(LoadingShown()) << "no indicator at a second opening, frame " << i;
    }
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(gallery->Frames().size(), 5u);
}

TEST_F(KidArtGalleryTest, FramesShowSmallThumbnailsAndTheViewerTheWholePictureUntilEscapeCloses) {
    const auto& free = PageIndexFile::BlankPages();
    // The icon is far larger than the 360 x 254 allowed for a thumbnail, so the checks below fail
    // if the picture is kept at full size.
    test::WriteIndex(free, {test::SavePage(free, 1, {200, 10, 10, 255}, {1322, 930})});
    Build({});
    Open();
    ASSERT_EQ(gallery->Frames().size(), 1u);
    KidFrame* frame = gallery->Frames()[0].Get();
    ASSERT_TRUE(frame->Icon()->IsLoaded());
    EXPECT_LE(frame->Icon()->Thumbnail->width(), 360);
    EXPECT_LE(frame->Icon()->Thumbnail->height(), 254);
    ASSERT_TRUE(frame->m_IconImage->sprite.IsValid());
    ASSERT_TRUE(frame->Look());
    // The image takes its tilt from the frame's look.
    EXPECT_FLOAT_EQ(frame->m_IconImage->gameObject()->localRotation, frame->Look()->RotationZ);

    frame->OnImageClick();
    DrawingImageFullScreen* viewer = DrawingImageFullScreen::Instance();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->IsShown());
    ASSERT_TRUE(viewer->m_DisplayImage->sprite.IsValid());
    EXPECT_EQ(viewer->m_DisplayImage->sprite.texture->width(), 1322) << "the whole picture, read again";
    EXPECT_FLOAT_EQ(viewer->m_ImageParent->localScale.x, 3);
    // Thirty frames without a key: the close sound must not come from opening the viewer, or the
    // last check of this test would prove nothing.
    Step(30);
    EXPECT_FALSE(Playing("Close"));

    test::InputHooks hooks;
    // Press and release go into separate frames, so the viewer can be checked while the key is
    // still down.
    test::PushKey(SDLK_ESCAPE, true);
    Step();
    EXPECT_TRUE(viewer->IsShown()) << "it closes when the key is released";
    test::PushKey(SDLK_ESCAPE, false);
    Step();
    EXPECT_FALSE(viewer->IsShown());
    EXPECT_TRUE(Playing("Close"));
}

// A neon picture shows large glowing as the neon board shows it, before its
// replay, at its end and once it is stopped: nothing jumps. Its file stays plain.
TEST_F(KidArtGalleryTest, TheViewerShowsANeonPictureGlowingBeforeDuringAndAfterItsReplay) {
    const PageIndexFile index(PageIndexFile::NeonPages());
    auto drawn = index.MakeRecord(4);
    // The drawing helper runs frames through the two callbacks, which lend it this fixture's
    // stepping.
    const std::optional<Image> saved = test::DrawAndSave(
        drawn, 2, 20, [this] { Step(); }, [this](float s) { StepSeconds(s); }, "Neon", {0.2f, 1, 1, 1});
    ASSERT_TRUE(saved);
    test::WriteIndex(PageIndexFile::NeonPages(), {drawn});
    // Memory gets the index as it was just written, so both agree on the neon drawing before the
    // gallery opens.
    GameDataContainer::NeonPageRootData = index.Load().root;
    Build({});
    Open();
    ASSERT_EQ(gallery->Frames().size(), 1u);
    gallery->Frames()[0]->OnImageClick();
    DrawingImageFullScreen* viewer = DrawingImageFullScreen::Instance();
    ASSERT_TRUE(viewer && viewer->m_PlayButton->gameObject()->activeSelf());
    // The lambda returns the pixels by value, so a picture kept from one call does not change when
    // the viewer shows something else later.
    auto shown = [&] { return viewer->m_DisplayImage->sprite.texture->pixels(); };
    // Counts the pixels that differ, walking the size of the first image, so the second must be at
    // least as large.
    auto differing = [](const Image& a, const Image& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += !(a.At(x, y) == b.At(x, y));
        return n;
    };
    const Image before = shown();
    ASSERT_EQ(before.width(), saved->width());
    EXPECT_GT(differing(before, *saved), 100) << "the glow lights the dark board around the lines";

    viewer->OnPlayReplay();
    ASSERT_TRUE(viewer->IsReplaying());
    // One second more than the longest time a replay may take, so it has ended whatever its
    // length.
    StepSeconds(ReplayPlayer::MAX_SECONDS + 1);
    ASSERT_FALSE(viewer->IsReplaying());
    EXPECT_EQ(differing(shown(), before), 0) << "the replay ends on the picture as it was shown";

    // This replay is stopped after half a second, while only part of the picture would be drawn.
    viewer->OnPlayReplay();
    StepSeconds(0.5f);
    ASSERT_TRUE(viewer->IsReplaying());
    viewer->OnStopReplay();
    EXPECT_EQ(differing(shown(), before), 0) << "stopped: back to the same glowing picture";

    std::optional<Image> file;
    // Reads the picture back from its file, to show that the glow is added for display only.
    ASSERT_TRUE(Extensions::HasSavedUserChanges(drawn.get(), file));
    EXPECT_EQ(differing(*file, *saved), 0) << "the saved picture is untouched";
}

TEST_F(KidArtGalleryTest, ScrollSoundNeedsAChangeOf0002AndDoesNotRestartWhilePlaying) {
    Build({}, true);
    Open();
    StepSeconds(1.0f);  // the sweep's own sound has ended
    ASSERT_FALSE(Playing("ScrollArtGallery"));
    ui::Scrollbar* bar = gallery->m_ScrollbarOne.Get();
    ASSERT_TRUE(bar);
    // Starting from 0.5, a step to 0.5019 is a change of 0.0019 and stays silent. The next step to
    // 0.5040 is measured from 0.5019, so it is 0.0021 and sounds.
    gallery->m_LastScrollValueOne = 0.5f;
    gallery->OnScrollOne(0.5019f);
    EXPECT_FALSE(Playing("ScrollArtGallery")) << "under the threshold";
    EXPECT_FLOAT_EQ(gallery->m_LastScrollValueOne, 0.5019f) << "the value is kept all the same";
    gallery->OnScrollOne(0.5040f);
    ASSERT_TRUE(Playing("ScrollArtGallery"));
    // Counts the sources playing this clip, since Playing alone cannot tell one sound from two at
    // once.
    auto players = [this] {
        int n = 0;
        for (const auto& s : sound->m_SFXAudioSources)
            n += s.Get() && s->isPlaying() && s->clip && s->clip->name() == "ScrollArtGallery";
        return n;
    };
    Step(3);
    gallery->OnScrollOne(0.7f);
    EXPECT_EQ(players(), 1) << "a second change while it plays starts no second sound";
    // The running sound gets a second to end first. The change to 0.2 is far over the threshold,
    // so only the inactive bar can keep it silent.
    bar->gameObject()->SetActive(false);
    StepSeconds(1.0f);
    gallery->OnScrollOne(0.2f);
    EXPECT_FALSE(Playing("ScrollArtGallery")) << "an inactive bar is silent";
}

// Positions are followed by hand through each move, with tiles 2048 wide and limits at -3000 and
// 3000.
TEST_F(KidArtGalleryTest, BeltTilesMoveWithTheRowAndWrapAtTheLimitsByTheFixedPitch) {
    SceneObject* root = SceneObject::Create("Belt");
    auto* belt = root->AddComponent<ConveyorBelt>();
    for (int i = 0; i < 3; ++i) {
        SceneObject* tile = SceneObject::Create("Tile", root);
        tile->AddComponent<RectTransform>()->sizeDelta = {2048, 100};
        belt->m_ImageList.emplace_back(tile->AddComponent<ui::Image>());
    }
    belt->m_MinPoint = -3000;
    belt->m_MaxPoint = 3000;
    // The test fills only the image list; the belt needs a frame before its own list of
    // rectangles, read below, is there.
    Step();
    auto xs = [&] {
        std::vector<float> v;
        for (auto& rt : belt->m_RectTransform) v.push_back(rt->gameObject()->localPosition.x);
        return v;
    };
    EXPECT_EQ(xs(), (std::vector<float>{-2048, 0, 2048}));
    // Limits are tested before the tiles move. Tile 0 stands at -2048, within them, and so ends at
    // -3048 without wrapping; only the next move finds it outside.
    belt->Move(-1000);  // nobody past a limit yet
    EXPECT_EQ(xs(), (std::vector<float>{-3048, -1000, 1048}));
    // Tile 0 goes one pitch after the last tile, 1048 + 2048 = 3096, and then takes part in the
    // move, which makes 3086.
    belt->Move(-10);  // tile 0 is past the left limit: it goes after the last one
    EXPECT_EQ(xs(), (std::vector<float>{1048 + 2048 - 10, -1010, 1038}));
    // Tile 0 lies beyond the right limit at 3086, yet a move of zero wraps nothing. Otherwise a
    // resting belt would shuffle its tiles.
    belt->Move(0);
    EXPECT_EQ(xs(), (std::vector<float>{3086, -1010, 1038}));
    belt->Move(10);  // tile 0 is past the right limit: it goes before tile 1
    EXPECT_EQ(xs(), (std::vector<float>{-1010 - 2048 + 10, -1000, 1048}));
}

TEST_F(KidArtGalleryTest, FramesFarFromViewLetTheirPictureGoAndTakeItBackNearIt) {
    const auto& free = PageIndexFile::BlankPages();
    std::vector<std::shared_ptr<BlankPageData>> pages;
    // 60 x 4 = 240 still fits the colour byte, so each drawing has its own red.
    for (int i = 1; i <= 60; ++i) pages.push_back(test::SavePage(free, i, {uint8_t(i * 4), 100, 50, 255}));
    test::WriteIndex(free, pages);
    Build({});
    Open();
    StepSeconds(1.0f);
    WaitForIcons();
    // Every picture is known to the gallery though only some have a frame, which is why the checks
    // below go by picture and not by frame.
    ASSERT_EQ(gallery->Pictures().size(), 60u);
    EXPECT_LT(gallery->MadeFrames(), 40u) << "frames exist only for the pictures near the rows' views";
    auto loaded = [&](size_t i) { return gallery->Pictures()[i]->IsLoaded(); };
    // The sweep ends at the right ends: the last frames are in view, the first far away.
    EXPECT_TRUE(loaded(59));
    // 59 hangs in row one and 58 in row two, so the right end of both rows is covered; 1 and 0 do
    // the same for the left ends.
    EXPECT_TRUE(loaded(58));
    EXPECT_FALSE(loaded(0));
    EXPECT_FALSE(loaded(1));
    // Zero is the left end. Both bars are set because the rows scroll separately.
    gallery->m_ScrollbarOne->SetValue(0);
    gallery->m_ScrollbarTwo->SetValue(0);
    Step();
    WaitForIcons();
    EXPECT_TRUE(loaded(0));
    EXPECT_TRUE(loaded(1));
    EXPECT_FALSE(loaded(59));
    ASSERT_TRUE(gallery->FrameOf(0));
    EXPECT_TRUE(gallery->FrameOf(0)->m_IconImage->sprite.IsValid());
    EXPECT_EQ(gallery->FrameOf(0)->gameObject()->name(), "KidFrame/0");
    EXPECT_FALSE(gallery->FrameOf(59)) << "its frame went back to the pool, to show a picture near the view";
    EXPECT_LT(gallery->MadeFrames(), 40u) << "scrolling reuses the frames";
}

// Screen rectangles (pixels) of a row's view and of the frames shown on it.
struct RowRects {
    Rect view;
    std::vector<Rect> boards;
};
// Measures what a player would see: pooled frames that are switched off are skipped, and so are
// frames without a measurable board.
RowRects RowOnScreen(ui::ScrollRect* view, RectTransform* content) {
    // Without this the rectangles could still be those of the layout before the last change.
    Canvas::UpdateAllLayouts();
    RowRects out;
    LayoutCheck::ScreenRect(view->gameObject(), out.view);
    for (const auto& c : content->gameObject()->children()) {
        if (!c->activeInHierarchy() || !c->GetComponent<KidFrame>()) continue;
        Rect r;
        if (SceneObject* board = c->Find("Board"); board && LayoutCheck::ScreenRect(board, r)) out.boards.push_back(r);
    }
    return out;
}

TEST_F(KidArtGalleryTest, ShortRowsHangCentredOnTheWallWithEveryFrameWhole) {
    struct Case {
        int pictures;
        Int2 screen;
    };
    // One picture leaves row one empty and five fill both rows unevenly. The screens run from 4:3
    // to wider than 16:9.
    for (const Case& c : {Case{1, {1920, 1080}}, Case{5, {1920, 1080}}, Case{5, {2048, 1536}}, Case{5, {2340, 1080}}}) {
        SCOPED_TRACE(::testing::Message() << c.pictures << " pictures at " << c.screen.x << " x " << c.screen.y);
        // The first round uses the scene state gtest has set up. Later rounds tear it down and set
        // it up by hand, and gtest tears down the last.
        if (gallery) {
            TearDown();
            SetUp();
        }
        // Set before Build, so the scene is made for this shape and not changed to it afterwards.
        Screen::SetSize(c.screen.x, c.screen.y);
        const auto& free = PageIndexFile::BlankPages();
        std::vector<std::shared_ptr<BlankPageData>> pages;
        for (int i = 1; i <= c.pictures; ++i) pages.push_back(test::SavePage(free, i, {uint8_t(40 * i), 90, 160, 255}));
        test::WriteIndex(free, pages);
        Build({});
        Open();
        StepSeconds(1.0f);
        int hung = 0;
        for (auto [view, content] : {std::pair{gallery->m_ScrollViewOne.Get(), gallery->m_RowOneScrollview.Get()},
                                     std::pair{gallery->m_ScrollViewTwo.Get(), gallery->m_RowTwoScrollview.Get()}}) {
            const RowRects row = RowOnScreen(view, content);
            hung += int(row.boards.size());
            // An empty row has no edges to measure; its count has already been added.
            if (row.boards.empty()) continue;
            // The edges start the wrong way round, so the first board replaces both.
            float left = 1e9f, right = -1e9f;
            for (const Rect& b : row.boards) {
                left = std::min(left, b.xMin());
                right = std::max(right, b.xMax());
            }
            // The tighter of the screen's edge and the row's view decides, as a frame can be cut
            // by either.
            EXPECT_GE(left, std::max(0.0f, row.view.xMin())) << "a frame is cut at the left";
            EXPECT_LE(right, std::min(float(c.screen.x), row.view.xMax())) << "a frame is cut at the right";
            EXPECT_NEAR((left + right) * 0.5f, c.screen.x * 0.5f, 2.0f) << "the frames stand centred on the screen";
        }
        // Adding up both rows shows that no frame was lost or left unmeasured.
        EXPECT_EQ(hung, c.pictures);
    }
}

TEST_F(KidArtGalleryTest, ANewScreenShapeLaysTheRowsOutAgainOnTheSamePictures) {
    const auto& free = PageIndexFile::BlankPages();
    std::vector<std::shared_ptr<BlankPageData>> pages;
    for (int i = 1; i <= 40; ++i) pages.push_back(test::SavePage(free, i, {uint8_t(i * 6), 100, 50, 255}));
    test::WriteIndex(free, pages);
    Build({});
    Open();
    StepSeconds(1.0f);
    // Somewhere between the ends, so a row that loses its place brings another picture to the
    // middle.
    gallery->m_ScrollbarOne->SetValue(0.4f);
    Step();
    // The picture of row one at the middle of the screen.
    auto middle = [&]() -> std::string {
        Canvas::UpdateAllLayouts();
        const float x = Screen::width() * 0.5f;
        std::string best;
        float nearest = 1e9f;
        // Takes the active frame whose centre is nearest to the middle of the screen and returns
        // its name, which carries the picture's index.
        for (const auto& c : gallery->m_RowOneScrollview->gameObject()->children()) {
            Rect r;
            if (!c->activeInHierarchy() || !c->GetComponent<KidFrame>() || !LayoutCheck::ScreenRect(c.get(), r)) continue;
            if (std::fabs(r.center().x - x) < nearest) nearest = std::fabs(r.center().x - x), best = c->name();
        }
        return best;
    };
    const std::string before = middle();
    // An empty name would mean nothing was measured, and the comparisons below would then hold for
    // no reason.
    ASSERT_FALSE(before.empty());
    // Each shape follows the last in the same open gallery, so errors of place would add up from
    // one to the next.
    for (Int2 shape : {Int2{2340, 1080}, Int2{2048, 1536}, Int2{1920, 1080}}) {
        SCOPED_TRACE(::testing::Message() << shape.x << " x " << shape.y);
        Screen::SetSize(shape.x, shape.y);
        Step(2);
        EXPECT_EQ(middle(), before) << "the row keeps its place on the pictures";
        Rect panel;
        ASSERT_TRUE(LayoutCheck::ScreenRect(gallery->m_ArtGalleryCanvas.Get(), panel));
        EXPECT_LE(panel.xMin(), 0.5f) << "the rows' panel spans the new screen";
        EXPECT_GE(panel.xMax(), shape.x - 0.5f);
        // The scale factor depends on the screen, so the camera has to be moved along when the
        // shape changes.
        EXPECT_NEAR(camera->gameObject()->position().x, ArtGalleryManager::ART_GALLERY_CAMERA_X * MultiResolution::ScaleFactor,
                    1e-3f)
            << "the open gallery stays in view";
    }
}

}  // namespace
}  // namespace kivvo
