// The home room's neon board and the neon scene's board scaling.
#include "core/PopupRegistry.h"
#include "drawing/neon/Board.h"
#include "drawing/neon/NeonBoard.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Checks the board in the home room, which idles, plays a tap animation and opens a popup, and the
// separate component that fits the neon scene's board to the screen height. The two meet only
// through the popup registry: a tap on the home board shows whatever is registered under the neon
// selection name. Time is advanced by hand, so the animation checks sit just before and just after
// each expected change.
class NeonBoardTest : public test::EngineTest {
protected:
    // Registered callbacks capture counters local to a test by reference, so the registry is
    // emptied before they could be called in a later test.
    void TearDown() override {
        PopupRegistry::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(NeonBoardTest, ASecondTapDuringTheTapAnimationIsIgnoredAndThePopupOpensOnce) {
    int shown = 0;
    PopupRegistry::Register(PopupRegistry::NEON_DRAWING_SELECTION, [&] { ++shown; });
    SceneObject* o = SceneObject::Create("NeonBoard");
    auto* anim = o->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(anim->LoadAsset("skeletons/neon_board.json"));
    auto* board = o->AddConfigured<NeonBoard>([](NeonBoard& b) {
        b.m_IdleAnimation = "Idle";
        b.m_TapAnimation = "Tap";
    });
    Step(1);
    EXPECT_TRUE(board->IsTapable());
    StepSeconds(1.05f);
    ASSERT_TRUE(board->m_TrackEntry) << "idling within a second";
    EXPECT_EQ(board->m_TrackEntry->name(), "Idle");

    board->OnTap({});
    // The popup opens within the tap itself, not when the animation ends.
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(board->m_TrackEntry);
    EXPECT_EQ(board->m_TrackEntry->name(), "Tap");
    EXPECT_FALSE(board->m_TrackEntry->loop());
    // Read from the track, so the waits follow the asset: 0.1 seconds before the end taps are
    // refused, 0.05 seconds after it the board idles again.
    const float length = board->m_TrackEntry->duration();
    StepSeconds(length - 0.1f);
    EXPECT_FALSE(board->IsTapable()) << "the input manager delivers no tap now";
    StepSeconds(0.15f);
    EXPECT_TRUE(board->IsTapable());
    EXPECT_EQ(board->m_TrackEntry->name(), "Idle");
    EXPECT_TRUE(board->m_TrackEntry->loop());
}

TEST_F(NeonBoardTest, ABoardScalesToTheScreenHeight) {
    // 1080 / 900 is 1.2, and times 1.175 gives 1.41. A height of zero yields 0 instead of a
    // division by zero.
    EXPECT_FLOAT_EQ(Board::ScaleFor(1080, 900), 1080.0f / 900 * 1.175f);
    EXPECT_EQ(Board::ScaleFor(1080, 0), 0);

    Screen::SetSize(2048, 1536);
    Canvas* canvas = ui::CreateCanvas("Canvas");
    SceneObject* o = ui::CreateUIObject("Board", canvas->gameObject());
    auto* rt = o->GetComponent<RectTransform>();
    rt->sizeDelta = {1442, 1050};
    rt->SetAnchoredPosition({-86, -29});
    // Taken before the component runs, because the first step moves the board as well as scaling
    // it.
    const Vec3 before = o->localPosition;
    o->AddComponent<Board>();
    Step(1);
    const float s = 1536.0f / 1050 * Board::BUFFER_SCALE;
    EXPECT_FLOAT_EQ(o->localScale.x, s);
    EXPECT_FLOAT_EQ(o->localScale.z, s);
    // The position shifts by the ratio of the new scale to the reference scale, so the offset
    // keeps its proportion to the board.
    EXPECT_NEAR(o->localPosition.x, before.x * s / Board::REFERENCE_SCALE, 1e-3f);
    EXPECT_NEAR(o->localPosition.y, before.y * s / Board::REFERENCE_SCALE, 1e-3f);
}

TEST_F(NeonBoardTest, PopupsAreFoundByNameAndOnlyTheirOwnerRemovesThem) {
    int a = 0, b = 0;
    LogCapture log;
    EXPECT_FALSE(PopupRegistry::Show("NeonDrawingSelection"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No popup named NeonDrawingSelection"));
    // The counters' addresses serve only as distinct owner identities; Unregister removes an entry
    // only when the owner matches the current one.
    PopupRegistry::Register("NeonDrawingSelection", [&] { ++a; }, &a);
    PopupRegistry::Register("NeonDrawingSelection", [&] { ++b; }, &b);  // a later instance replaces it
    PopupRegistry::Unregister("NeonDrawingSelection", &a);                 // the old one going leaves it
    EXPECT_TRUE(PopupRegistry::Show("NeonDrawingSelection"));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    PopupRegistry::Unregister("NeonDrawingSelection", &b);
    EXPECT_FALSE(PopupRegistry::IsRegistered("NeonDrawingSelection"));
}

}  // namespace
}  // namespace kivvo
