// The canvas: page activation, layers, clearing, the input rectangle, saving
// at the end of the frame, the icon and the exported picture.
#include <fstream>

#include <gtest/gtest.h>

#include "core/GameDataContainer.h"
#include "core/SoundManager.h"
#include "engine/app/Screen.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"
#include "services/AnalyticsManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// The colour expected where the fixture page's outline covers the picture. The save test and the
// export test both compare pixels with it.
constexpr Rgba8 INK{0x2B, 0x23, 0x40, 255};

// Reads the whole file as raw bytes. A file that is missing or cannot be opened gives an empty
// vector instead of an error, so callers check the size or emptiness before they rely on a
// comparison.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Tests build a canvas through MakeCanvas, paint straight into its pixels through Picture, and
// then check pixels, files or log lines. Saving has two delays to step over: a save put off to the
// next frame needs Step, and the file work needs FileWriter's Drain before anything is read back
// from disk.
class CanvasControllerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Paths::InitAssetsFolder(KIVVO_TEST_DATA_DIR);  // the fixture page lives at pages/shapes
        GameDataContainer::CurrentScene = SceneName::ColoringImage;
    }
    // The selected page and the current scene are static, so they outlive a test. A selected page
    // left behind would win over the start page of the next canvas that is made.
    void TearDown() override {
        AppData::SelectedPageConfig.reset();
        GameDataContainer::CurrentScene = SceneName::None;
        EngineTest::TearDown();
    }

    // The start page and the configure callback are applied inside AddConfigured, because the
    // canvas opens its page while it is being added: once this returns, the picture, warnings and
    // callbacks have already happened. Fields set on the returned pointer come too late to affect
    // that first page. The configure callback runs after the start page is set, and the position
    // is in place before the component exists.
    template <typename Configure>
    CanvasController* MakeCanvas(std::shared_ptr<IPageConfig> page, Configure&& configure, Vec3 at = {}) {
        SceneObject* o = SceneObject::Create("Canvas");
        o->localPosition = at;
        return o->AddConfigured<CanvasController>([&](CanvasController& c) {
            c._startPageConfig = std::move(page);
            configure(c);
        });
    }
    // A Vec3 as second argument fits the template above equally well, and C++ then prefers this
    // non-template overload, so the position is not mistaken for a configure callback.
    CanvasController* MakeCanvas(std::shared_ptr<IPageConfig> page, Vec3 at = {}) {
        return MakeCanvas(std::move(page), [](CanvasController&) {}, at);
    }

    // The version is part of the page's path. Two configs made with the same version share their
    // saved files, while another version is a different page with the same source pictures.
    static std::shared_ptr<PageConfig> Shapes(int version = 0) {
        return std::make_shared<PageConfig>(PageConfigPathInfo(PagePath("pages/shapes", version)));
    }
    // Needs no asset files, since the size is given here. The default of 40 by 30 is what several
    // tests rely on when they check the width or the last pixel.
    static std::shared_ptr<BlankPageConfig> Blank(const std::string& name, int w = 40, int h = 30) {
        return std::make_shared<BlankPageConfig>(PagePath("BlankPages/" + name, 0), w, h);
    }
    // Returns the live picture, not a copy, so writing to it paints the canvas without going
    // through a brush. It needs an open page: a canvas whose page was null has no back layer to
    // dereference.
    static Image& Picture(CanvasController* c) { return c->BackLayerController()->RenderTexture().image; }
};

