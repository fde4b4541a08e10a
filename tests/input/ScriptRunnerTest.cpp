// Scripts of input: every line checked before the run, replayed as platform
// events through the input layer, one known number of frames per line.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "engine/app/App.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/Time.h"
#include "engine/object/Scene.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

// A second of script time is 60 frames, and the count also holds one closing frame, so an empty
// script still gives 1. A tap or a key takes two frames, down and up, and a shot takes one. Print
// and expect-scene take none.
TEST(ScriptParseTest, LinesTakeTheirFrames) {
    struct Case {
        const char* text;
        size_t frames;  // the run's frames, the closing one included
    };
    // The timed drag of 0.25 s is one frame down, 15 of movement, one up and the closing one, 18
    // in all; with 0 s it still moves for one frame, hence 4. A wait-scene counts at its full
    // limit, which is 10 s when none is given: 600 + 1. The longest drag gives 3600 * 60 + 3 =
    // 216003.
    for (Case c : {Case{"", 1}, Case{"# only a comment\n\n", 1}, Case{"wait 0.5", 31}, Case{"wait 0", 1},
                   Case{"tap 10 10", 3}, Case{"down 0 1 1\nmove 0 2 2\nup 0 3 3", 4},
                   Case{"drag 0 0 100 100 0.25", 18}, Case{"drag 0 0 100 100 0", 4}, Case{"key Escape", 3},
                   Case{"shot first\r\nshot second", 3}, Case{"tap @OnSave", 3},
                   Case{"drag @Red colour 100 -20 0.25", 18}, Case{"print @m_Text\nexpect-scene A", 1},
                   Case{"wait-scene MainMenuScene", 601}, Case{"wait-scene MainMenuScene 0.5", 31},
                   Case{"drag 0 0 1 1 3600", 216003}}) {
        SCOPED_TRACE(c.text);
        ScriptRunner s;
        std::string error;
        ASSERT_TRUE(s.Parse(c.text, "s.txt", 1920, 1080, error)) << error;
        EXPECT_EQ(s.FrameCount(), c.frames);
    }
}

TEST(ScriptParseTest, BadLinesAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The window's width is itself outside: with 1920 pixels the last x accepted is below 1920. A
    // nan is refused as not being a number at all, while -1 is a number out of range, so the two
    // give different messages.
    for (Case c : {Case{"wait 1\ntap 10", "s.txt:2: tap needs X Y or @NAME in 'tap 10'"},
                   Case{"tap 10 10 10", "s.txt:1: tap needs X Y"},
                   Case{"tap 1920 5", "s.txt:1: the point lies outside the window"},
                   Case{"down 10 5 5", "s.txt:1: FINGER must be 0..9"},
                   Case{"down 1.5 5 5", "s.txt:1: FINGER must be 0..9"},
                   Case{"wait -1", "s.txt:1: seconds must be 0..3600"},
                   Case{"wait nan", "s.txt:1: wait needs SECONDS"},
                   Case{"key Nokey", "s.txt:1: unknown key name 'Nokey'"},
                   Case{"shot ../escape", "s.txt:1: a shot NAME is letters"},
                   Case{"\n\njump 1 2", "s.txt:3: unknown command 'jump'"},
                   Case{"tap @", "s.txt:1: tap needs @NAME"},
                   Case{"drag @OnSave 10 10", "s.txt:1: drag needs @NAME DX DY SECONDS"},
                   Case{"drag @OnSave x 10 1", "s.txt:1: drag needs @NAME DX DY SECONDS"},
                   Case{"drag @OnSave 1 1 4000", "s.txt:1: seconds must be 0..3600"},
                   Case{"wait-scene", "s.txt:1: wait-scene needs NAME [SECONDS]"},
                   Case{"wait-scene A -2", "s.txt:1: seconds must be 0..3600"},
                   Case{"expect-scene A B", "s.txt:1: expect-scene needs one NAME"},
                   Case{"print OnSave", "s.txt:1: print needs @NAME"}}) {
        SCOPED_TRACE(c.text);
        ScriptRunner s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, "s.txt", 1920, 1080, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Zero, not even the closing frame that an empty but valid script gets.
        EXPECT_EQ(s.FrameCount(), 0u) << "nothing of a refused script runs";
    }
}

TEST(ScriptParseTest, AScriptCannotOutlastTwoHoursOfGameTime) {
    // A few kilobytes of long drags once expanded into frames past all memory.
    std::string text;
    for (int i = 0; i < 100; ++i) text += "drag 0 0 100 100 3600\n";
    ScriptRunner s;
    std::string error;
    EXPECT_FALSE(s.Parse(text, "s.txt", 1920, 1080, error));
    EXPECT_NE(error.find("s.txt:2: the script would last more than 7200 s of game time in all"), std::string::npos)
        << error;
    EXPECT_EQ(s.FrameCount(), 0u);
    // Waiting for a scene counts at its limit.
    EXPECT_FALSE(s.Parse("wait 3600\nwait 3000\nwait-scene A 601", "s.txt", 1920, 1080, error));
    EXPECT_NE(error.find("s.txt:3: the script would last"), std::string::npos) << error;
    // 3600 + 3000 + 600 is exactly 7200 s, and the limit itself is allowed. The same runner has
    // just refused two scripts, so this also shows that a failed Parse leaves nothing in the
    // total.
    EXPECT_TRUE(s.Parse("wait 3600\nwait 3000\nwait-scene A 600", "s.txt", 1920, 1080, error)) << error;
}

