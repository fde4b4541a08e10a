// The touch input manager: taps are a finger down and up on the same tappable
// object, drags go to draggable objects, and nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Physics2D.h"
#include "input/DisableSimulateMouseAsTouch.h"
#include "input/InputManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

using test::FingerDown;
using test::FingerMove;
using test::FingerUp;

// Pushes finger events through the input layer and checks what the InputManager makes of them.
// Tappable and Draggable record the calls they get, so a test steps some frames and then reads the
// outcome from their lists. The first fixture gives the manager a main camera and two objects with
// 2D colliders to hit. The second leaves the manager out and checks the input layer itself:
// phases, finger ids, the simulated mouse and the back key.
struct Tappable : Component, ITapable {
    bool tapable = true;
    std::vector<Vec3> taps;
    bool IsTapable() const override { return tapable; }
    void SetIsTapable(bool v) override { tapable = v; }
    void OnTap(Vec3 p) override { taps.push_back(p); }
};

// Keeps the phases in the order they arrive, so one comparison checks both their number and their
// order. The state is only stored here, and the test reads back what the manager left in it.
struct Draggable : Component, IDraggable {
    DraggingState state = DraggingState::None;
    bool draggable = true;
    std::vector<std::string> calls;
    DraggingState State() const override { return state; }
    void SetState(DraggingState s) override { state = s; }
    bool IsDraggable() const override { return draggable; }
    void SetIsDraggable(bool v) override { draggable = v; }
    void DragStarted(Vec3) override { calls.push_back("started"); }
    void Dragging(Vec3) override { calls.push_back("dragging"); }
    void DragEnded(Vec3) override { calls.push_back("ended"); }
    void ResetAtInitialPlace() override {}
};

// Camera at z −10 showing 5 units above and below: 108 pixels per unit on 1920 × 1080.
class InputManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hooks = std::make_unique<test::InputHooks>();
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->localPosition = {0, 0, -10};
        cam->AddComponent<Camera>();
        manager = SceneObject::Create("Input")->AddComponent<InputManager>();
        // With 108 pixels per unit the mascot's circle is centred on window pixel (636, 540) and
        // the box on (1284, 540). They do not overlap, so a point hits at most one of them.
        mascot = AddObject<CircleCollider2D>("Mascot", {-3, 0, 0}, "Kivvo");
        element = AddObject<BoxCollider2D>("Pencil box", {3, 0, 0}, "InteractableElements");
        Step();
    }
    void TearDown() override {
        hooks.reset();
        EngineTest::TearDown();
    }

    template <typename C>
    Tappable* AddObject(const char* name, Vec3 at, const char* layer) {
        SceneObject* o = SceneObject::Create(name);
        o->localPosition = at;
        o->layer = Layers::NameToLayer(layer);
        auto* c = o->AddComponent<C>();
        // Box and circle name their extent differently, so the branch is chosen at compile time.
        // Both shapes reach 1 unit from the centre along the axes.
        if constexpr (std::is_same_v<C, BoxCollider2D>) c->size = {2, 2};
        else c->radius = 1;
        return o->AddComponent<Tappable>();
    }

    // Window pixels of a world point on the z = 0 plane.
    static Vec2 Px(float wx, float wy) { return {960 + wx * 108, 540 - wy * 108}; }

    // Steps after each event, so that down, moves and lift are seen as separate phases. The lift
    // has its own position, which need not be that of the last move.
    void Touch(Vec2 down, Vec2 up, std::vector<Vec2> moves = {}) {
        FingerDown(0, down.x, down.y);
        Step();
        for (Vec2 m : moves) {
            FingerMove(0, m.x, m.y);
            Step();
        }
        // The first frame shows the touch as Ended and the second has no touch left, so checks
        // after the call see the manager at rest.
        FingerUp(0, up.x, up.y);
        Step(2);
    }

    std::unique_ptr<test::InputHooks> hooks;
    InputManager* manager = nullptr;
    Tappable* mascot = nullptr;
    Tappable* element = nullptr;
};

