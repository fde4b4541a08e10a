// The mascot's animation data and its JSON reader.
#include "mascot/CharacterAnimationData.h"

#include <array>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"

namespace kivvo::KivvoDrawingGame::Character {

namespace {

// Turns the mascot's JSON into typed records and looks them up by state. The text tables are
// indexed by enumeration value and serve both directions: ToString reads them by number, ReadEnum
// searches them by text, so their order must match the enumerations exactly. LoadAsset reads the
// file and passes it to FromJson, which fills both lists through ReadList and ReadEnum. Those two
// report faults by throwing, and FromJson turns any such fault into a log line and empty data.
// GetAnimationData then goes through FindOne, which insists on exactly one record per state.
constexpr std::array kAnimationTypes{"PlaySequentially", "PlayRandomly", "PlayByName", "PlayRepeatively"};
constexpr std::array kHomeStates{"None", "Idle", "InActive", "Tap"};
constexpr std::array kHomeClips{"None",       "Idle",
                                "Idle_Blink", "Hi",
                                "Tap",        "I_Am_Kivvo",
                                "Lets_Color_Pictures", "Lets_Draw_Something",
                                "Lets_Play_With_Colors", "Look_At_Our_Art",
                                "Hmm",        "Cmon_Lets_Make_Something"};
constexpr std::array kGameplayStates{"None", "Idle", "InActive", "Tap", "Painting", "Dance", "Sad", "Watching", "Cheer"};
// The numbers differ from the home clips: 6 is "Giggling" here but "Lets_Color_Pictures" there, so
// a clip given by number in the JSON means different things in the two lists.
constexpr std::array kGameplayClips{"None",
                                    "Idle",
                                    "Idle_Blink",
                                    "Hi",
                                    "Tap",
                                    "I_Am_Kivvo",
                                    "Giggling",
                                    "Cmon_Lets_Make_Something",
                                    "Lets_Play_With_Colors",
                                    "I_Like_The_Color",
                                    "I_Love_It",
                                    "Its_So_Pretty",
                                    "This_Is_Great_Picture",
                                    "Well_Done",
                                    "Wow",
                                    "Dance",
                                    "Sad"};

template <size_t N>
std::string_view Text(const std::array<const char*, N>& names, int32_t value) {
    // With the four home states, 3 gives "Tap" while 4 and -1 both give "". The views point at
    // string literals, so they stay valid for the whole run.
    return value >= 0 && size_t(value) < N ? names[size_t(value)] : "";
}

// Reads an enumeration value from its text or its number; throws a message
// naming the field, caught by FromJson.
template <typename E, size_t N>
E ReadEnum(const nlohmann::json& j, const std::array<const char*, N>& names, const char* field) {
    if (j.is_string()) {
        // The match is exact, including case, and the index found becomes the value: "Tap" among
        // the home states is found at 3 and gives HomeCharacterAnimationState::Tap.
        for (size_t i = 0; i < N; ++i)
            if (j.get_ref<const std::string&>() == names[i]) return E(int32_t(i));
        throw std::runtime_error(fmt::format("unknown {} \"{}\"", field, j.get_ref<const std::string&>()));
    }
    // A number written as 1.0 counts as floating point to the JSON library, so it skips this
    // branch and is rejected below.
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v >= 0 && v < int64_t(N)) return E(int32_t(v));
        throw std::runtime_error(fmt::format("{} {} is out of range", field, v));
    }
    throw std::runtime_error(fmt::format("{} is {}, not a name", field, j.type_name()));
}

template <typename Record, typename State, typename Clip, size_t NS, size_t NC>
std::vector<Record> ReadList(const nlohmann::json& root, const char* key, const std::array<const char*, NS>& states,
                             const std::array<const char*, NC>& clips) {
    std::vector<Record> out;
    // A missing list is not a fault: it gives no records, and the other list is still read.
    if (!root.contains(key)) return out;
    const nlohmann::json& list = root.at(key);
    if (!list.is_array()) throw std::runtime_error(fmt::format("{} is {}, not a list", key, list.type_name()));
    for (const nlohmann::json& item : list) {
        if (!item.is_object()) throw std::runtime_error(fmt::format("a record of {} is {}", key, item.type_name()));
        Record r;
        // at() throws when the field is missing, so all three fields are required in each record.
        // That exception also ends in FromJson's catch.
        r.AnimationState = ReadEnum<State>(item.at("AnimationState"), states, "AnimationState");
        r.AnimationType = ReadEnum<AnimationType>(item.at("AnimationType"), kAnimationTypes, "AnimationType");
        const nlohmann::json& names = item.at("AnimationNames");
        if (!names.is_array()) throw std::runtime_error(fmt::format("AnimationNames is {}, not a list", names.type_name()));
        // Order and repeats are kept as written, and an empty array gives a record without names.
        // One unknown name abandons the whole read, not just this record.
        for (const nlohmann::json& n : names) r.AnimationNames.push_back(ReadEnum<Clip>(n, clips, "animation name"));
        out.push_back(std::move(r));
    }
    return out;
}

