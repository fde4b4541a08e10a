// Screen-size adapter: scale factors, camera size, safe-area shift.
#include "core/MultiResolution.h"
#include "engine/app/Screen.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Builds a camera, two world objects and a MultiResolution component, then compares scale factors,
// camera size and safe-area shift with worked figures for given screens. Each test sets the Screen
// before it calls Make, because the first results are read straight after Make with no frame in
// between. Frames are stepped where a later resize or the safe-area shift is under test.
class MultiResolutionTest : public test::EngineTest {
protected:
    MultiResolution* Make(MultiResolution::Match match = MultiResolution::Match::WidthFit) {
        cam = SceneObject::Create("cam")->AddComponent<Camera>();
        world = SceneObject::Create("world");
        safeWorld = SceneObject::Create("safe");
        // The lambda fills the fields while the component is being added. The tests expect camera
        // and world to be adjusted once Make returns, so assigning the fields afterwards would be
        // too late.
        return SceneObject::Create("mr")->AddConfigured<MultiResolution>([&](MultiResolution& m) {
            m.m_Match = match;
            m.m_Camera = cam;
            m.m_World = world;
            m.m_SafeAreaWorld = safeWorld;
        });
    }
    Camera* cam = nullptr;
    SceneObject* world = nullptr;
    SceneObject* safeWorld = nullptr;
};

TEST_F(MultiResolutionTest, WidthFitFigures) {
    struct Case {
        // Scale is width / 1920 and camera size is height / 200: 2340 / 1920 = 1.21875 and 1080 /
        // 200 = 5.4, while 1920x1200 keeps scale 1 and gets 6.0.
        int w, h;
        float scale, orthoSize;
    } cases[] = {{2340, 1080, 1.21875f, 5.4f}, {1920, 1200, 1.0f, 6.0f}, {1920, 1080, 1.0f, 5.4f}};
    for (auto& c : cases) {
        World::Reset();
        Screen::Reset();
        Screen::SetSize(c.w, c.h);
        Make();
        EXPECT_FLOAT_EQ(MultiResolution::ScaleFactor, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(MultiResolution::SafeAreaScaleFactor, c.scale) << "whole-screen safe area";
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.orthoSize);
        EXPECT_FLOAT_EQ(world->localScale.x, c.scale);
        EXPECT_FLOAT_EQ(world->localScale.z, c.scale);
    }
}

TEST_F(MultiResolutionTest, AResizedWindowGetsNewFactors) {
    Screen::SetSize(1920, 1080);
    Make();
    Step();
    Screen::SetSize(2340, 1080);
    Step();
    EXPECT_FLOAT_EQ(MultiResolution::ScaleFactor, 1.21875f);
    EXPECT_FLOAT_EQ(world->localScale.x, 1.21875f);
    Screen::SetSize(1024, 768);
    Step();
    EXPECT_FLOAT_EQ(MultiResolution::ScaleFactor, 1024.0f / 1920.0f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3.84f);
}

TEST_F(MultiResolutionTest, HeightFitUsesHeights) {
    Screen::SetSize(2340, 1080);
    Screen::SetSafeArea({100, 0, 2140, 1000});
    Make(MultiResolution::Match::HeightFit);
    EXPECT_FLOAT_EQ(MultiResolution::ScaleFactor, 1.0f);
    EXPECT_FLOAT_EQ(MultiResolution::SafeAreaScaleFactor, 1000.0f / 1080.0f);
    EXPECT_FLOAT_EQ(safeWorld->localScale.y, 1000.0f / 1080.0f);
}

TEST_F(MultiResolutionTest, SafeAreaShiftsOnlyForUnequalInsets) {
    struct Case {
        Rect safe;
        bool exists;
        // Expected shift in world units, half the inset at 100 pixels a unit: 2340 - 2200 = 140
        // pixels on the right give -0.7, and 132 on the left give 0.66.
        float px;
    } cases[] = {
        {{132, 0, 2076, 1080}, false, 0},     // equal insets: counts as none
        {{0, 0, 2200, 1080}, true, -0.7f},    // at the left edge: half the right inset, leftwards
        {{132, 0, 2208, 1080}, true, 0.66f},  // left inset only
    };
    for (auto& c : cases) {
        World::Reset();
        Screen::Reset();
        Screen::SetSize(2340, 1080);
        Screen::SetSafeArea(c.safe);
        MultiResolution* m = Make();
        EXPECT_EQ(m->IsSafeAreaExist(), c.exists) << c.safe.x << "," << c.safe.width;
        Step();
        EXPECT_NEAR(safeWorld->localPosition.x, c.px, 1e-5) << c.safe.x << "," << c.safe.width;
        // Putting the object back by hand would expose a shift that is applied again on the next
        // frame.
        safeWorld->localPosition = {};
        Step();
        EXPECT_EQ(safeWorld->localPosition.x, 0) << "moved once per orientation change";
    }
}

}  // namespace
}  // namespace kivvo
