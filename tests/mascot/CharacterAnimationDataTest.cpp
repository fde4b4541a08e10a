// The mascot's animation data: the shipped asset, lookups, and files that
// must not be trusted.
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "mascot/CharacterAnimationData.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

using Home = HomeCharacterAnimationState;
using Play = GameplayCharacterAnimationState;

// Reads animation records from JSON and looks them up by state, for the home list and the gameplay
// list. The tests go from the shipped asset, where each state asked for must have its record, to
// small texts with repeated, absent or malformed records. Reading and looking up fail differently:
// a malformed text gives no data at all, while a lookup without a single match gives an empty
// record. Both leave an error in the log, which a LogCapture collects.
class CharacterAnimationDataTest : public test::EngineTest {};

TEST_F(CharacterAnimationDataTest, ShippedDataHasOneRecordPerStateInTheMannerTheMascotsExpect) {
    auto data = CharacterAnimationData::LoadAsset();
    ASSERT_TRUE(data);
    // Begun after the load, so it hears only the lookups that follow.
    LogCapture log;
    EXPECT_EQ(data->GetAnimationData(Home::Idle).AnimationType, AnimationType::PlayRepeatively);
    EXPECT_EQ(data->GetAnimationData(Home::Tap).AnimationType, AnimationType::PlayRandomly);
    // Either of the two manners will do for this state, so the check does not pin the asset to
    // one.
    auto inactive = data->GetAnimationData(Home::InActive);
    EXPECT_TRUE(inactive.AnimationType == AnimationType::PlayRandomly ||
                inactive.AnimationType == AnimationType::PlaySequentially);
    EXPECT_EQ(data->GetAnimationData(Play::Idle).AnimationType, AnimationType::PlayRepeatively);
    EXPECT_EQ(data->GetAnimationData(Play::Tap).AnimationType, AnimationType::PlayRandomly);
    EXPECT_EQ(data->GetAnimationData(Play::Painting).AnimationType, AnimationType::PlayRandomly);
    EXPECT_EQ(data->GetAnimationData(Play::Dance).AnimationType, AnimationType::PlaySequentially);
    EXPECT_FALSE(data->GetAnimationData(Home::Tap).AnimationNames.empty());
    EXPECT_TRUE(log.Lines().empty()) << "every state has its one record";
    EXPECT_EQ(CharacterAnimationData::LoadAsset(), data) << "read once, shared";
}

TEST_F(CharacterAnimationDataTest, MissingOrRepeatedRecordGivesAnEmptyRecordAndALogLine) {
    // Tap has two records and InActive none, so both ways of not finding exactly one are covered.
    // Idle is the sound record, and it mixes the spellings: its type is given by name and its clip
    // as the number 4, which is read as Tap.
    auto data = CharacterAnimationData::FromJson(R"({"HomeCharcaterAnimationData": [
        {"AnimationState": "Tap", "AnimationType": 1, "AnimationNames": ["Tap"]},
        {"AnimationState": "Tap", "AnimationType": "PlayRandomly", "AnimationNames": ["Hi"]},
        {"AnimationState": "Idle", "AnimationType": "PlayByName", "AnimationNames": [4]}]})");
    // The repeated Tap is accepted while reading and is reported only when that state is looked
    // up. The log therefore stays empty after the lookup of Idle.
    LogCapture log;
    auto idle = data.GetAnimationData(Home::Idle);
    EXPECT_EQ(idle.AnimationType, AnimationType::PlayByName);
    ASSERT_EQ(idle.AnimationNames.size(), 1u);
    EXPECT_EQ(idle.AnimationNames[0], HomeCharcaterAnimationClipName::Tap) << "numbers are read as the values";
    EXPECT_TRUE(log.Lines().empty());
    // Both failures give the same record, so a caller can tell them from a real one by the state
    // None and the empty list of names.
    for (auto record : {data.GetAnimationData(Home::Tap), data.GetAnimationData(Home::InActive)}) {
        EXPECT_EQ(record.AnimationState, Home::None);
        EXPECT_EQ(record.AnimationType, AnimationType::PlaySequentially);
        EXPECT_TRUE(record.AnimationNames.empty());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetAnimationData Sequence contains more than one matching element"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetAnimationData Sequence contains no matching element"));
    EXPECT_EQ(data.GetAnimationData(Play::Idle).AnimationState, Play::None) << "the other list is looked up alike";
}

TEST_F(CharacterAnimationDataTest, MalformedFilesGiveALogLineAndNoData) {
    // The texts go wrong at ever deeper levels: no JSON at all, a root that is no object, a list
    // that is no array, a record that is no object, a missing field, and then values of an unknown
    // name, number or type. One bad record is enough to leave both lists empty.
    const char* cases[] = {
        "",
        "{not json",
        "[1, 2]",
        R"({"HomeCharcaterAnimationData": {"AnimationState": "Idle"}})",
        R"({"HomeCharcaterAnimationData": [3]})",
        R"({"HomeCharcaterAnimationData": [{"AnimationState": "Idle", "AnimationType": "PlayRepeatively"}]})",
        R"({"HomeCharcaterAnimationData": [{"AnimationState": "Sleepy", "AnimationType": 0, "AnimationNames": []}]})",
        R"({"HomeCharcaterAnimationData": [{"AnimationState": 9, "AnimationType": 0, "AnimationNames": []}]})",
        R"({"HomeCharcaterAnimationData": [{"AnimationState": true, "AnimationType": 0, "AnimationNames": []}]})",
        R"({"GameplayCharacterAnimationData": [{"AnimationState": "Dance", "AnimationType": 0,
                                               "AnimationNames": ["Moonwalk"]}]})",
        R"({"GameplayCharacterAnimationData": [{"AnimationState": "Dance", "AnimationType": 0,
                                               "AnimationNames": "Dance"}]})",
    };
    for (const char* json : cases) {
        // A new capture for each text, so the count of one error holds for that text alone.
        LogCapture log;
        auto data = CharacterAnimationData::FromJson(json, "test data");
        EXPECT_TRUE(data.HomeCharcaterAnimationData.empty()) << json;
        EXPECT_TRUE(data.GameplayCharacterAnimationData.empty()) << json;
        EXPECT_EQ(log.Count(LogLevel::Error, "test data"), 1u) << json;
    }
    LogCapture log;
    // A failed load still returns an object, so the result can be used without a null check. The
    // absent file and the path that climbs out with .. give one log line each.
    EXPECT_TRUE(CharacterAnimationData::LoadAsset("mascot/none.json")->HomeCharcaterAnimationData.empty());
    EXPECT_TRUE(CharacterAnimationData::LoadAsset("../outside.json")->HomeCharcaterAnimationData.empty());
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace kivvo
