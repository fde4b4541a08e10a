// Scene loading: requests taken at once, completion at the end of a frame, no
// reload of a scene over itself except the drawing scenes.
#include <gtest/gtest.h>

#include <map>

#include "core/GameDataContainer.h"
#include "core/SceneLoadManager.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Drives SceneLoadManager through real frames, with registered builders that count how often each
// scene is built. A request sets CurrentScene and the loading flag at once, the scene is built at
// the end of a later frame, and OnSceneLoadCompleted is recorded after that. CurrentScene decides
// whether a request is dropped, so each test that loads sets it before its first request. The
// manager's state is static and shared between tests, which is why it is reset both before and
// after each one.
class SceneLoadManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameDataContainer::ResetForTests();
        SceneLoadManager::ResetForTests();
        builds.clear();
        // Each builder counts its runs and creates one root object. Names left out here have no
        // builder, which the unknown-scene test relies on.
        for (const char* name : {"MainMenuScene", "NeonColorDrawing", "ParentalScene"})
            World::RegisterScene(name, [this, name](Scene&) {
                ++builds[name];
                SceneObject::Create(std::string("root of ") + name);
            });
        SceneObject* boot = SceneObject::Create("Services");
        manager = boot->AddComponent<SceneLoadManager>();
        // The callback captures this fixture, so it must not outlive the test; TearDown resets the
        // manager's statics before the base class cleans up.
        SceneLoadManager::OnSceneLoadCompleted = [this](SceneName s) { completed.push_back(s); };
        // One frame passes first, so that the tests begin with a manager already running in the
        // world.
        Step();
    }
    void TearDown() override {
        SceneLoadManager::ResetForTests();
        GameDataContainer::ResetForTests();
        EngineTest::TearDown();
    }

    std::map<std::string, int> builds;
    std::vector<SceneName> completed;
    SceneLoadManager* manager = nullptr;
};

TEST_F(SceneLoadManagerTest, LoadIsTakenAtOnceAndCompletesAtTheEndOfALaterFrame) {
    // The current scene has to differ from the requested one, otherwise the request would be
    // dropped as a reload.
    GameDataContainer::CurrentScene = SceneName::ParentalScene;
    manager->LoadScene(SceneName::MainMenuScene, true);
    EXPECT_EQ(GameDataContainer::CurrentScene, SceneName::MainMenuScene) << "CurrentScene is set at the request";
    EXPECT_TRUE(SceneLoadManager::IsSceneLoading) << "the flag is up when LoadScene returns";
    ASSERT_TRUE(manager->m_AsyncOperation);

    Step();  // requested between frames: the old scene runs through the next frame too
    EXPECT_EQ(builds["MainMenuScene"], 0);
    Step();  // built at the end of this frame
    EXPECT_EQ(builds["MainMenuScene"], 1);
    EXPECT_EQ(World::ActiveScene().name(), "MainMenuScene");
    EXPECT_TRUE(SceneLoadManager::IsSceneLoading) << "completion is seen at the end of the next frame";
    EXPECT_TRUE(completed.empty());

    Step();
    EXPECT_FALSE(SceneLoadManager::IsSceneLoading);
    EXPECT_EQ(completed, std::vector<SceneName>{SceneName::MainMenuScene});
    EXPECT_EQ(SceneLoadManager::Instance(), manager) << "the loader survives the load";
}

