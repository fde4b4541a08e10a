// Analytics manager: the enabled switch, the forwarding of every event form,
// the single instance, and the event names the game composes.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/GameTypes.h"
#include "engine/object/Scene.h"
#include "engine/storage/FileOperations.h"
#include "services/AnalyticsHelper.h"
#include "services/AnalyticsManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;
using analytics::RecordingAnalyticsSdk;

// Holds no SDK of its own: each test creates the recorder or lets the manager use the desktop one,
// since the moment of initialisation is part of what is tested.
class AnalyticsManagerTest : public test::EngineTest {
protected:
    // Raises one event of every kind and form.
    static void RaiseEveryForm(AnalyticsManager& m) {
        // The order is fixed: EveryFormReachesTheSdkOnce compares by position. A call added here
        // needs an entry at the same place in both of its tables.
        m.TriggerProgressEvent(ProgressionStatus::Start, "a");
        m.TriggerProgressEvent(ProgressionStatus::Complete, "a", "b");
        m.TriggerProgressEvent(ProgressionStatus::Fail, "a", "b", "c");
        // A number as the last argument is the score, not a further progression step, so this
        // sends progression01 and score without progression02.
        m.TriggerProgressEvent(ProgressionStatus::Start, "a", 7);
        m.TriggerProgressEvent(ProgressionStatus::Start, "a", "b", 8);
        m.TriggerProgressEvent(ProgressionStatus::Start, "a", "b", "c", 9);
        m.TriggerDesignEvent("d");
        m.TriggerDesignEvent("d", 2.5f);
        m.TriggerAdsEvent(AdAction::Show, AdType::Interstitial, AnalyticsHelper::AD_SDK, "");
        m.TriggerAdsEvent(AdAction::FailedShow, AdType::Banner, AnalyticsHelper::AD_SDK, "home", AdError::NoFill);
        // The explicit 64-bit type selects the form with a duration instead of the one with an
        // error reason. The value does not fit into 32 bits, so a narrower field on the way would
        // show.
        m.TriggerAdsEvent(AdAction::Show, AdType::Video, AnalyticsHelper::AD_SDK, "p", int64_t{5000000000});
        m.TriggerResourcesEvent(ResourceFlowType::Sink, "stars", 3, "brush", "glitter");
        m.TriggerErrorEvent(ErrorSeverity::Warning, "oops");
    }
};

TEST_F(AnalyticsManagerTest, SwitchedOffSendsNothingAndInitialisesNothing) {
    auto sdk = std::make_shared<RecordingAnalyticsSdk>();
    AnalyticsManager* m = AnalyticsManager::CreateDefault(false, sdk);
    ASSERT_NE(m, nullptr);
    RaiseEveryForm(*m);
    Step(2);
    EXPECT_EQ(sdk->initializeCount, 0);
    // The message is only built when the check fails, and then there is at least one event, so
    // events[0] is not read on an empty list.
    EXPECT_TRUE(sdk->events.empty()) << sdk->events.size() << " events sent, first " << sdk->events[0].ToJson().dump();
}

// Without an SDK argument the manager uses the desktop one, which writes to the analytics folder
// in the data directory. While the switch is off, not even the folder is created.
TEST_F(AnalyticsManagerTest, SwitchedOffDesktopSdkLeavesNoFileUntilSwitchedOn) {
    AnalyticsManager* m = AnalyticsManager::CreateDefault(false);
    RaiseEveryForm(*m);
    EXPECT_FALSE(fs::exists(DataDir() / "analytics"));
    // Setting the field initialises nothing yet. The next event does that first, which is why the
    // file holds an initialize line as well as the event.
    m->m_IsEnable = true;
    m->TriggerDesignEvent("after");
    std::string text;
    // Read directly after the trigger with no frame run, so the event has to be in the file when
    // the call returns.
    ReadFile(DataDir() / "analytics" / "events.jsonl", text);
    EXPECT_NE(text.find(R"("kind":"initialize")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("eventId":"after")"), std::string::npos) << text;
}

// Compares the dumped text, so the order of the fields counts as well as their values. Parts that
// were not given are left out, an empty placement is kept, and the resource amount 3 arrives as
// 3.0.
TEST_F(AnalyticsManagerTest, EveryFormReachesTheSdkOnce) {
    auto sdk = std::make_shared<RecordingAnalyticsSdk>();
    AnalyticsManager* m = AnalyticsManager::CreateDefault(true, sdk);
    EXPECT_EQ(sdk->initializeCount, 1) << "initialised when the manager wakes";
    RaiseEveryForm(*m);

    const char* expected[] = {
        R"({"status":"Start","progression01":"a"})",
        R"({"status":"Complete","progression01":"a","progression02":"b"})",
        R"({"status":"Fail","progression01":"a","progression02":"b","progression03":"c"})",
        R"({"status":"Start","progression01":"a","score":7})",
        R"({"status":"Start","progression01":"a","progression02":"b","score":8})",
        R"({"status":"Start","progression01":"a","progression02":"b","progression03":"c","score":9})",
        R"({"eventId":"d"})",
        R"({"eventId":"d","value":2.5})",
        R"({"action":"Show","type":"Interstitial","sdkName":"KidsAdNetwork","placement":""})",
        R"({"action":"FailedShow","type":"Banner","sdkName":"KidsAdNetwork","placement":"home","noAdReason":"NoFill"})",
        R"({"action":"Show","type":"Video","sdkName":"KidsAdNetwork","placement":"p","duration":5000000000})",
        R"({"flowType":"Sink","currency":"stars","amount":3.0,"itemType":"brush","itemId":"glitter"})",
        R"({"severity":"Warning","message":"oops"})",
    };
    const char* kinds[] = {"progression", "progression", "progression", "progression", "progression", "progression",
                           "design",      "design",      "ad",          "ad",          "ad",          "resource",
                           "error"};
    // Stops the test when the number differs, so the loop does not read past the recorded events.
    ASSERT_EQ(sdk->events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sdk->events[i].kind, kinds[i]) << "event " << i;
        EXPECT_EQ(sdk->events[i].fields.dump(), expected[i]) << "event " << i;
    }
}

