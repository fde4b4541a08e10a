// Which clips make up each of the mascot's programmes and how they are
// played: one record per state for the home mascot and one per state for the
// drawing-scene mascot, shared by both. Loaded from
// assets/mascot/CharacterAnimationData.json (states, play types and clip
// names as their texts).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivvo::KivvoDrawingGame::Character {

enum class AnimationType : int32_t { PlaySequentially = 0, PlayRandomly = 1, PlayByName = 2, PlayRepeatively = 3 };

enum class HomeCharacterAnimationState : int32_t { None = 0, Idle = 1, InActive = 2, Tap = 3 };

// The text of each value names an animation of the mascot's skeleton.
enum class HomeCharcaterAnimationClipName : int32_t {
    None = 0,
    Idle = 1,
    Idle_Blink = 2,
    Hi = 3,
    Tap = 4,
    I_Am_Kivvo = 5,
    Lets_Color_Pictures = 6,
    Lets_Draw_Something = 7,
    Lets_Play_With_Colors = 8,
    Look_At_Our_Art = 9,
    Hmm = 10,
    Cmon_Lets_Make_Something = 11,
};

enum class GameplayCharacterAnimationState : int32_t {
    None = 0,
    Idle = 1,
    InActive = 2,
    Tap = 3,
    Painting = 4,
    Dance = 5,
    Sad = 6,       // a save that could not be written
    Watching = 7,  // a picture's drawing replays on a board
    Cheer = 8,     // a replay ran to its end
};

// Played as "Gameplay/" + the value's text.
enum class GameplayCharacterAnimationClipName : int32_t {
    None = 0,
    Idle = 1,
    Idle_Blink = 2,
    Hi = 3,
    Tap = 4,
    I_Am_Kivvo = 5,
    Giggling = 6,
    Cmon_Lets_Make_Something = 7,
    Lets_Play_With_Colors = 8,
    I_Like_The_Color = 9,
    I_Love_It = 10,
    Its_So_Pretty = 11,
    This_Is_Great_Picture = 12,
    Well_Done = 13,
    Wow = 14,
    Dance = 15,
    Sad = 16,
};

// Texts of the values ("PlayRandomly", "I_Am_Kivvo", ...); "" for a value out of range.
std::string_view ToString(AnimationType value);
std::string_view ToString(HomeCharacterAnimationState value);
std::string_view ToString(HomeCharcaterAnimationClipName value);
std::string_view ToString(GameplayCharacterAnimationState value);
std::string_view ToString(GameplayCharacterAnimationClipName value);

struct HomeCharcaterAnimationData {
    HomeCharacterAnimationState AnimationState = HomeCharacterAnimationState::None;
    ::kivvo::KivvoDrawingGame::Character::AnimationType AnimationType = AnimationType::PlaySequentially;
    std::vector<HomeCharcaterAnimationClipName> AnimationNames;
};

struct GameplayCharacterAnimationData {
    GameplayCharacterAnimationState AnimationState = GameplayCharacterAnimationState::None;
    ::kivvo::KivvoDrawingGame::Character::AnimationType AnimationType = AnimationType::PlaySequentially;
    std::vector<GameplayCharacterAnimationClipName> AnimationNames;
};

class CharacterAnimationData {
public:
    static constexpr const char* DEFAULT_ASSET = "mascot/CharacterAnimationData.json";

    std::vector<::kivvo::KivvoDrawingGame::Character::GameplayCharacterAnimationData> GameplayCharacterAnimationData;
    std::vector<::kivvo::KivvoDrawingGame::Character::HomeCharcaterAnimationData> HomeCharcaterAnimationData;

    // The one record of that state. None or more than one: logs
    // "GetAnimationData " and the reason, and answers an empty record
    // (state None, PlaySequentially, no names).
    ::kivvo::KivvoDrawingGame::Character::HomeCharcaterAnimationData GetAnimationData(
        HomeCharacterAnimationState animationState) const;
    ::kivvo::KivvoDrawingGame::Character::GameplayCharacterAnimationData GetAnimationData(
        GameplayCharacterAnimationState animationState) const;

    // Reads the asset's JSON. Never throws: text that is not JSON, a wrong
    // type or an unknown state, play type or clip name gives one log line
    // naming `what` and the fault, and empty data.
    static CharacterAnimationData FromJson(std::string_view text, const std::string& what = "animation data");
    // Loads `relative` from the packaged assets folder (empty data, logged,
    // when it is missing or bad); files are read once and shared.
    static std::shared_ptr<const CharacterAnimationData> LoadAsset(const std::string& relative = DEFAULT_ASSET);
};

}  // namespace kivvo::KivvoDrawingGame::Character

namespace kivvo {
using KivvoDrawingGame::Character::AnimationType;
using KivvoDrawingGame::Character::CharacterAnimationData;
using KivvoDrawingGame::Character::GameplayCharacterAnimationClipName;
using KivvoDrawingGame::Character::GameplayCharacterAnimationState;
using KivvoDrawingGame::Character::HomeCharacterAnimationState;
using KivvoDrawingGame::Character::HomeCharcaterAnimationClipName;
}  // namespace kivvo
