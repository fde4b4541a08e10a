// The rate-us service: the store page it opens and its single instance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Scene.h"
#include "engine/platform/LinkOpener.h"
#include "engine/storage/Config.h"
#include "engine/storage/FileOperations.h"
#include "parent/RateUsManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Drives the rate-us service with a recording link opener in place of the real one, then compares
// the addresses it was asked to open. The opener and the configuration are shared by the whole
// process, so SetUp installs a fresh recorder and TearDown removes it and resets the settings a
// test may have loaded. The tests reach the service through CreateDefault, which hands out the
// existing one, or through Instance.
class RateUsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        opener = std::make_shared<RecordingLinkOpener>();
        LinkOpener::Set(opener);
    }
    void TearDown() override {
        LinkOpener::Set(nullptr);
        Config::Reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<RecordingLinkOpener> opener;
};

TEST_F(RateUsTest, OpensTheStorePrefixFollowedByTheAppIdentifier) {
    RateUsManager* rate = RateUsManager::CreateDefault();
    ASSERT_TRUE(rate);
    rate->OnRateUs();  // in the frame it was made
    Step();
    // A press before the first frame and one after it must give the same address, hence two equal
    // entries below.
    rate->OnRateUs();
    // The store prefix as configured (the tests' configuration keeps it on this machine).
    const std::string packaged = Config::GetString("store.androidStoreUrl") + "com.Tarnwick.fennibarn";
    ASSERT_TRUE(packaged.starts_with("http"));
    EXPECT_EQ(opener->opened, (std::vector<std::string>{packaged, packaged}));

    // Other settings, then an identifier set in the scene.
    SceneObject::Destroy(rate->gameObject());
    // The old service has to be gone first, or CreateDefault would hand it out again instead of
    // making one under the new settings.
    Step();
    auto file = DataDir() / "config.json";
    WriteFileAtomic(file, std::string(R"({"store": {"androidStoreUrl": "https://store.example/store/apps/details?id=",
                                                     "androidAppIdentifier": "org.example.paint"}})"));
    Config::Load(file);
    opener->opened.clear();
    rate = RateUsManager::CreateDefault();
    rate->OnRateUs();
    SceneObject::Destroy(rate->gameObject());
    Step();
    // The identifier set on the component wins over the configured org.example.paint, while the
    // store prefix still comes from the configuration.
    SceneObject::Create("RateUsManager")->AddConfigured<RateUsManager>([](RateUsManager& r) {
        r.AndroidAppIdentifier = "org.example.other";
    });
    Step();
    RateUsManager::Instance()->OnRateUs();
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://store.example/store/apps/details?id=org.example.paint",
                                                        "https://store.example/store/apps/details?id=org.example.other"}));
}

TEST_F(RateUsTest, ASecondInstanceDestroysItsOwnObjectAndTheFirstSurvivesSceneLoads) {
    RateUsManager* first = RateUsManager::CreateDefault();
    SceneObject* copyObject = SceneObject::Create("Copy");
    copyObject->AddComponent<RateUsManager>();
    // No Step comes between, so the copy has to give way while it is being added.
    EXPECT_TRUE(copyObject->IsDestroyed());
    EXPECT_EQ(RateUsManager::CreateDefault(), first) << "the existing service is handed out";
    Step();
    EXPECT_EQ(RateUsManager::Instance(), first);
    EXPECT_EQ(World::FindObjectsOfType<RateUsManager>().size(), 1u);
    EXPECT_EQ(first->gameObject()->scene(), &World::PersistentScene());
}

}  // namespace
}  // namespace kivvo
