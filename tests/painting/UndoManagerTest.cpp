// Undo history: the pool of six snapshots, trimming, the first entry where
// undo stops, and redo of the steps undone until the next new one.
#include <gtest/gtest.h>

#include "core/SoundManager.h"
#include "engine/log/Log.h"
#include "engine/storage/FileWriter.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

constexpr int W = 8, H = 4;

// Gives each stroke number a colour of its own; 7 becomes (70, 107, 7). Red stays within a byte up
// to 25, well above the digits used here.
Rgba8 Shade(int i) { return {uint8_t(10 * i), uint8_t(100 + i), 7, 255}; }

class UndoManagerTest : public test::EngineTest {
protected:
    // The picture is saved and drained before the canvas exists, so the canvas finds it on opening
    // and its history starts with the loaded picture. Without one it starts with a clear entry.
    CanvasController* Open(bool withSavedPicture) {
        auto page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/undo", 0), W, H);
        if (withSavedPicture) {
            page->SaveUserChanges(SavePicture(std::make_shared<const Image>(W, H, Rgba8{1, 2, 3, 255})));
            FileWriter::Shared().Drain();
        }
        SceneObject* o = SceneObject::Create("Canvas");
        return o->AddConfigured<CanvasController>([&](CanvasController& c) { c._startPageConfig = page; });
    }

    // What the input controller does for one group of lines: prepare the
    // snapshot, paint, record it after the paint, add it.
    static void Stroke(CanvasController* canvas, Rgba8 colour) {
        auto snapshot = std::make_unique<SnapshotCommand>(canvas->UndoManager(), canvas->BackLayerController());
        canvas->BackLayerController()->RenderTexture().image.Fill(colour);
        snapshot->Record();
        // The history takes over the snapshot, and with it the pool target the snapshot holds.
        canvas->UndoManager()->AddNewCommandToHistory(std::move(snapshot));
    }

    // One pixel can speak for the whole canvas because Stroke fills it with a single colour.
    static Rgba8 Pixel(CanvasController* canvas) { return canvas->BackLayerController()->RenderTexture().image.At(3, 2); }

    // Every pool target is either free or held by one snapshot of the history.
    static void ExpectPoolAccountedFor(const UndoManager& undo) {
        // Clear entries hold no target and are skipped by the cast. Strokes that were undone still
        // count, as they keep their target for redo: after one stroke and one undo, five are free
        // and one is held.
        size_t held = 0;
        for (auto& cmd : undo.commandHistory())
            if (auto* s = dynamic_cast<const SnapshotCommand*>(cmd.get()); s && s->renderTexture()) ++held;
        EXPECT_EQ(undo.rtPool().Count() + held, 6u);
    }
};

TEST_F(UndoManagerTest, BlankStartUndoesBackToTheClearEntryAndStops) {
    CanvasController* canvas = Open(false);
    UndoManager& undo = *canvas->UndoManager();
    EXPECT_EQ(undo.HistoryCount(), 1u);
    // The first entry is the floor: it can be returned to but not undone, so one entry means no
    // undo.
    EXPECT_FALSE(undo.HasUndo());
    EXPECT_EQ(undo.rtPool().Count(), 6u);
    const Rgba8 cleared = Pixel(canvas);

    Stroke(canvas, Shade(1));
    EXPECT_TRUE(undo.HasUndo());
    canvas->Undo();
    EXPECT_EQ(Pixel(canvas), cleared);
    EXPECT_TRUE(canvas->IsClear());
    EXPECT_FALSE(undo.HasUndo());
    EXPECT_EQ(undo.HistoryCount(), 2u);  // the stroke waits for redo
    ExpectPoolAccountedFor(undo);

    LogCapture log;
    canvas->Undo();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "don't have undo"));
    EXPECT_EQ(Pixel(canvas), cleared);
}

TEST_F(UndoManagerTest, SixSnapshotsAtMostAndTheLoadedPictureGoesFirst) {
    CanvasController* canvas = Open(true);
    UndoManager& undo = *canvas->UndoManager();
    ASSERT_FALSE(canvas->IsClear());
    ASSERT_EQ(Pixel(canvas), (Rgba8{1, 2, 3, 255}));

    LogCapture log;
    // The loaded picture and five strokes fill the six targets. The sixth stroke needs another, so
    // the loaded picture is dropped and strokes 1 to 6 remain.
    for (int i = 1; i <= 6; ++i) {
        Stroke(canvas, Shade(i));
        ExpectPoolAccountedFor(undo);
    }
    EXPECT_EQ(undo.HistoryCount(), 6u);
    // Stroke 6 is showing, so five undos walk back to stroke 1, now the oldest entry.
    for (int i = 5; i >= 1; --i) {
        canvas->Undo();
        EXPECT_EQ(Pixel(canvas), Shade(i)) << "after undoing back to stroke " << i;
    }
    EXPECT_FALSE(undo.HasUndo());  // the loaded picture can no longer be restored
    // Trimming has to free a target in time; this error would mean that the pool had to grow
    // instead.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Don't have textures in pool"));
}