template <typename Record, typename State>
Record FindOne(const std::vector<Record>& records, State state) {
    const Record* found = nullptr;
    // Counting on past the first match is what tells a duplicated state from a unique one. With
    // two Idle records the count is 2 and neither is used.
    int count = 0;
    for (const Record& r : records)
        if (r.AnimationState == state) {
            found = &r;
            ++count;
        }
    // The record is returned by value, so the caller's copy does not depend on how long the
    // animation data lives.
    if (count == 1) return *found;
    Log::Error(std::string("GetAnimationData ") +
               (count == 0 ? "Sequence contains no matching element" : "Sequence contains more than one matching element"));
    return Record{};
}

}  // namespace

std::string_view ToString(AnimationType v) { return Text(kAnimationTypes, int32_t(v)); }
std::string_view ToString(HomeCharacterAnimationState v) { return Text(kHomeStates, int32_t(v)); }
std::string_view ToString(HomeCharcaterAnimationClipName v) { return Text(kHomeClips, int32_t(v)); }
std::string_view ToString(GameplayCharacterAnimationState v) { return Text(kGameplayStates, int32_t(v)); }
std::string_view ToString(GameplayCharacterAnimationClipName v) { return Text(kGameplayClips, int32_t(v)); }

HomeCharcaterAnimationData CharacterAnimationData::GetAnimationData(HomeCharacterAnimationState animationState) const {
    // Inside the class this name means the member vector, which hides the record type of the same
    // name. That is why the template arguments in FromJson spell out the full namespace.
    return FindOne(HomeCharcaterAnimationData, animationState);
}

GameplayCharacterAnimationData CharacterAnimationData::GetAnimationData(
    GameplayCharacterAnimationState animationState) const {
    return FindOne(GameplayCharacterAnimationData, animationState);
}

CharacterAnimationData CharacterAnimationData::FromJson(std::string_view text, const std::string& what) {
    CharacterAnimationData data;
    // The false argument turns off parse exceptions: bad syntax comes back as a discarded value
    // and is handled apart from faults in the content.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Log::Errorf("The {} is not JSON: no animations are played", what);
        return data;
    }
    try {
        if (!root.is_object()) throw std::runtime_error(fmt::format("the file holds {}, not an object", root.type_name()));
        data.HomeCharcaterAnimationData =
            ReadList<::kivvo::KivvoDrawingGame::Character::HomeCharcaterAnimationData, HomeCharacterAnimationState,
                     HomeCharcaterAnimationClipName>(root, "HomeCharcaterAnimationData", kHomeStates, kHomeClips);
        data.GameplayCharacterAnimationData =
            ReadList<::kivvo::KivvoDrawingGame::Character::GameplayCharacterAnimationData,
                     GameplayCharacterAnimationState, GameplayCharacterAnimationClipName>(
                root, "GameplayCharacterAnimationData", kGameplayStates, kGameplayClips);
    } catch (const std::exception& e) {
        Log::Errorf("The {} cannot be read ({}): no animations are played", what, e.what());
        // A fresh object is returned because data may be half filled: if the gameplay list fails,
        // the home list has already been stored and must not be handed out alone.
        return CharacterAnimationData{};
    }
    return data;
}

std::shared_ptr<const CharacterAnimationData> CharacterAnimationData::LoadAsset(const std::string& relative) {
    // Weak pointers keep the cache from owning the data. Callers share one copy while at least one
    // of them holds it; after the last lets go, the next call reads the file again.
    static std::map<std::string, std::weak_ptr<const CharacterAnimationData>> cache;
    const std::string key = Paths::Asset(relative).string();
    if (auto it = cache.find(key); it != cache.end())
        if (auto shared = it->second.lock()) return shared;
    auto data = std::make_shared<CharacterAnimationData>();
    std::string text;
    // Checked before ReadFile, so a path that leads out of the assets folder is never opened.
    if (!Paths::IsSafeRelative(relative)) {
        Log::Errorf("Animation data '{}' refused: its path leaves the assets folder", relative);
    } else if (!ReadFile(Paths::Asset(relative), text)) {
        Log::Errorf("Animation data '{}' cannot be read: no animations are played", relative);
    } else {
        *data = FromJson(text, "animation data '" + relative + "'");
    }
    // Failed loads are stored too, so while someone holds the empty data, further calls get the
    // same object without another read or log line. The result is never null.
    cache[key] = data;
    return data;
}

}  // namespace kivvo::KivvoDrawingGame::Character