// An event raised while the switch is off is dropped, not queued: after switching on, "after" is
// the only one recorded. Initialisation happens once, and switching off again stops the sending.
TEST_F(AnalyticsManagerTest, SwitchedOnLaterInitialisesOnTheFirstEvent) {
    auto sdk = std::make_shared<RecordingAnalyticsSdk>();
    AnalyticsManager* m = AnalyticsManager::CreateDefault(false, sdk);
    m->TriggerDesignEvent("before");
    m->m_IsEnable = true;
    m->TriggerDesignEvent("after");
    EXPECT_EQ(sdk->initializeCount, 1);
    ASSERT_EQ(sdk->events.size(), 1u);
    EXPECT_EQ(sdk->events[0].fields["eventId"], "after");
    m->m_IsEnable = false;
    m->TriggerDesignEvent("off again");
    EXPECT_EQ(sdk->events.size(), 1u);
}

TEST_F(AnalyticsManagerTest, DuplicateDestroysItsOwnObjectAndSendsNothing) {
    auto sdk = std::make_shared<RecordingAnalyticsSdk>();
    AnalyticsManager* first = AnalyticsManager::CreateDefault(true, sdk);
    auto copySdk = std::make_shared<RecordingAnalyticsSdk>();
    SceneObject* copyObject = SceneObject::Create("Copy");
    SceneObject* child = SceneObject::Create("Child", copyObject);
    // The SDK is put in place before the component wakes. Initialisation happens on waking, so a
    // copy that wrongly started up would be seen on copySdk.
    auto* copy = copyObject->AddConfigured<AnalyticsManager>([&](AnalyticsManager& m) { m.m_Sdk = copySdk; });
    // The copy is already marked as destroyed when the call returns, without a frame in between.
    EXPECT_TRUE(copyObject->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed()) << "the copy's whole object goes";
    // Called before the next frame, while the destroyed copy can still be reached through its
    // pointer. Its own recorder must stay untouched.
    copy->TriggerDesignEvent("from the copy");
    EXPECT_EQ(copySdk->initializeCount, 0);
    EXPECT_TRUE(copySdk->events.empty());
    Step(1);
    EXPECT_EQ(AnalyticsManager::Instance(), first);
    // The first manager lives in the persistent scene and is not initialised a second time by the
    // copy's arrival.
    EXPECT_EQ(first->gameObject()->scene(), &World::PersistentScene());
    EXPECT_EQ(sdk->initializeCount, 1);
}

// The names the drawing scenes and the parent section compose, as the SDK receives them.
TEST_F(AnalyticsManagerTest, EventNamesJoinWithoutSeparator) {
    auto sdk = std::make_shared<RecordingAnalyticsSdk>();
    AnalyticsManager* m = AnalyticsManager::CreateDefault(true, sdk);
    const std::string scene(ToString(SceneName::NormalColorDrawing));
    namespace H = AnalyticsHelper;
    // The expected names are written out in full, so a change to a constant or an enum name fails
    // here. Hyphens come from the constants: "NormalColorDrawing", "Crayon" and "-used" make one
    // name, while the tick mark constant has no leading hyphen and follows the scene name
    // directly.
    struct Case {
        std::string name;
        const char* expected;
    } cases[] = {
        {scene + std::string(ToString(BrushType::Crayon)) + std::string(H::BRUSH_USED), "NormalColorDrawingCrayon-used"},
        {scene + std::string(H::TICK_MARKED_USED), "NormalColorDrawingtick-mark-used"},
        {scene + std::string(H::GAMEPLAY_OPENED), "NormalColorDrawing-started"},
        {std::string(H::BACK_FROM_GAMEPLAY) + std::string(ToString(SceneName::NeonColorDrawing)),
         "back-from-NeonColorDrawing"},
        {std::string(ToString(SceneName::ColoringImage)) + std::string(H::UNDO_USED), "ColoringImage-undo-used"},
        {"Kivvo" + std::string(H::INTRO_ANIMATION_PLAYED), "Kivvo_IntroAnimation_Played"},
        {std::string(H::ART_GALLERY_OPENED), "art-gallery-opned"},
    };
    // One event per case, sent in table order, so the event at position i belongs to case i. The
    // composed name travels as the first progression field.
    for (const auto& c : cases) m->TriggerProgressEvent(ProgressionStatus::Start, c.name);
    ASSERT_EQ(sdk->events.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sdk->events[i].fields["progression01"], cases[i].expected);
}

}  // namespace
}  // namespace kivvo