class ScriptReplayTest : public test::EngineTest {};

TEST_F(ScriptReplayTest, EventsArriveAsTouchesFrameByFrame) {
    ScriptRunner script;
    std::string error;
    // Ten frames in all: two for the tap, five for the drag (0.05 s is three moves), two for the
    // key and the closing one. The steps below walk through them one by one.
    ASSERT_TRUE(script.Parse("tap 100 200\ndrag 0 0 30 0 0.05\nkey Escape", "s.txt", 1920, 1080, error)) << error;
    ASSERT_TRUE(script.Start("", error)) << error;
    test::InputHooks hooks;  // added after the script's hook, as the game does

    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 100.5f, 1e-3f) << "pixel centres";
    // Script points count down from the top of the window, touches up from the bottom: y 200
    // arrives as 1080 - 200.5 = 879.5.
    EXPECT_NEAR(Input::GetTouch(0).position.y, 1080 - 200.5f, 1e-3f);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();  // drag: down
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
        xs.push_back(Input::GetTouch(0).position.x);
    }
    // 30 pixels over three moves is 10 a frame, plus the half pixel. The first move already
    // advances, and the last one lands on the end point before the finger lifts.
    EXPECT_NEAR(xs[0], 10.5f, 1e-3f);
    EXPECT_NEAR(xs[2], 30.5f, 1e-3f);
    Step();  // up
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_FALSE(script.IsFinished());
    EXPECT_FALSE(App::IsQuitRequested());
    // The key's release and the closing frame; only after them is the script finished and the quit
    // requested.
    Step(2);
    EXPECT_TRUE(script.IsFinished());
    EXPECT_TRUE(App::IsQuitRequested());
    script.Stop();
}

TEST_F(ScriptReplayTest, AScriptStartedOnARunningGameIsSeenInItsFirstFrame) {
    // The browser hands a script to a game whose input layer runs already.
    test::InputHooks hooks;
    // Lets the input layer run a frame before the script exists, so its hook comes first here, the
    // reverse of the test above. The press must still show in the very next frame, not one later.
    Step();
    ScriptRunner script;
    std::string error;
    ASSERT_TRUE(script.Parse("tap 100 200", "s.txt", 1920, 1080, error)) << error;
    ASSERT_TRUE(script.Start("", error)) << error;
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    script.Stop();
}

// Hears the drag of the pointer event system, in screen pixels from the bottom-left.
struct DragRecorder : Component, IDragHandler {
    std::vector<Vec2> positions;
    Vec2 press;
    void OnDrag(PointerEventData& e) override {
        press = e.pressPosition;
        positions.push_back(e.position);
    }
};

// Runs scripts whose lines name objects or scenes. The hooks are in place before Start is called,
// and each test adds its own widgets to the shared canvas.
class NamedScriptTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hooks.emplace();
        canvas = ui::CreateCanvas("UI");
    }
    void TearDown() override {
        // The script is stopped while the input hooks and the engine are still up, then these go
        // in the reverse order of SetUp.
        script.Stop();
        hooks.reset();
        EngineTest::TearDown();
    }
    // The position is an offset from the canvas centre with y upwards, so {300, -200} lies at
    // screen point 1260, 340 in a 1920 by 1080 window.
    SceneObject* Widget(const std::string& name, Vec2 at, Vec2 size) {
        SceneObject* o = ui::CreateUIObject(name, canvas->gameObject());
        o->GetComponent<RectTransform>()->sizeDelta = size;
        o->GetComponent<RectTransform>()->SetAnchoredPosition(at);
        o->AddComponent<ui::Image>();
        return o;
    }
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    void Start(const std::string& text) {
        std::string error;
        ASSERT_TRUE(script.Parse(text, "s.txt", 1920, 1080, error)) << error;
        ASSERT_TRUE(script.Start("", error)) << error;
    }
    // Runs until the script ends (at most `frames` frames); stdout of the run.
    std::string RunToEnd(int frames = 600) {
        testing::internal::CaptureStdout();
        // Both a finished and a failed script request the quit, so the caller must check which it
        // was. The frame cap keeps a script that never ends from hanging the test.
        for (int i = 0; i < frames && !App::IsQuitRequested(); ++i) Step();
        return testing::internal::GetCapturedStdout();
    }

    ScriptRunner script;
    std::optional<test::InputHooks> hooks;
    Canvas* canvas = nullptr;
};

