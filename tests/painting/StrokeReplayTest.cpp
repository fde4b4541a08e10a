// Recording and replaying: scripted drawings are saved, their strokes file
// replayed on a board of its own, and the result compared with the saved
// picture pixel for pixel; damaged files replay nothing and touch nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/Log.h"
#include "engine/storage/FileWriter.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/filters/MaterialCache.h"
#include "painting/page/PageConfig.h"
#include "painting/replay/StrokeReplay.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// One step of a scripted drawing. Positions are page pixels from the lower-left corner.
struct Step {
    // What a to d mean depends on the kind. Line drags from (a, b) to (c, d), TwoFingers puts its
    // two fingers down at those points, and Dot taps at (a, b). Colour takes a, b and c as red,
    // green and blue with alpha held at 1, and Scale reads a alone. Brush and Pattern read only
    // the name, and the remaining kinds read nothing.
    enum Kind { Brush, Colour, Scale, Pattern, Line, TwoFingers, Dot, Undo, Redo, Clear, Reopen } kind;
    std::string name{};
    float a = 0, b = 0, c = 0, d = 0;
};

// A test sets page first, then calls Open, Run and Save, and last
// ExpectReplayGivesTheSavedPicture, which works from what was saved and not from the live canvas.
// Run and Save use the canvas, line and input pointers, so Open must come before them.
class StrokeReplayTest : public test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        MaterialCache::PurgeCache();
        BrushLibrary::Clear();
    }

    // A drawing scene's canvas, off the world origin so the replay has to
    // stand where the recording did.
    void Open() {
        SceneObject* o = SceneObject::Create("Canvas");
        o->SetPosition({37.5f, -12.25f, 0});
        canvas = o->AddConfigured<CanvasController>([&](CanvasController& c) {
            c._startPageConfig = page;
            c.DefaultBGColor = {1, 1, 1, 1};
        });
        line = o->AddComponent<LineConfig>();
        line->Brush = BrushLibrary::Get("Standard");
        input = o->AddComponent<InputController>();
        input->Canvas = canvas;
        Step();
    }
    // Inside the fixture and its tests this method hides the struct of the same name. That is why
    // Run spells its parameter "struct Step" and the tests write S. "Step::Line" still finds the
    // struct, because a name before :: is never looked up as a function.
    void Step(int frames = 1) { test::EngineTest::Step(frames); }

    // Turns a page pixel into a world point: the canvas is centred on its object and one unit is
    // one pixel. On a 320 x 240 page at (37.5, -12.25), pixel (20, 30) becomes (-102.2, -101.55).
    // The added 0.3 and 0.7 keep positions off whole pixels, so a replay that rounds them can show
    // up in the picture.
    Vec2 World(float x, float y) const {
        const Vec3 k = canvas->gameObject()->position();
        return {k.x + x - canvas->Width() / 2.0f + 0.3f, k.y + y - canvas->Height() / 2.0f + 0.7f};
    }

    // The drain has to follow the save, since the callers read the files back, or open the page
    // again, straight afterwards.
    void Save() {
        canvas->SaveChangesToDisk();
        FileWriter::Shared().Drain();
    }

    // Plays the steps in order on the live canvas, with one more frame after each. It has to
    // return void because ASSERT_TRUE leaves the function with a plain return.
    void Run(const std::vector<struct Step>& steps) {
        for (const auto& s : steps) {
            switch (s.kind) {
                case Step::Brush:
                    line->Brush = BrushLibrary::Get(s.name);
                    ASSERT_TRUE(line->Brush) << s.name;
                    break;
                case Step::Colour: line->Color.SetColor({s.a, s.b, s.c, 1}); break;
                case Step::Scale: line->Scale = s.a; break;
                case Step::Pattern:
                    line->Texture = s.name.empty() ? nullptr : BrushLibrary::TextureByName(s.name);
                    break;
                case Step::Line: {
                    // A drag over frames, one input position a frame, unevenly spaced.
                    input->BeginLine(line, 0, World(s.a, s.b), false);
                    // The twelve positions follow i*i/144, so the finger speeds up: from x 20 to
                    // 260, i = 6 is only at 80 and i = 12 at 260. The gaps between them are two,
                    // three and one frames in turn, and odd positions sit three pixels higher,
                    // which makes the path a zigzag rather than a straight line.
                    for (int i = 1; i <= 12; ++i) {
                        Step(1 + i % 3);
                        const float t = (i * i) / 144.0f;
                        input->ContinueLine(0, World(s.a + (s.c - s.a) * t, s.b + (s.d - s.b) * t + (i % 2) * 3), false);
                    }
                    Step();
                    input->EndLine(0, World(s.c, s.d));
                    break;
                }
                case Step::TwoFingers:
                    // Both fingers share one line config and are told apart by their ids, 3 and 9.
                    // The second goes down a frame after the first and comes up a frame after it,
                    // so their moves alternate and each has a moment alone. A replay that mixed up
                    // the ids would join the two lines.
                    input->BeginLine(line, 3, World(s.a, s.b), false);
                    Step();
                    input->BeginLine(line, 9, World(s.c, s.d), false);
                    for (int i = 1; i <= 8; ++i) {
                        Step();
                        input->ContinueLine(3, World(s.a + 6 * i, s.b + 2 * i), false);
                        input->ContinueLine(9, World(s.c - 5 * i, s.d + 3 * i), false);
                    }
                    input->EndLine(3, World(s.a + 50, s.b + 20));
                    Step();
                    input->EndLine(9, World(s.c - 45, s.d + 25));
                    break;
                case Step::Dot: input->MakeSingleDot(line, 0, World(s.a, s.b), false); break;
                case Step::Undo: canvas->Undo(); break;
                case Step::Redo: canvas->Redo(); break;
                case Step::Clear: canvas->ClearCanvas(); break;
                case Step::Reopen: {
                    // Saving comes first because the canvas opened below has only the files to
                    // start from.
                    Save();
                    // The brush is copied out before its line config goes with the object. Open
                    // puts "Standard" back, so without the copy the steps after a Reopen would use
                    // another brush. Colour, scale and pattern are not carried over; a script that
                    // needs them must set them again.
                    const auto keepBrush = line->Brush;
                    SceneObject::Destroy(canvas->gameObject());
                    Step();
                    Open();
                    line->Brush = keepBrush;
                    break;
                }
            }
            Step();
        }
    }

    // Replays the page's file on a board of its own and checks it ends on the saved picture.
    void ExpectReplayGivesTheSavedPicture() {
        std::optional<Image> saved;
        Extensions::HasSavedUserChanges(page.get(), saved);
        ASSERT_TRUE(saved);
        std::optional<StrokeLog> log = LoadStrokes(page.get());
        ASSERT_TRUE(log) << "the saved page has a strokes file that reads";
        std::optional<ReplayBoard> board = MakeReplayBoard(page, *log);
        ASSERT_TRUE(board);
        // The replay draws with the board's own canvas, input and line, so the canvas the test
        // drew on plays no part in the result.
        StrokeReplay replay(*log, board->canvas, board->input, board->line);
        // In uneven bites, as frames would take it.
        for (int64_t t = 0; !replay.Finished(); t += 97) replay.PlayUntil(t);
        // The loop above asks only whether the replay has finished, so whether it failed is
        // checked on its own.
        EXPECT_FALSE(replay.Failed());
        const Image& replayed = board->canvas->BackLayerController()->RenderTexture().image;
        // Sizes are settled before the loop, which walks both pictures by the saved one's width
        // and height.
        ASSERT_EQ(replayed.width(), saved->width());
        ASSERT_EQ(replayed.height(), saved->height());
        // Differences are counted and reported once; a check per pixel could print 76,800 failures
        // for one 320 x 240 page.
        size_t differing = 0;
        for (int y = 0; y < saved->height(); ++y)
            for (int x = 0; x < saved->width(); ++x)
                if (!(replayed.At(x, y) == saved->At(x, y))) ++differing;
        EXPECT_EQ(differing, 0u) << "pixels that differ from the saved picture";
        // This comes last because replayed refers to a picture held by the board's canvas.
        SceneObject::Destroy(board->object);
    }

    // Kept by the fixture rather than the canvas alone, so the same page can be given to a
    // reopened canvas and to the replay board.
    std::shared_ptr<IPageConfig> page;
    // These three point at components of the scene object and own nothing. They dangle once that
    // object is destroyed, until Open sets them again.
    CanvasController* canvas = nullptr;
    LineConfig* line = nullptr;
    InputController* input = nullptr;
};