TEST_F(UndoManagerTest, ClearEntryStaysUntilTheSeventhStrokeGroup) {
    CanvasController* canvas = Open(false);
    UndoManager& undo = *canvas->UndoManager();
    auto firstIsClear = [&] {
        return dynamic_cast<const ClearCanvasCommand*>(undo.commandHistory().front().get()) != nullptr;
    };
    for (int i = 1; i <= 6; ++i) Stroke(canvas, Shade(i));
    EXPECT_TRUE(firstIsClear());
    EXPECT_EQ(undo.HistoryCount(), 7u);
    // The clear entry holds no target, so dropping it frees nothing and stroke 1 has to go as
    // well: eight entries become six, strokes 2 to 7.
    Stroke(canvas, Shade(7));
    EXPECT_FALSE(firstIsClear());
    EXPECT_EQ(undo.HistoryCount(), 6u);
    ExpectPoolAccountedFor(undo);
    for (int i = 0; i < 5; ++i) canvas->Undo();
    EXPECT_EQ(Pixel(canvas), Shade(2));
    EXPECT_FALSE(undo.HasUndo());
}

// Sequences of strokes (digits: the stroke's shade), undo (u), redo (r) and
// clear (c) on a blank page, against the picture and what the two buttons
// would show afterwards.
TEST_F(UndoManagerTest, UndoRedoStrokeClearSequences) {
    struct Case {
        const char* steps;
        int shade;  // 0: the cleared canvas
        bool hasUndo, hasRedo;
        // Counts the first entry and the steps waiting for redo. "123uu4" has four entries until
        // the new stroke drops 2 and 3, which leaves clear, 1 and 4. "12cuuc" likewise drops 2 and
        // the first c and ends with clear, 1 and the new clear.
        size_t entries;
    } cases[] = {
        {"1", 1, true, false, 2},
        {"1u", 0, false, true, 2},
        {"1ur", 1, true, false, 2},
        {"123uu", 1, true, true, 4},
        {"123uur", 2, true, true, 4},
        {"123uurr", 3, true, false, 4},
        {"123uurrr", 3, true, false, 4},   // nothing left: warning, no change
        {"123uu4", 4, true, false, 3},     // a new stroke drops what was undone
        {"123uu4r", 4, true, false, 3},
        {"12c", 0, true, false, 4},
        {"12cu", 2, true, true, 4},
        {"12cur", 0, true, false, 4},
        {"12cuuc", 0, true, false, 3},     // the clear after undo replaces the redo steps
        {"1uuu", 0, false, true, 2},
        {"123456u", 5, true, true, 7},
        {"1234567uuuuu", 2, false, true, 6},  // six snapshots: the clear entry went
        {"1234567uuuuurrrrr", 7, true, false, 6},
        {"123456uuu7", 7, true, false, 5},  // redo steps freed, not older history
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Each case gets a new canvas, and since no case saves, it starts blank with a history of
        // one entry.
        CanvasController* canvas = Open(false);
        UndoManager& undo = *canvas->UndoManager();
        const Rgba8 cleared = Pixel(canvas);
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'u') canvas->Undo();
            else if (*s == 'r') canvas->Redo();
            else if (*s == 'c') canvas->ClearCanvas();
            else Stroke(canvas, Shade(*s - '0'));
            // Checked after every step and not just at the end, so a lost target shows at
            // whichever undo, redo or stroke lost it.
            ExpectPoolAccountedFor(undo);
        }
        EXPECT_EQ(Pixel(canvas), c.shade ? Shade(c.shade) : cleared);
        EXPECT_EQ(canvas->IsClear(), c.shade == 0);
        EXPECT_EQ(undo.HasUndo(), c.hasUndo);
        EXPECT_EQ(undo.HasRedo(), c.hasRedo);
        EXPECT_EQ(undo.HistoryCount(), c.entries);
    }
}