TEST_F(CanvasControllerTest, ColouringPageShowsOutlineRegionAndStartsClear) {
    int calls = 0;
    IPageConfig* seen = nullptr;
    auto page = Shapes();
    CanvasController* canvas = MakeCanvas(page, [&](CanvasController& c) {
        c.HistorySize = 2;  // the scene's value has no effect
        // The listener is added during configuration so that it hears the first page open; added
        // after MakeCanvas it would miss that call, and the count below would be 0.
        c.AddOnPageChange([&](IPageConfig* p) {
            ++calls;
            seen = p;
        });
    });
    EXPECT_EQ(canvas->Size(), (Int2{160, 120}));
    EXPECT_EQ(canvas->RenderTextureSize, (Vec2{160, 120}));
    EXPECT_TRUE(canvas->hasOutline());
    ASSERT_TRUE(canvas->RegionTexture);
    // The 2 set during configuration has been replaced by 6, and the undo manager must have been
    // given the same number.
    EXPECT_EQ(canvas->HistorySize, 6);
    EXPECT_EQ(canvas->UndoManager()->historySize(), 6);
    EXPECT_TRUE(canvas->IsClear());
    // With the default background an unpainted page is opaque black, which goes with the opaque
    // material checked next. A transparent background gives another material, as the next test
    // shows.
    EXPECT_EQ(Picture(canvas).At(80, 60), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(canvas->BackLayerController()->MaterialName(), "Unlit");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, page.get());

    SceneObject* outline = canvas->gameObject()->Find("Outline");
    SceneObject* back = canvas->gameObject()->Find("BackLayer");
    ASSERT_TRUE(outline && back);
    // The layers stand at fixed depths, 125 units apart, so the outline and the picture never
    // share the same z.
    EXPECT_EQ(outline->localPosition.z, -25.0f);
    EXPECT_EQ(back->localPosition.z, 100.0f);
    EXPECT_EQ(canvas->OutlineLayerController()->MainTexture(), canvas->OutlineTexture);
    auto* shown = outline->GetComponent<MeshRenderer>();
    ASSERT_TRUE(shown && shown->texture);
    EXPECT_EQ(shown->texture->width(), 160);

    // A blank page hides the outline and has no region picture.
    canvas->SetActivePageConfig(Blank("b"));
    EXPECT_FALSE(outline->activeSelf());
    EXPECT_FALSE(canvas->hasOutline());
    EXPECT_FALSE(canvas->RegionTexture);
    EXPECT_EQ(calls, 2);
    // A different version with the same pictures: the outline object hidden for the blank page
    // must come back instead of a new one being added.
    canvas->SetActivePageConfig(Shapes(1));
    EXPECT_TRUE(outline->activeSelf());
    EXPECT_EQ(canvas->gameObject()->children().size(), 2u);  // layers are reused
}

TEST_F(CanvasControllerTest, SemiTransparentBackgroundBecomesClear) {
    // The capture has to exist before the canvas, since the warning is written while the canvas is
    // being added.
    LogCapture log;
    CanvasController* canvas = MakeCanvas(Blank("t"), [](CanvasController& c) { c.DefaultBGColor = {1, 1, 1, 0.5f}; });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "You can use only opaque color (a=1.0f) or totaly transparent"));
    // An alpha of 0.5 is neither 1 nor 0, so the whole colour falls back to zero, not just its
    // alpha. White at half strength therefore becomes {0, 0, 0, 0}, and the picture and the
    // material follow the corrected value.
    EXPECT_EQ(canvas->DefaultBGColor, (Color{0, 0, 0, 0}));
    EXPECT_EQ(Picture(canvas).At(3, 3), (Rgba8{0, 0, 0, 0}));
    EXPECT_EQ(canvas->BackLayerController()->MaterialName(), "UnlitTransparent");
}