using S = Step;

TEST_F(StrokeReplayTest, ReplayEndsOnTheSavedPictureBitForBit) {
    struct Case {
        const char* name;
        // True draws on the boat page, false on a blank page of 320 x 240. The coordinates in the
        // steps must suit the choice: the boat script goes out to x = 1200, far beyond a blank
        // page.
        bool colouringPage;
        std::vector<S> steps;
    } cases[] = {
        {"standard and crayon with colours and sizes", false,
         {{S::Colour, "", 0.9f, 0.2f, 0.1f}, {S::Line, "", 20, 30, 260, 200}, {S::Brush, "Crayon"},
          {S::Scale, "", 1.7f}, {S::Colour, "", 0.1f, 0.3f, 0.8f}, {S::Line, "", 300, 20, 40, 220},
          {S::Dot, "", 150, 120}}},
        {"glitter, rainbow and stamp", false,
         {{S::Brush, "Glitter"}, {S::Line, "", 30, 200, 280, 40}, {S::Brush, "Rainbow"},
          {S::Pattern, "brushes/patterns/rainbow.png"}, {S::Line, "", 20, 40, 290, 210}, {S::Pattern, ""},
          {S::Brush, "Stamp"}, {S::Dot, "", 80, 80}, {S::Line, "", 200, 60, 120, 180}}},
        {"eraser, two fingers", false,
         {{S::Brush, "Crayon"}, {S::Line, "", 10, 10, 300, 230}, {S::Brush, "Eraser"}, {S::Scale, "", 2},
          {S::Line, "", 300, 10, 10, 230}, {S::Brush, "Glitter"}, {S::TwoFingers, "", 60, 60, 260, 80}}},
        {"undo, redo and clear", false,
         {{S::Line, "", 20, 20, 200, 200}, {S::Brush, "Glitter"}, {S::Line, "", 200, 20, 20, 200}, {S::Undo},
          {S::Redo}, {S::Undo}, {S::Brush, "Crayon"}, {S::Line, "", 100, 10, 100, 230}, {S::Redo}, {S::Clear},
          {S::Undo}, {S::Undo}, {S::Redo}, {S::Clear}, {S::Clear}, {S::Line, "", 40, 200, 280, 30}}},
        {"reopened and drawn on again", false,
         {{S::Brush, "Rainbow"}, {S::Pattern, "brushes/patterns/rainbow.png"}, {S::Line, "", 20, 20, 280, 220},
          {S::Reopen}, {S::Undo}, {S::Brush, "Glitter"}, {S::Pattern, ""}, {S::Line, "", 280, 20, 20, 220},
          {S::Reopen}, {S::Brush, "Stamp"}, {S::Dot, "", 160, 120}, {S::Clear}, {S::Undo}}},
        {"fills and rainbow on a colouring page", true,
         {{S::Brush, "FloodFill"}, {S::Colour, "", 0.2f, 0.8f, 0.3f}, {S::Dot, "", 600, 450},
          {S::Colour, "", 0.9f, 0.7f, 0.1f}, {S::Dot, "", 200, 200}, {S::Brush, "Rainbow"},
          {S::Pattern, "pages/boat.rainbow.png"}, {S::Line, "", 300, 300, 900, 600}, {S::Undo},
          {S::Brush, "FloodFill"}, {S::Dot, "", 1000, 700}, {S::Clear}, {S::Undo}, {S::Reopen},
          {S::Brush, "Standard"}, {S::Line, "", 100, 800, 1200, 100}}},
    };
    // Gives each case a page of its own, replay0 to replay4 for the blank ones and number 5 for
    // the boat, so no case opens on a picture or strokes saved by an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.colouringPage)
            page = std::make_shared<FullPageConfig>(FullPageConfigPathInfo(PagePath("pages/boat", n)));
        else
            page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/replay" + std::to_string(n), 0), 320, 240);
        ++n;
        Open();
        Run(c.steps);
        Save();
        ExpectReplayGivesTheSavedPicture();
        SceneObject::Destroy(canvas->gameObject());
        Step();
    }
}

