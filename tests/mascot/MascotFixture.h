// A small mascot for tests: every clip is a bare animation of a known length,
// the idle clip fires an event (so silence while idling is a real check), and
// the programmes are short. Voice lines are seen in the log: the test sound
// manager has no clips, so each line asked for logs "Not able to find clip: NAME".
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"
#include "mascot/CharacterAnimationData.h"

namespace kivvo::test {

// Lengths in seconds.
inline constexpr float kIdle = 1.0f, kBlink = 0.5f, kHi = 1.0f, kTap = 0.8f, kIntro = 1.2f, kPaint = 1.0f,
                       kDance = 2.0f, kWow = 0.6f, kCheer = 0.9f;

inline std::shared_ptr<const SkeletonData> MascotSkeleton() {
    static const char* json = R"({
      "skeleton": {"pixelsPerUnit": 100, "x": -50, "y": 0, "width": 100, "height": 120},
      "bones": [{"name": "root"}],
      "slots": [],
      "skins": [{"name": "default", "attachments": {}}, {"name": "hat", "attachments": {}}],
      "events": {"Hi": {}, "Wow": {}, "I_Am_Kivvo": {}, "Giggling": {}, "I_Like_The_Color": {}, "Dance": {}},
      "animations": {
        "Idle": {"events": [{"time": 0.5, "name": "Hi"}], "duration": 1.0},
        "Idle_Blink": {"duration": 0.5},
        "Hi": {"events": [{"time": 0.1, "name": "Hi"}], "duration": 1.0},
        "Tap": {"events": [{"time": 0.1, "name": "Wow"}], "duration": 0.8},
        "I_Am_Kivvo": {"events": [{"time": 0.1, "name": "I_Am_Kivvo"}], "duration": 1.2},
        "Gameplay/Idle": {"events": [{"time": 0.5, "name": "Hi"}], "duration": 1.0},
        "Gameplay/Hi": {"events": [{"time": 0.1, "name": "Hi"}], "duration": 1.0},
        "Gameplay/Tap": {"events": [{"time": 0.1, "name": "Giggling"}], "duration": 0.8},
        "Gameplay/I_Like_The_Color": {"events": [{"time": 0.1, "name": "I_Like_The_Color"}], "duration": 1.0},
        "Gameplay/Dance": {"events": [{"time": 0.1, "name": "Dance"}], "duration": 2.0},
        "Gameplay/Wow": {"events": [{"time": 0.1, "name": "Wow"}], "duration": 0.6},
        "Gameplay/Well_Done": {"duration": 0.9}
      }
    })";
    static auto data = SkeletonData::FromJson(json, "test mascot");
    return data;
}

inline std::shared_ptr<const CharacterAnimationData> MascotAnimationData() {
    static auto data = std::make_shared<const CharacterAnimationData>(CharacterAnimationData::FromJson(R"({
      "HomeCharcaterAnimationData": [
        {"AnimationState": "Idle", "AnimationType": "PlayRepeatively", "AnimationNames": ["Idle", "Idle_Blink"]},
        {"AnimationState": "InActive", "AnimationType": "PlayRandomly", "AnimationNames": ["Hi", "I_Am_Kivvo"]},
        {"AnimationState": "Tap", "AnimationType": "PlayRandomly", "AnimationNames": ["Tap", "I_Am_Kivvo"]}
      ],
      "GameplayCharacterAnimationData": [
        {"AnimationState": "Idle", "AnimationType": "PlayRepeatively", "AnimationNames": ["Idle"]},
        {"AnimationState": "InActive", "AnimationType": "PlayRandomly", "AnimationNames": ["Hi"]},
        {"AnimationState": "Tap", "AnimationType": "PlayRandomly", "AnimationNames": ["Tap"]},
        {"AnimationState": "Painting", "AnimationType": "PlayRandomly", "AnimationNames": ["I_Like_The_Color"]},
        {"AnimationState": "Dance", "AnimationType": "PlaySequentially", "AnimationNames": ["Dance"]},
        {"AnimationState": "Watching", "AnimationType": "PlayRepeatively", "AnimationNames": ["Wow", "Idle"]},
        {"AnimationState": "Cheer", "AnimationType": "PlayRandomly", "AnimationNames": ["Well_Done"]}
      ]})", "test animation data"));
    return data;
}

}  // namespace kivvo::test