TEST_F(CanvasControllerTest, StartPageChoice) {
    {
        LogCapture log;
        CanvasController* canvas = MakeCanvas(nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Initial page config is null!!!"));
        EXPECT_FALSE(canvas->BackLayerController());
        // Without a page there is no picture, and that does not count as clear. Code that asks
        // IsClear cannot read false as proof that something was painted.
        EXPECT_FALSE(canvas->IsClear());
    }
    auto selected = Blank("selected", 12, 10);
    // A selected page takes precedence over the canvas's own start page. It is used up on opening,
    // so a later canvas falls back to its start page. The width of 12 tells the two apart, as the
    // start page is 40 wide.
    AppData::SelectedPageConfig = selected;
    CanvasController* canvas = MakeCanvas(Blank("start"));
    EXPECT_EQ(canvas->PageConfig(), selected);
    EXPECT_FALSE(AppData::SelectedPageConfig);
    EXPECT_EQ(canvas->Width(), 12);
}

TEST_F(CanvasControllerTest, PageWithoutASizeIsRefused) {
    CanvasController* canvas = MakeCanvas(Blank("ok"));
    auto before = canvas->PageConfig();
    LogCapture log;
    canvas->SetActivePageConfig(std::make_shared<PageConfig>(PageConfigPathInfo(PagePath("../outside", 0))));
    // This path is harmless; the width of 9000 alone gets the page refused.
    canvas->SetActivePageConfig(Blank("huge", 9000, 10));
    // Blank puts "BlankPages/" in front, so the first ".." merely cancels that folder and the
    // second one leaves the root. A single ".." would still stay inside.
    canvas->SetActivePageConfig(Blank("../../escape"));
    EXPECT_EQ(log.Count(LogLevel::Error, "Page refused"), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Page refused: its path leaves its folder"));
    // A refusal leaves the open page fully in place: neither the config nor the size has been
    // touched.
    EXPECT_EQ(canvas->PageConfig(), before);
    EXPECT_EQ(canvas->Width(), 40);
}

TEST_F(CanvasControllerTest, SavedChangesAreLoadedUnlessForcedClear) {
    auto page = Blank("saved");
    // The saved picture has the page's own size, 40 by 30. The write is queued, so Drain must
    // finish it before the canvas looks for saved changes.
    page->SaveUserChanges(SavePicture(std::make_shared<const Image>(40, 30, Rgba8{200, 100, 50, 255})));
    FileWriter::Shared().Drain();

    CanvasController* canvas = MakeCanvas(page);
    EXPECT_FALSE(canvas->IsClear());
    // The pixel at (39, 29) is the last one of a 40 by 30 picture, so the load must have reached
    // the far corner.
    EXPECT_EQ(Picture(canvas).At(39, 29), (Rgba8{200, 100, 50, 255}));
    canvas->ClearCanvas();
    EXPECT_TRUE(canvas->IsClear());

    CanvasController* forced = MakeCanvas(page, [](CanvasController& c) { c.ForceClearOnStart = true; });
    EXPECT_TRUE(forced->IsClear());
    EXPECT_EQ(Picture(forced).At(39, 29), (Rgba8{0, 0, 0, 255}));
}

TEST_F(CanvasControllerTest, ClearShowsTheStartPicture) {
    // This test swaps the assets folder for a temporary one. SetUp points it back to the fixture
    // data before the next test.
    const auto assets = test::MakeTempDir("kivvo-assets-");
    Paths::InitAssetsFolder(assets.string());
    Image start(20, 10, {250, 240, 200, 255});
    // One odd pixel in the corner shows that the picture is neither flipped nor shifted when it is
    // drawn.
    start.At(0, 0) = {1, 2, 3, 255};
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the canvas opens the page. The encoded buffers also live just until then, which is
    // long enough for the write. The name is the page path "p" followed by ".start.png".
    std::ofstream(assets / "p.start.png", std::ios::binary).write(
        reinterpret_cast<const char*>(Png::Encode(start)->data()), static_cast<std::streamsize>(Png::Encode(start)->size()));
    CanvasController* canvas = MakeCanvas(std::make_shared<FullPageConfig>(FullPageConfigPathInfo(PagePath("p", 0))));
    // The config was given no size; 20 by 10 comes from the start picture.
    EXPECT_EQ(canvas->Size(), (Int2{20, 10}));
    EXPECT_EQ(Picture(canvas).At(0, 0), (Rgba8{1, 2, 3, 255}));
    Picture(canvas).Fill({9, 9, 9, 255});
    canvas->ForceClearCanvas();
    EXPECT_EQ(Picture(canvas).At(5, 5), (Rgba8{250, 240, 200, 255}));
    std::filesystem::remove_all(assets);
}

TEST_F(CanvasControllerTest, InputRectangleIncludesLeftAndBottomEdgesOnly) {
    CanvasController* canvas = MakeCanvas(Blank("rect"));
    auto marker = [](const char* name, Vec3 p) {
        SceneObject* o = SceneObject::Create(name);
        o->localPosition = p;
        return o;
    };
    // This marker is the lower left corner at (-10, -5). The width is taken along x and the height
    // along y, so the y of the width marker and the x of the height marker can be anything.
    canvas->m_ViewPortGO = marker("v", {-10, -5, 0});
    canvas->m_WidthPoint = marker("w", {10.7f, 3, 0});   // width 20 (integer part of 20.7)
    canvas->m_HeightPoint = marker("h", {0, 5, 0});      // height 10
    struct Case {
        Vec3 p;
        bool inside;
    };
    // With whole-number width 20 and height 10, x runs from -10 up to but not including 10, and y
    // from -5 up to but not including 5. The first case has z 99 and is still inside, as depth is
    // ignored. The point at x 10 is outside although the marker stands at 10.7.
    for (const Case& c : {Case{{-10, -5, 99}, true}, Case{{9.99f, 4.99f, 0}, true}, Case{{10, 0, 0}, false},
                          Case{{0, 5, 0}, false}, Case{{-10.01f, 0, 0}, false}, Case{{0, -5.01f, 0}, false}}) {
        EXPECT_EQ(canvas->IsWithinInputRect(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    // With one marker gone there is no rectangle, so even a point in the middle is refused.
    canvas->m_HeightPoint.Reset();
    EXPECT_FALSE(canvas->IsWithinInputRect({0, 0, 0}));
}

TEST_F(CanvasControllerTest, SaveWaitsForTheEndOfTheFrame) {
    auto page = Shapes(2);
    CanvasController* canvas = MakeCanvas(page);
    Picture(canvas).Fill({0, 200, 0, 255});
    canvas->SaveChangesToDiskOnNextFrame();
    Picture(canvas).At(0, 0) = {255, 0, 0, 255};  // painted later in the same frame: saved too
    // Draining here proves that no write was queued yet; without it, a missing file could just
    // mean a slow writer.
    FileWriter::Shared().Drain();
    const auto raw = page->pathInfo().UserChangesPath().FullPath();
    const auto icon = page->pathInfo().UserIconPath().FullPath();
    EXPECT_FALSE(std::filesystem::exists(raw));
    Step(1);
    FileWriter::Shared().Drain();
    auto bytes = ReadBytes(raw);
    // The saved picture is raw, four bytes per pixel with no header: 160 x 120 x 4 = 76800 bytes.
    ASSERT_EQ(bytes.size(), 160u * 120u * 4u);
    // Alpha comes first in the file. Red {255, 0, 0, 255} is stored as 255, 255, 0, 0, and the
    // green beside it as 255, 0, 200, 0.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
              (std::vector<uint8_t>{255, 255, 0, 0, 255, 0, 200, 0}));

    // The icon is the picture with its outline, at 1322 × 930.
    auto png = Png::DecodeFile(icon);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 1322);
    EXPECT_EQ(png->height(), 930);
    // The scales are 8.2625 across and 7.75 down, so page pixel (80, 60) lands on icon pixel (661,
    // 465).
    const float sx = 1322.0f / 160.0f, sy = 930.0f / 120.0f;
    EXPECT_EQ(png->At(int(80 * sx), int(60 * sy)), (Rgba8{0, 200, 0, 255}));
    // Page pixel (12, 40) is on the square's left edge.
    EXPECT_EQ(png->At(int(12.5f * sx), int(40.5f * sy)), INK);

    // Re-opening the page loads what was saved.
    canvas->SetActivePageConfig(Shapes(2));
    EXPECT_FALSE(canvas->IsClear());
    EXPECT_EQ(Picture(canvas).At(0, 0), (Rgba8{255, 0, 0, 255}));
}

// Every step goes to the real disk, except that files whose name holds `refused` cannot be created.
class RefusingOps : public IFileOperations {
public:
    std::string refused;
    int OpenForWrite(const std::filesystem::path& p) override {
        // The empty check is needed because searching for an empty string succeeds in any name.
        // Matching part of the file name, not the full path, also catches names with something
        // added before or after.
        return !refused.empty() && p.filename().string().find(refused) != std::string::npos ? -1 : real.OpenForWrite(p);
    }
    bool Write(int fd, const void* d, size_t n) override { return real.Write(fd, d, n); }
    bool Sync(int fd) override { return real.Sync(fd); }
    bool Close(int fd) override { return real.Close(fd); }
    bool Rename(const std::filesystem::path& a, const std::filesystem::path& b) override { return real.Rename(a, b); }
    bool SyncDirectory(const std::filesystem::path& d) override { return real.SyncDirectory(d); }
    bool Remove(const std::filesystem::path& p) override { return real.Remove(p); }
    PosixFileOperations real;
};

TEST_F(CanvasControllerTest, AFailedPictureWriteSkipsTheIconAndTheOutcomeReachesTheCaller) {
    auto page = Blank("failing");
    CanvasController* canvas = MakeCanvas(page);
    const auto raw = page->UserChangesPath().FullPath();
    const auto icon = page->UserIconPath().FullPath();
    std::vector<bool> outcomes;
    auto record = [&](bool ok) { outcomes.push_back(ok); };
    Picture(canvas).Fill({0, 200, 0, 255});
    // This save reaches the real disk and gives both the old files to compare with and the first
    // outcome, true.
    canvas->SaveChangesToDisk(record);
    FileWriter::Shared().Drain();
    const auto oldRaw = ReadBytes(raw), oldIcon = ReadBytes(icon);
    // A missing file also reads as empty, so without this check two missing icons would compare as
    // equal below.
    ASSERT_FALSE(oldIcon.empty());

    RefusingOps ops;
    // The writer uses this local object until the shared operations are put back at the end. The
    // loop uses no ASSERT, because leaving the test early would keep the writer tied to an object
    // that is gone.
    FileWriter::Shared().SetFileOperations(ops);
    for (const char* refused : {"user.png", "icon.png"}) {
        SCOPED_TRACE(refused);
        ops.refused = refused;
        // Red differs from the green saved first, so a file that was rewritten can be told from an
        // untouched one.
        Picture(canvas).Fill({200, 0, 0, 255});
        LogCapture log;
        canvas->SaveChangesToDisk(record);
        FileWriter::Shared().Drain();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "The page was not saved"));
        // This holds in both rounds for different reasons: in the first the icon is skipped after
        // the picture fails, in the second the icon itself cannot be created.
        EXPECT_EQ(ReadBytes(icon), oldIcon) << "no new icon over the old picture";
        if (ops.refused == "user.png") EXPECT_EQ(ReadBytes(raw), oldRaw);
        else EXPECT_NE(ReadBytes(raw), oldRaw) << "the picture went first; only its icon failed";
    }
    FileWriter::Shared().SetFileOperations(PosixFileOperations::Shared());
    // Each save reports once. The last is false although its picture was written, because success
    // covers the icon as well.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false}));
}

TEST_F(CanvasControllerTest, ExportDrawsTheOutlineOverThePicture) {
    CanvasController* canvas = MakeCanvas(Shapes());
    Picture(canvas).Fill({250, 250, 250, 255});
    auto result = canvas->ExportResultImage();
    ASSERT_TRUE(result);
    // The export keeps the page's size, unlike the icon, which is scaled to 1322 wide.
    EXPECT_EQ(result->width(), 160);
    EXPECT_EQ(result->At(12, 40), INK);
    // The outline is transparent at this pixel, so the painted colour shows through unchanged.
    EXPECT_EQ(result->At(37, 39), (Rgba8{250, 250, 250, 255}));
    EXPECT_EQ(Picture(canvas).At(12, 40), (Rgba8{250, 250, 250, 255}));  // the picture itself is untouched
}

TEST_F(CanvasControllerTest, NeonIconComesFromTheBoardMarkersOfTheDevice) {
    GameDataContainer::CurrentScene = SceneName::NeonColorDrawing;
    CanvasController* canvas = MakeCanvas(Blank("neon", 1322, 930));
    std::vector<std::string> asked;
    auto marker = [](const std::string& name) { return SceneObject::Create(name); };
    // The names are chosen so that the three joined together show which markers were passed and in
    // what order: "vmwmhm" or "vtwtht".
    canvas->m_BGCameraViewPortGOMobile = marker("vm");
    canvas->m_BGCameraWidthPointMobile = marker("wm");
    canvas->m_BGCameraHeightPointMobile = marker("hm");
    canvas->m_BGCameraViewPortGOTablet = marker("vt");
    canvas->m_BGCameraWidthPointTablet = marker("wt");
    canvas->m_BGCameraHeightPointTablet = marker("ht");
    // Stands in for the camera. Its small blue picture also shows that the icon is made from the
    // capture and scaled up, since the canvas's own picture is never blue.
    canvas->m_BGCameraCapture = [&](SceneObject* v, SceneObject* w, SceneObject* h) {
        asked.push_back(v->name() + w->name() + h->name());
        return std::make_shared<const Image>(10, 7, Rgba8{0, 0, 255, 255});
    };
    struct Case {
        int w, h;
        const char* markers;
    };
    // 2048 by 1536 is a ratio of 1.33 and picks the tablet markers; 2400 by 1080 is 2.22 and picks
    // the mobile ones.
    for (const Case& c : {Case{2048, 1536, "vtwtht"}, Case{2400, 1080, "vmwmhm"}}) {
        Screen::SetSize(c.w, c.h);
        asked.clear();
        canvas->SaveChangesToDiskOnNextFrame();
        Step(1);
        FileWriter::Shared().Drain();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.markers);
        auto icon = Png::DecodeFile(DataDir() / "BlankPages/neon/0/icon.png");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width(), 1322);
        EXPECT_EQ(icon->At(600, 400), (Rgba8{0, 0, 255, 255}));
    }
}