TEST_F(StrokeReplayTest, AMinuteOfDrawingKeepsUnderAHundredKilobytes) {
    page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/long", 0), 320, 240);
    Open();
    // Sixty seconds of a finger always moving, one position a frame, with a
    // new line every second and the settings changed every few lines.
    for (int second = 0; second < 60; ++second) {
        // Seconds 0, 8, 16 and so on switch to Glitter, and 4, 12, 20 and so on to Crayon, so a
        // brush lasts four lines. The colour below changes with every line.
        if (second % 4 == 0) line->Brush = BrushLibrary::Get(second % 8 ? "Crayon" : "Glitter");
        line->Color.SetColor({second / 60.0f, 0.5f, 1 - second / 60.0f, 1});
        input->BeginLine(line, 0, World(10, 10 + second * 3), false);
        // With the begin and the end, these 58 moves make 60 positions a line. They stay on the
        // page: x reaches 305.8 of 320, and y at most 194.8 of 240 in the last line.
        for (int f = 1; f < 59; ++f) {
            Step();
            input->ContinueLine(0, World(10 + f * 5.1f, 10 + second * 3 + (f % 7) * 1.3f), false);
        }
        Step();
        input->EndLine(0, World(300, 200));
    }
    Save();
    PersistentPath strokes;
    ASSERT_TRUE(Extensions::HasUserStrokesPath(page.get(), strokes));
    const auto bytes = strokes.Data();
    ASSERT_TRUE(bytes);
    // For the 3600 positions sent, the limit of 102,400 bytes leaves about 28 bytes each, brush
    // and colour changes included.
    EXPECT_LE(bytes->size(), 100u * 1024u);
    // 3540 is just under the number of positions, so a file that thinned them out to well below a
    // byte each would fail here.
    EXPECT_GT(bytes->size(), 60u * 59u) << "every position is kept";
    ExpectReplayGivesTheSavedPicture();
}

