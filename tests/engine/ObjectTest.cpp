// Objects, components and scenes: callback order, activity, deferred destroy,
// handles, single instances, scene loads.
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Runs small probe components through frames with Step and checks which callbacks came, in what
// order, and what World still finds afterwards. Recorder reports through this global into the
// fixture's list, so the pointer is set only between SetUp and TearDown. The other probes claim a
// single instance or keep what they saw in Awake. Tests that clear the list compare only the
// callbacks after that point, so the place of each clear and Step matters.
std::vector<std::string>* g_Calls = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : m_Tag(std::move(tag)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    // Appends "tag:callback", for example "c:Awake"; the tag tells recorders apart. With no list
    // set the call is dropped.
    void Log(const char* what) {
        if (g_Calls) g_Calls->push_back(m_Tag + ":" + what);
    }
    std::string m_Tag;
};

class ObjectTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_Calls = &calls;
    }
    // The base goes first, while the list is still attached, so callbacks it may cause land in a
    // live vector. The pointer must be null before the fixture and its list go away.
    void TearDown() override {
        EngineTest::TearDown();
        g_Calls = nullptr;
    }
    std::vector<std::string> calls;
};

TEST_F(ObjectTest, CallbacksRunInLifecycleOrder) {
    auto* o = SceneObject::Create("o");
    o->AddComponent<Recorder>();
    // Both callbacks run inside AddComponent, before any frame; Start waits for the first Step.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
    calls.clear();
    SceneObject::Destroy(o);
    EXPECT_TRUE(calls.empty()) << "destroy is deferred to the end of the frame";
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}))
        << "an object waiting to be destroyed gets no more updates";
}

TEST_F(ObjectTest, InactiveParentDefersAwakeAndPropagates) {
    auto* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    // The child's own flag stays true; only the parent's makes it inactive in the hierarchy.
    auto* child = SceneObject::Create("child", parent);
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(calls.empty()) << "no Awake while inactive in the hierarchy";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // The held-back Awake runs inside SetActive, not at the next frame.
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:OnDisable"}));
    calls.clear();
    Step();
    EXPECT_TRUE(calls.empty()) << "inactive components get no Start or Update";
}

TEST_F(ObjectTest, DisabledComponentIsAwakeButNotEnabled) {
    auto* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>();
    // OnDisable also comes at once, without a Step.
    r->SetEnabled(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(ObjectTest, HandlesReadEmptyAfterDestroy) {
    auto* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>();
    Handle<SceneObject> ho(o);
    Handle<Recorder> hr(r);
    SceneObject::Destroy(o);
    EXPECT_TRUE(ho) << "still there until the end of the frame";
    Step();
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.Get(), nullptr);
}

TEST_F(ObjectTest, DestroyingAComponentKeepsItsObject) {
    auto* o = SceneObject::Create("o");
    auto* r = o->AddComponent<Recorder>();
    SceneObject::Destroy(r);
    // Lookup hides the component at once, before the Step that really removes it.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    Step();
    EXPECT_EQ(World::Find("o"), o);
    EXPECT_EQ(calls.back(), "r:OnDestroy");
}

TEST_F(ObjectTest, TransformsCompose) {
    auto* parent = SceneObject::Create("p");
    parent->localPosition = {10, 0, 1};
    parent->localRotation = 90;
    parent->localScale = {2, 2, 1};
    auto* child = SceneObject::Create("c", parent);
    child->localPosition = {1, 0, 1};
    // Scale, then rotation, then translation: (1, 0, 1) scales to (2, 0, 1), turns by 90 degrees
    // to (0, 2, 1), and moves by (10, 0, 1) to (10, 2, 2).
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 2, 1e-4);
    // SetPosition takes a world position. Under this parent, the world origin is local (0, 5, -1).
    child->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->position().x, 0, 1e-4);
    EXPECT_NEAR(child->position().y, 0, 1e-4);
    // True keeps the world pose: the child had local rotation 0 under a parent at 90, so without
    // the parent its own becomes 90.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->localRotation, 90, 1e-4);
    EXPECT_NEAR(child->position().x, 0, 1e-4);
}

class Service : public Component, public Singleton<Service> {
public:
    // Keeps the answer of ClaimInstance, true for the instance that won.
    void Awake() override { claimed = ClaimInstance(this); }
    bool claimed = false;
};

class Scribble : public Component {};