TEST_F(NamedScriptTest, NamedLinesFindTheirObjectsWhenTheyRun) {
    // Parse accepts names that do not exist yet. The wait lasts three frames, so after the single
    // Step below there is still time to create the widgets. OnGone is never made, which only the
    // last line finds out when it runs.
    Start("wait 0.05\ntap @OnLater\nprint @OnLater\nprint @m_Score\ndrag @Knob 200 -100 0.1\ntap @OnGone");
    Step();
    // Made after the script was read, before its line runs.
    int clicks = 0;
    Widget("OnLater", {-400, 0}, {100, 100})->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    ui::CreateUIObject("m_Score", canvas->gameObject())->AddComponent<ui::Text>()->text = "7 stars";
    auto* knob = Widget("Knob", {300, -200}, {80, 80})->AddComponent<DragRecorder>();

    std::string out = RunToEnd();
    EXPECT_EQ(clicks, 1);
    // For an object with a text, print writes the text; for the button it writes its state.
    EXPECT_EQ(out, "@OnLater: active, interactable\n@m_Score: 7 stars\n");
    ASSERT_FALSE(knob->positions.empty());
    EXPECT_NEAR(knob->press.x, 1260, 0.01f) << "the drag starts at the knob's centre";
    EXPECT_NEAR(knob->press.y, 340, 0.01f);
    EXPECT_NEAR(knob->positions.back().x - knob->press.x, 200, 0.01f);
    EXPECT_NEAR(knob->positions.back().y - knob->press.y, 100, 0.01f) << "window pixels grow downwards";
    EXPECT_TRUE(script.HasFailed());
    EXPECT_NE(script.failure().find("s.txt:6: there is no object named @OnGone in 'tap @OnGone'"), std::string::npos)
        << script.failure();
    // Failed and finished are separate outcomes, though both end the run.
    EXPECT_FALSE(script.IsFinished());
    EXPECT_TRUE(App::IsQuitRequested()) << "a failing line ends the run";
}

TEST_F(NamedScriptTest, WaitSceneWaitsForTheLoadAndGivesUpAtItsLimit) {
    World::RegisterScene("Home", [](Scene&) {});
    // The first wait allows 60 frames, so the 20 steps before the load stay within it. Gallery is
    // never loaded, so the last wait runs out after 0.1 s, or 6 frames.
    Start("wait-scene Home 1\nexpect-scene Home\nwait-scene Home\nwait-scene Gallery 0.1");
    Step(20);
    EXPECT_FALSE(script.HasFailed());
    World::LoadSceneAsync("Home");
    Step(2);
    EXPECT_EQ(World::ActiveScene().name(), "Home");
    RunToEnd();
    EXPECT_TRUE(script.HasFailed());
    EXPECT_NE(script.failure().find("s.txt:4: the scene Gallery was not loaded within 0.1 s; the loaded scene is Home"),
              std::string::npos)
        << script.failure();
    // The new scene runs one frame before the script goes on; a line already
    // true takes no frame; the limit counts frames of game time.
    EXPECT_EQ(Time::frameCount(), 22 + 1 + 6 + 1);
}

TEST_F(NamedScriptTest, ExpectSceneFailsOnAnotherScene) {
    Start("expect-scene Home");
    RunToEnd();
    EXPECT_TRUE(script.HasFailed());
    // Checked in two pieces, because the name of the scene loaded at this point is not pinned by
    // the test.
    EXPECT_NE(script.failure().find("s.txt:1: the loaded scene is"), std::string::npos) << script.failure();
    EXPECT_NE(script.failure().find("not Home"), std::string::npos) << script.failure();
}

TEST_F(NamedScriptTest, AStreamedScriptIsReadOnlyAsFarAsTheRunNeeds) {
    std::istringstream in("wait 0.05\nprint @m_Score\nbogus line\ntap 1 1\n");
    // The runner keeps reading from the stream during the run, so the stream must outlive it.
    script.Stream(in, "stdin", 1920, 1080);
    std::string error;
    // Start succeeds despite the bad third line, which is not read yet. Unlike with Parse, such an
    // error shows up as a failure during the run.
    ASSERT_TRUE(script.Start("", error)) << error;
    ui::CreateUIObject("m_Score", canvas->gameObject())->AddComponent<ui::Text>()->text = "3";
    Step();
    // The first line is 9 characters and its newline.
    EXPECT_EQ(in.tellg(), std::streampos(10)) << "only the first line is read";
    std::string out = RunToEnd();
    EXPECT_EQ(out, "@m_Score: 3\n");
    EXPECT_TRUE(script.HasFailed());
    EXPECT_NE(script.failure().find("stdin:3: unknown command 'bogus'"), std::string::npos) << script.failure();
    // 10 + 15 + 11 characters make up the first three lines; the tap after them stays in the
    // stream.
    EXPECT_EQ(in.tellg(), std::streampos(36)) << "nothing after the bad line is read";
}

}  // namespace
}  // namespace kivvo