TEST_F(StrokeReplayTest, DamagedOrMissingFilesReplayNothingAndLeaveThePictureAlone) {
    page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/damaged", 0), 160, 120);
    Open();
    Run({{S::Brush, "Glitter"}, {S::Line, "", 10, 10, 150, 110}, {S::Undo}, {S::Redo}, {S::Dot, "", 40, 90}});
    Save();
    auto* blank = static_cast<BlankPageConfig*>(page.get());
    const auto picture = blank->UserChangesPath().Data();
    const std::filesystem::path file = static_cast<BlankPageConfig*>(page.get())->UserStrokesPath().FullPath();
    const auto good = blank->UserStrokesPath().Data();
    ASSERT_TRUE(picture && good);
    // Shows that the undamaged file does replay; without this, the checks below would also pass on
    // a file that never could.
    ASSERT_TRUE(HasReplay(page.get()));

    // Writes straight to the file. The stream is a temporary that closes at the end of the
    // statement, so the bytes are there when HasReplay reads them, and trunc leaves no tail of a
    // longer file behind.
    auto write = [&](const std::vector<uint8_t>& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    LogCapture log;
    // Every cut short of the end, and a flipped bit in every byte.
    for (size_t cut = 0; cut < good->size(); ++cut) {
        write(std::vector<uint8_t>(good->begin(), good->begin() + std::ptrdiff_t(cut)));
        EXPECT_FALSE(HasReplay(page.get())) << "cut at " << cut;
    }
    for (size_t i = 0; i < good->size(); ++i) {
        std::vector<uint8_t> bad = *good;
        // The bit moves along with the byte: byte 0 has its lowest bit flipped, byte 9 the next
        // one up. Each round starts from a fresh copy, so there is never more than one wrong bit.
        bad[i] ^= uint8_t(1u << (i % 8));
        write(bad);
        EXPECT_FALSE(HasReplay(page.get())) << "bit flipped in byte " << i;
    }
    // Besides testing a missing file, this sets up the last part below: a saved picture with no
    // strokes beside it.
    std::filesystem::remove(file);
    EXPECT_FALSE(HasReplay(page.get()));
    EXPECT_EQ(blank->UserChangesPath().Data(), picture) << "the picture is never touched";

    // A picture saved before strokes were kept, opened and drawn on again,
    // stays without a replay: the file cannot tell what came before.
    SceneObject::Destroy(canvas->gameObject());
    Step();
    Open();
    Run({{S::Line, "", 20, 100, 140, 20}});
    Save();
    EXPECT_FALSE(HasReplay(page.get()));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(StrokeReplayTest, APageOpenedAndSavedUntouchedKeepsItsFileByteForByte) {
    page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/untouched", 0), 160, 120);
    Open();
    Run({{S::Line, "", 10, 10, 150, 110}});
    Save();
    auto* blank = static_cast<BlankPageConfig*>(page.get());
    const auto before = blank->UserStrokesPath().Data();
    // Reopen saves before it closes the page and the next line saves again, so the file has to
    // survive a save by a canvas that was only opened.
    Run({{S::Reopen}});
    Save();
    EXPECT_EQ(blank->UserStrokesPath().Data(), before);
    Run({{S::Undo}});
    Save();
    EXPECT_NE(blank->UserStrokesPath().Data(), before) << "a step after reopening is kept";
    ExpectReplayGivesTheSavedPicture();
}

TEST_F(StrokeReplayTest, ABrushOrPictureOutsideTheLibraryStopsTheRecordingOfThatPage) {
    page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/custom", 0), 160, 120);
    Open();
    // Leaves a good strokes file on disk, so the last check can show that it no longer counts once
    // the picture has moved on.
    Run({{S::Line, "", 10, 10, 150, 110}, {S::Reopen}});
    ASSERT_TRUE(HasReplay(page.get()));
    // Must come after the Reopen above, which replaces the line config and would lose the texture.
    line->Texture = std::make_shared<const Image>(4, 4, Rgba8{1, 2, 3, 255});  // made in code: no name
    LogCapture log;
    Run({{S::Line, "", 150, 10, 10, 110}});
    Save();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no asset name"));
    EXPECT_FALSE(HasReplay(page.get())) << "the old file would replay another picture";
}

}  // namespace
}  // namespace kivvo