TEST_F(ObjectTest, FirstInstanceWinsAndSurvivesSceneLoads) {
    World::RegisterScene("A", [](Scene&) { SceneObject::Create("svc")->AddComponent<Service>(); });
    World::RegisterScene("B", [](Scene&) {
        SceneObject::Create("svc")->AddComponent<Service>();
        SceneObject::Create("b")->AddComponent<Scribble>();
    });
    ASSERT_TRUE(World::LoadSceneNow("A"));
    Service* first = Service::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->claimed);
    auto op = World::LoadSceneAsync("B");
    // A load needs two frames: one runs with the old scene, and the switch comes at the end of the
    // second.
    Step(2);
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(World::ActiveScene().name(), "B");
    EXPECT_EQ(Service::Instance(), first) << "the first instance survived the load";
    // Scene B built its own Service during the load; one more frame lets that copy's removal
    // finish before the count.
    Step();
    auto all = World::FindObjectsOfType<Service>();
    EXPECT_EQ(all.size(), 1u) << "the later copy removed itself";
    EXPECT_EQ(all[0], first);
    EXPECT_NE(World::FindObjectOfType<Scribble>(), nullptr);
}

TEST_F(ObjectTest, SceneLoadCompletesAtTheEndOfTheNextFrame) {
    int built = 0;
    World::RegisterScene("S", [&](Scene&) {
        ++built;
        SceneObject::Create("in-S");
    });
    SceneObject::Create("old");
    auto op = World::LoadSceneAsync("S");
    EXPECT_FALSE(op->isDone) << "the request is only taken";
    Step();
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(World::Find("old")->name(), "old") << "the old scene runs through the request's frame";
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(World::Find("old"), nullptr);
    EXPECT_NE(World::Find("in-S"), nullptr);
}

TEST_F(ObjectTest, SceneLoadRequestedTwiceBuildsBothInOrder) {
    std::vector<std::string> built;
    World::RegisterScene("X", [&](Scene&) { built.push_back("X"); });
    World::RegisterScene("Y", [&](Scene&) { built.push_back("Y"); });
    auto a = World::LoadSceneAsync("X");
    auto b = World::LoadSceneAsync("Y");
    // Two frames finish both requests, as many as one load takes. Y is built last and so ends up
    // active.
    Step(2);
    EXPECT_TRUE(a->isDone);
    EXPECT_TRUE(b->isDone);
    EXPECT_EQ(built, (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(World::ActiveScene().name(), "Y");
}

TEST_F(ObjectTest, SceneActivationWaitsForPermission) {
    World::RegisterScene("S", [](Scene&) {});
    auto op = World::LoadSceneAsync("S");
    // Must be set before the frames run, or the load would complete on the second one.
    op->allowSceneActivation = false;
    Step(5);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    // One frame is enough here, as the load was already waiting at 0.9.
    Step();
    EXPECT_TRUE(op->isDone);
}

TEST_F(ObjectTest, UnknownSceneIsReportedAndTheOldSceneKept) {
    LogCapture log;
    SceneObject::Create("old");
    auto op = World::LoadSceneAsync("Nowhere");
    // A failed load ends after one frame with isDone set as well, so code waiting on isDone does
    // not wait forever.
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_NE(World::Find("old"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

class Counting : public Component, public Singleton<Counting> {
public:
    // Shared by all instances and kept between tests, so the test resets it first.
    static inline int enables = 0;
    void Awake() override { ClaimInstance(this); }
    void OnEnable() override { ++enables; }
};

// Awake still runs on the second copy, where its claim is refused; OnEnable is then skipped, and
// the whole object is gone after the next frame.
TEST_F(ObjectTest, ARefusedCopyIsNeverEnabled) {
    Counting::enables = 0;
    SceneObject::Create("first")->AddComponent<Counting>();
    SceneObject::Create("copy")->AddComponent<Counting>();
    EXPECT_EQ(Counting::enables, 1);
    Step();
    EXPECT_EQ(World::Find("copy"), nullptr);
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

class Configured : public Component {
public:
    int m_Value = 0;
    // -1 means Awake has not run, which 0, the default of m_Value, could not show.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = m_Value; }
};

TEST_F(ObjectTest, SceneSetUpIsInPlaceBeforeAwake) {
    // The callback runs between construction and Awake. With plain AddComponent on an active
    // object, Awake is over before the caller gets the pointer.
    auto* a = SceneObject::Create("a")->AddConfigured<Configured>([](Configured& c) { c.m_Value = 5; });
    EXPECT_EQ(a->seenInAwake, 5);
    auto* holder = SceneObject::Create("b");
    // The other way to set values first: an inactive holder delays Awake until SetActive(true), so
    // 8 is in place by then.
    holder->SetActive(false);
    auto* b = holder->AddComponent<Configured>();
    b->m_Value = 8;
    holder->SetActive(true);
    EXPECT_EQ(b->seenInAwake, 8);
}

}  // namespace
}  // namespace kivvo