TEST_F(InputManagerTest, TapIsDownAndUpOnTheSameTappableObject) {
    struct Case {
        const char* what;
        Vec2 down, up;
        std::vector<Vec2> moves;
        size_t mascotTaps, elementTaps;
    };
    // The first row lifts 0.5 left of and 0.5 above the centre, about 0.71 away and still inside
    // the radius of 1. The second row leaves the mascot on the way and still counts, because only
    // the two ends decide.
    const std::vector<Case> cases = {
        {"down and up on the mascot", Px(-3, 0), Px(-3.5f, 0.5f), {}, 1, 0},
        {"slide anywhere and back", Px(-3, 0), Px(-3, 0), {Px(0, 3), Px(4, -2)}, 1, 0},
        {"down on the mascot, up on an element", Px(-3, 0), Px(3, 0), {}, 0, 0},
        {"down on empty space, up on the mascot", Px(0, 3), Px(-3, 0), {}, 0, 0},
        {"down and up on the element", Px(3, 0), Px(3, 0), {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mascot->taps.clear();
        element->taps.clear();
        Touch(c.down, c.up, c.moves);
        EXPECT_EQ(mascot->taps.size(), c.mascotTaps);
        EXPECT_EQ(element->taps.size(), c.elementTaps);
        EXPECT_EQ(manager->m_InputType, InputType::None);
        EXPECT_FALSE(manager->m_CurrentTapGO);
    }
}

TEST_F(InputManagerTest, TapCarriesTheLiftPositionInPixelsAndNothingIsSentWhileDown) {
    FingerDown(0, Px(-3, 0).x, Px(-3, 0).y);
    Step(3);
    EXPECT_TRUE(mascot->taps.empty()) << "nothing is sent while the finger is down";
    Vec2 up = Px(-2.5f, 0.2f);
    // The lift is at window pixel (690, 518.4), so the tap reports y as 1080 − 518.4 = 561.6. The
    // finger went down at (636, 540), so a tap carrying the down point would fail here.
    FingerUp(0, up.x, up.y);
    Step();
    ASSERT_EQ(mascot->taps.size(), 1u);
    EXPECT_NEAR(mascot->taps[0].x, up.x, 1e-3f);
    EXPECT_NEAR(mascot->taps[0].y, 1080 - up.y, 1e-3f) << "screen pixels from the bottom-left";
    EXPECT_EQ(mascot->taps[0].z, 0);
}

// Each half closes the gate at one end only: first it is shut at the down and open at the lift,
// then the other way round. Neither may tap, so asking the flag just once would not do.
TEST_F(InputManagerTest, TappableGateIsCheckedAtBothEnds) {
    mascot->tapable = false;
    FingerDown(0, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    mascot->tapable = true;  // became tappable while the finger was down
    FingerUp(0, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    EXPECT_TRUE(mascot->taps.empty());

    FingerDown(0, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    mascot->tapable = false;  // a tap reaction started meanwhile
    FingerUp(0, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    EXPECT_TRUE(mascot->taps.empty());
}

TEST_F(InputManagerTest, OnlyTheFirstFingerCounts) {
    // Finger 0 holds empty space while finger 1 makes a full tap on the mascot. Finger 0 has to
    // stay down until then, or the other would itself count as the first finger.
    FingerDown(0, Px(0, 3).x, Px(0, 3).y);
    Step();
    FingerDown(1, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    FingerUp(1, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    FingerUp(0, Px(0, 3).x, Px(0, 3).y);
    Step();
    EXPECT_TRUE(mascot->taps.empty()) << "multi-touch is off: the second finger is not reported";
    EXPECT_FALSE(Input::multiTouchEnabled());
}

TEST_F(InputManagerTest, DisabledManagerIgnoresTouchesAndKeepsTheWorldPosition) {
    manager->Enable(false);
    // A value that no touch in this test can produce, so an unwanted write would show.
    InputManager::SetMousePositionAtWorldPoint({7, 7, 7});
    Touch(Px(-3, 0), Px(-3, 0));
    EXPECT_TRUE(mascot->taps.empty());
    EXPECT_EQ(InputManager::MousePositionAtWorldPoint(), (Vec3{7, 7, 7}));

    // A touch that began while disabled is no tap when it ends after enabling.
    FingerDown(0, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    manager->Enable(true);
    // The manager saw no start of this touch while enabled, so there is nothing to tap. The world
    // position is updated all the same, and (7, 7, 7) gives way to the mascot's place.
    FingerUp(0, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    EXPECT_TRUE(mascot->taps.empty());
    Vec3 w = InputManager::MousePositionAtWorldPoint();
    EXPECT_NEAR(w.x, -3, 0.01f);
    EXPECT_NEAR(w.z, 0, 1e-4f) << "depth 10 in front of the camera at z −10";
}

TEST_F(InputManagerTest, DraggableGetsEveryPhaseAndWinsOverTappable) {
    auto* drag = mascot->gameObject()->AddComponent<Draggable>();
    // Two moves give two dragging calls; the lift at (2, 2), away from the last move, adds only
    // the ended one.
    Touch(Px(-3, 0), Px(2, 2), {Px(0, 0), Px(1, 1)});
    EXPECT_EQ(drag->calls, (std::vector<std::string>{"started", "dragging", "dragging", "ended"}))
        << "began, one call per moving frame, ended at the lift";
    EXPECT_EQ(drag->state, DraggingState::None);
    EXPECT_TRUE(mascot->taps.empty());

    drag->calls.clear();
    drag->draggable = false;
    Touch(Px(-3, 0), Px(-3, 0));
    EXPECT_TRUE(drag->calls.empty());
    EXPECT_TRUE(mascot->taps.empty()) << "a draggable component wins even with dragging switched off";
}

TEST_F(InputManagerTest, CancelledTouchEndsADragButIsNoTap) {
    auto* drag = element->gameObject()->AddComponent<Draggable>();
    FingerDown(0, Px(3, 0).x, Px(3, 0).y);
    Step();
    // No finger up is sent. The loss of window focus is what ends the touch, and the drag must
    // still get its ended call, or it would be left open.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    Step(2);
    EXPECT_EQ(drag->calls, (std::vector<std::string>{"started", "ended"}));
    drag->gameObject()->GetComponent<Draggable>()->SetEnabled(false);
    SceneObject::Destroy(drag);
    Step();
    FingerDown(0, Px(-3, 0).x, Px(-3, 0).y);
    Step();
    Input::CancelAllTouches();
    Step(2);
    EXPECT_TRUE(mascot->taps.empty());
}

TEST_F(InputManagerTest, SecondManagerRemovesItself) {
    SceneObject* o = SceneObject::Create("Another input");
    // Only the component goes after the step; the object stays and can still be asked for it.
    o->AddComponent<InputManager>();
    Step();
    EXPECT_EQ(InputManager::Instance(), manager);
    EXPECT_EQ(o->GetComponent<InputManager>(), nullptr);
}

// ---------------------------------------------------------------- the input layer

class InputLayerTest : public test::EngineTest {
protected:
    test::InputHooks hooks;
};

TEST_F(InputLayerTest, EveryTouchShowsItsBeganFrameEvenWhenLiftedAtOnce) {
    // Both events are queued before a single step, as in a very quick tap. The lift is held back
    // one frame, so Began is shown before Ended, and the platform's finger 4 becomes id 0.
    FingerDown(4, 100, 100);
    FingerUp(4, 100, 100);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "small ids, lowest free first";
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputLayerTest, PhasesAndPositions) {
    FingerDown(0, 100, 200);
    FingerDown(1, 300, 400);
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_NEAR(Input::GetTouch(1).position.x, 300, 1e-3f);
    EXPECT_NEAR(Input::GetTouch(1).position.y, 680, 1e-3f) << "bottom-left origin";
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    FingerMove(1, 310, 400);
    Step();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(1).deltaPosition.x, 10, 1e-3f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputLayerTest, FirstFingerMovesTheMouseUntilSimulationIsSwitchedOff) {
    FingerDown(0, 500, 500);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_NEAR(Input::mousePosition().x, 500, 1e-3f);
    EXPECT_NEAR(Input::mousePosition().y, 580, 1e-3f);
    FingerUp(0, 500, 500);
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));

    SceneObject::Create("Scene settings")->AddComponent<DisableSimulateMouseAsTouch>();
    Step();
    FingerDown(0, 900, 100);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_NEAR(Input::mousePosition().x, 500, 1e-3f) << "the mouse no longer follows the finger";
}

TEST_F(InputLayerTest, MouseActsAsAFingerAndEscapeIsTheBackKey) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 60;
    // The press at (40, 60) from the top-left is read as y 1080 − 60 = 1020. Button and key are
    // queued together and must both show in the same frame.
    SDL_PushEvent(&e);
    test::PushKey(SDLK_ESCAPE, true);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{40, 1020}));
    EXPECT_TRUE(Input::BackKeyDown());
    Step();
    EXPECT_FALSE(Input::BackKeyDown()) << "down only in the frame the key went down";
    EXPECT_TRUE(Input::GetKey(SDLK_ESCAPE));
    // Two wheel steps give 0.2, so one step counts as 0.1.
    test::PushWheel(2);
    Step();
    EXPECT_FLOAT_EQ(Input::scrollWheelAxis(), 0.2f);
}

}  // namespace
}  // namespace kivvo