TEST_F(CanvasControllerTest, ClearAndUndoReportAnalyticsAndPlaySounds) {
    auto sdk = std::make_shared<analytics::RecordingAnalyticsSdk>();
    ASSERT_TRUE(AnalyticsManager::CreateDefault(true, sdk));
    // The manager has no clips, so a request for a sound leaves a "Not able to find clip" line.
    // The test uses those lines as its record of which sounds were asked for.
    ASSERT_TRUE(SoundManager::Create(2, {}));
    GameDataContainer::CurrentScene = SceneName::NormalColorDrawing;
    LogCapture log;
    CanvasController* canvas = MakeCanvas(Blank("a"));
    EXPECT_TRUE(log.Contains("Not able to find clip: DropTheBoard"));  // asked of the sound manager
    // Drops whatever was reported while the page opened, so the list below starts with the clear.
    sdk->events.clear();
    canvas->ClearCanvas();
    canvas->Undo();
    canvas->Redo();
    EXPECT_TRUE(log.Contains("Not able to find clip: ClearCanvas"));
    EXPECT_FALSE(log.Contains("Not able to find clip: UndoRedo"));  // nothing to undo: no sound
    std::vector<std::string> texts;
    for (auto& e : sdk->events)
        if (e.kind == "progression") texts.push_back(e.fields.dump());
    // Undo and redo are reported even when the history has nothing for them, unlike their sound.
    // The order of the reports is the order of the calls.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("NormalColorDrawing-picture-discarded"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("NormalColorDrawing-undo-used"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("NormalColorDrawing-redo-used"), std::string::npos) << texts[2];
}