TEST_F(UndoManagerTest, RedoPlaysTheSoundAndWarnsWhenThereIsNothingToRedo) {
    // The manager is given no clips, so a request for one ends in a "Not able to find clip"
    // message. The test uses that message as its sign that the sound was asked for.
    ASSERT_TRUE(SoundManager::Create(2, {}));
    CanvasController* canvas = Open(false);
    Stroke(canvas, Shade(1));
    {
        LogCapture log;
        canvas->Redo();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "don't have redo"));
        EXPECT_FALSE(log.Contains("Not able to find clip: UndoRedo"));
    }
    // Runs between the two captures, so nothing the undo logs can satisfy the checks on the redo.
    canvas->Undo();
    LogCapture log;
    canvas->Redo();
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "don't have redo"));
    EXPECT_TRUE(log.Contains("Not able to find clip: UndoRedo"));  // asked of the sound manager
    EXPECT_EQ(Pixel(canvas), Shade(1));
}

TEST_F(UndoManagerTest, ClearsInARowRecordOneEntry) {
    CanvasController* canvas = Open(false);
    UndoManager& undo = *canvas->UndoManager();
    Stroke(canvas, Shade(1));
    canvas->ClearCanvas();
    canvas->ClearCanvas();
    // Clear entry, stroke and one clear: the second ClearCanvas found the canvas clear already and
    // added nothing. ForceClearCanvas below adds an entry even then.
    EXPECT_EQ(undo.HistoryCount(), 3u);
    EXPECT_TRUE(canvas->IsClear());
    canvas->ForceClearCanvas();
    EXPECT_EQ(undo.HistoryCount(), 4u);
    // The first undo goes from the forced clear to the ordinary one, which looks the same; only
    // the second brings the stroke back.
    canvas->Undo();
    canvas->Undo();
    EXPECT_EQ(Pixel(canvas), Shade(1));
    EXPECT_FALSE(canvas->IsClear());
}

TEST_F(UndoManagerTest, AnEmptyPoolAfterTrimmingGrowsByOneWithAnError) {
    CanvasController* canvas = Open(false);
    // A history of one snapshot cannot free the active one.
    UndoManager small(canvas, 1);
    // Records without painting, since only the entries and the pool matter here. This manager is
    // separate from the canvas's own and starts with no clear entry.
    auto record = [&] {
        auto s = std::make_unique<SnapshotCommand>(&small, canvas->BackLayerController());
        s->Record();
        small.AddNewCommandToHistory(std::move(s));
    };
    record();
    LogCapture log;
    // The only target belongs to the first snapshot, which is the active one and cannot be
    // dropped, so a second target is made and both entries stay.
    record();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Don't have textures in pool, something did wrong. Will create new texture but it can "
                             "lead to the memory leack"));
    EXPECT_EQ(small.HistoryCount(), 2u);
}

TEST_F(UndoManagerTest, PoolTargetsAreNamedAndHandedOutOldestFirst) {
    RenderTexturePool pool(3, {W, H});
    auto a = pool.Fetch();
    EXPECT_EQ(a->name, "RTPoolItem_0");
    EXPECT_EQ(a->width(), W);
    pool.Release(std::move(a));
    // The released target went to the back of the queue, so the next one out is 1 and not 0 again.
    // The fetched target is a temporary and is gone after this line, leaving two in the pool.
    EXPECT_EQ(pool.Fetch()->name, "RTPoolItem_1");
    pool.Release(std::make_unique<RenderTarget>(TextureUtil::CreateRenderTexture(W + 1, H, "other page")));
    EXPECT_EQ(pool.Count(), 2u);  // a target of another size is not taken back
}

TEST_F(UndoManagerTest, ReinitEmptiesTheHistoryForANewPageSize) {
    CanvasController* canvas = Open(false);
    Stroke(canvas, Shade(1));
    canvas->SetActivePageConfig(std::make_shared<BlankPageConfig>(PagePath("BlankPages/other", 0), 20, 10));
    // Taken after the page switch, so the reference is good whether the canvas keeps its manager
    // or makes a new one.
    UndoManager& undo = *canvas->UndoManager();
    EXPECT_EQ(undo.HistoryCount(), 1u);
    EXPECT_TRUE(canvas->IsClear());
    EXPECT_EQ(undo.rtPool().Count(), 6u);
    // Snapshots of the old 8 x 4 page would not fit the new one, so the pool must be rebuilt at
    // the new size and not just emptied.
    EXPECT_EQ(undo.rtPool().Descriptor(), (RenderTextureDescriptor{20, 10}));
    Stroke(canvas, Shade(2));
    // The unchecked cast holds because Stroke has just made a snapshot the active command; after a
    // clear it would not.
    EXPECT_EQ(static_cast<const SnapshotCommand*>(undo.activeCommand())->renderTexture()->width(), 20);
}

}  // namespace
}  // namespace kivvo
