// Scenes hear that the screen changed shape: once per change, in frame phase
// 1, only while active, and never for a size set again unchanged.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

struct ShapeListener : Component, IScreenShapeListener {
    std::vector<std::pair<int, int>> heard;  // the screen size each call saw
    int phase = -1;
    void OnScreenShapeChanged() override {
        heard.emplace_back(Screen::width(), Screen::height());
        phase = App::CurrentPhase();
    }
};

class ScreenShapeTest : public test::EngineTest {};

TEST_F(ScreenShapeTest, ActiveListenersHearEachChangeOnceInPhaseOne) {
    auto* on = SceneObject::Create("on")->AddComponent<ShapeListener>();
    SceneObject* offObject = SceneObject::Create("off");
    auto* off = offObject->AddComponent<ShapeListener>();
    offObject->SetActive(false);
    Step();
    on->heard.clear();

    Screen::SetSize(2048, 1536);
    Step();
    ASSERT_EQ(on->heard.size(), 1u);
    EXPECT_EQ(on->heard[0], std::make_pair(2048, 1536));
    EXPECT_EQ(on->phase, 1) << "before the pointer events of the frame";
    EXPECT_TRUE(off->heard.empty()) << "an inactive object is not told";

    Screen::SetSize(2048, 1536);
    Step(3);
    EXPECT_EQ(on->heard.size(), 1u) << "the same size again is no change";

    Screen::SetSize(2340, 1080);
    Screen::SetSize(1000, 1400);  // two changes before a frame: one layout, for the last shape
    Screen::SetSafeArea({0, 40, 1000, 1320});
    Step();
    ASSERT_EQ(on->heard.size(), 2u);
    EXPECT_EQ(on->heard[1], std::make_pair(1000, 1400));
}

}  // namespace
}  // namespace kivvo
