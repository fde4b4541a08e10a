// Scripts of input: every line checked before the run, replayed as platform
// events through the input layer, one known number of frames per line.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/ScriptRunner.h"
#include "tests/support/EngineTest.h"
#include "tests/support/InputEvents.h"

namespace kivvo {
namespace {

TEST(ScriptParseTest, LinesTakeTheirFrames) {
    struct Case {
        const char* text;
        size_t frames;  // the run's frames, the closing one included
    };
    for (Case c : {Case{"", 1}, Case{"# only a comment\n\n", 1}, Case{"wait 0.5", 31}, Case{"wait 0", 1},
                   Case{"tap 10 10", 3}, Case{"down 0 1 1\nmove 0 2 2\nup 0 3 3", 4},
                   Case{"drag 0 0 100 100 0.25", 18}, Case{"drag 0 0 100 100 0", 4}, Case{"key Escape", 3},
                   Case{"shot first\r\nshot second", 3}}) {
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
    for (Case c : {Case{"wait 1\ntap 10", "s.txt:2: tap needs X Y in 'tap 10'"},
                   Case{"tap 10 10 10", "s.txt:1: tap needs X Y"},
                   Case{"tap 1920 5", "s.txt:1: the point lies outside the window"},
                   Case{"down 10 5 5", "s.txt:1: FINGER must be 0..9"},
                   Case{"down 1.5 5 5", "s.txt:1: FINGER must be 0..9"},
                   Case{"wait -1", "s.txt:1: seconds must be 0..3600"},
                   Case{"wait nan", "s.txt:1: wait needs SECONDS"},
                   Case{"key Nokey", "s.txt:1: unknown key name 'Nokey'"},
                   Case{"shot ../escape", "s.txt:1: a shot NAME is letters"},
                   Case{"\n\njump 1 2", "s.txt:3: unknown command 'jump'"}}) {
        SCOPED_TRACE(c.text);
        ScriptRunner s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, "s.txt", 1920, 1080, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(s.FrameCount(), 0u) << "nothing of a refused script runs";
    }
}

class ScriptReplayTest : public test::EngineTest {};

TEST_F(ScriptReplayTest, EventsArriveAsTouchesFrameByFrame) {
    ScriptRunner script;
    std::string error;
    ASSERT_TRUE(script.Parse("tap 100 200\ndrag 0 0 30 0 0.05\nkey Escape", "s.txt", 1920, 1080, error)) << error;
    ASSERT_TRUE(script.Start("", error)) << error;
    test::InputHooks hooks;  // added after the script's hook, as the game does

    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 100.5f, 1e-3f) << "pixel centres";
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
    EXPECT_NEAR(xs[0], 10.5f, 1e-3f);
    EXPECT_NEAR(xs[2], 30.5f, 1e-3f);
    Step();  // up
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_FALSE(script.IsFinished());
    EXPECT_FALSE(App::IsQuitRequested());
    Step(2);
    EXPECT_TRUE(script.IsFinished());
    EXPECT_TRUE(App::IsQuitRequested());
    script.Stop();
}

}  // namespace
}  // namespace kivvo