TEST_F(CanvasControllerTest, BackLayerKeepsItsTargetWhileTheSizeStays) {
    CanvasController* canvas = MakeCanvas(Blank("one"), Vec3{100, 50, 0});
    // Comparing the address of the pixels shows whether the storage was reused, which equal
    // contents would not.
    const Rgba8* pixels = Picture(canvas).Data();
    canvas->SetActivePageConfig(Blank("two"));
    EXPECT_EQ(Picture(canvas).Data(), pixels);
    canvas->SetActivePageConfig(Blank("three", 64, 30));
    EXPECT_EQ(Picture(canvas).width(), 64);
    EXPECT_EQ(canvas->BackLayerController()->RenderTexture().name, "backLayer");
    // World (100, 50) is the page centre.
    CanvasCommandBuffer cb = canvas->BackLayerController()->CreateCommandBuffer();
    EXPECT_EQ(cb.name, "BackLayer commandBuffer");
    EXPECT_EQ(cb.renderTexture, &Picture(canvas));
    // The page is now 64 by 30 with its centre at pixel (32, 15). The canvas stands at (100, 50),
    // so the offset has to be (-68, -35).
    EXPECT_EQ(Vec2(100, 50) + cb.worldToPixel, (Vec2{32, 15}));
}

}  // namespace
}  // namespace kivvo