TEST_F(SceneLoadManagerTest, CurrentSceneIsNotReloadedExceptTheDrawingScenes) {
    struct Case {
        SceneName scene;
        bool reloads;
    };
    for (Case c : {Case{SceneName::MainMenuScene, false}, Case{SceneName::ParentalScene, false},
                   Case{SceneName::NeonColorDrawing, true}}) {
        SCOPED_TRACE(std::string(ToString(c.scene)));
        builds.clear();
        completed.clear();
        // Current and requested scene are made equal, so the outcome depends solely on whether the
        // scene is a drawing scene.
        GameDataContainer::CurrentScene = c.scene;
        manager->LoadScene(c.scene, true);
        EXPECT_EQ(SceneLoadManager::IsSceneLoading, c.reloads) << "a dropped request does not even raise the flag";
        StepSeconds(0.1f);
        // Indexing the map adds a zero for a scene that was never built, so the dropped cases
        // compare 0 with 0.
        EXPECT_EQ(builds[std::string(ToString(c.scene))], c.reloads ? 1 : 0);
        EXPECT_EQ(completed.size(), c.reloads ? 1u : 0u);
        EXPECT_FALSE(SceneLoadManager::IsSceneLoading);
    }
}

TEST_F(SceneLoadManagerTest, SecondRequestOfTheSameDispatchIsDroppedUnlessDrawing) {
    GameDataContainer::CurrentScene = SceneName::ParentalScene;
    manager->LoadScene(SceneName::MainMenuScene, true);
    // The first call has already set CurrentScene to the main menu, so this one looks like a
    // reload of the current scene and is dropped, even though nothing has been built yet.
    manager->LoadScene(SceneName::MainMenuScene, true);  // a listener that does not check IsSceneLoading
    StepSeconds(0.1f);
    EXPECT_EQ(builds["MainMenuScene"], 1);
    EXPECT_EQ(completed.size(), 1u);

    builds.clear();
    completed.clear();
    // The current scene is the main menu here. The first call is thus an ordinary load and the
    // second one loads the drawing scene over itself; both must build and complete.
    manager->LoadScene(SceneName::NeonColorDrawing, true);
    manager->LoadScene(SceneName::NeonColorDrawing, true);
    StepSeconds(0.1f);
    EXPECT_EQ(builds["NeonColorDrawing"], 2) << "a drawing scene may be loaded over itself";
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_FALSE(SceneLoadManager::IsSceneLoading);
}

TEST_F(SceneLoadManagerTest, HeldActivationWaitsUntilAllowed) {
    GameDataContainer::CurrentScene = SceneName::ParentalScene;
    // False holds activation back: the load stays pending with its flag up, however many frames
    // pass, until SceneActivate(true).
    manager->LoadScene(SceneName::MainMenuScene, false);
    StepSeconds(0.2f);
    EXPECT_EQ(builds["MainMenuScene"], 0);
    EXPECT_TRUE(SceneLoadManager::IsSceneLoading);
    manager->SceneActivate(true);
    // Two frames are enough for the held scene to be built and then reported as complete.
    Step(2);
    EXPECT_EQ(builds["MainMenuScene"], 1);
    EXPECT_FALSE(SceneLoadManager::IsSceneLoading);
}

TEST_F(SceneLoadManagerTest, UnknownSceneEndsTheLoadWithALogLine) {
    World::RegisterScene("ColoringImage", nullptr);
    LogCapture log;
    GameDataContainer::CurrentScene = SceneName::ParentalScene;
    manager->LoadScene(SceneName::ParentsArtGallery, true);  // no builder registered
    StepSeconds(0.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ParentsArtGallery"));
    // The flag must come down after a failure too, or code that waits for IsSceneLoading would
    // wait forever.
    EXPECT_FALSE(SceneLoadManager::IsSceneLoading);
    EXPECT_EQ(World::ActiveScene().name(), "Untitled") << "the old scene is kept";
}

TEST_F(SceneLoadManagerTest, FirstInstanceWinsAndTheScreenNeverSleeps) {
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    SceneObject* copy = SceneObject::Create("Second loader");
    copy->AddComponent<SceneLoadManager>();
    // The second loader's object is looked up after a frame has passed, and by then it must be
    // gone.
    Step();
    EXPECT_EQ(SceneLoadManager::Instance(), manager);
    EXPECT_EQ(World::Find("Second loader"), nullptr) << "a later loader destroys its whole object";
}

}  // namespace
}  // namespace kivvo
