// The mascot's animation data: any text gives data or empty data with a
// log line; every state can be asked for.
#include <cstdint>
#include <string_view>

#include "mascot/CharacterAnimationData.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    LogCapture log;
    auto animations = CharacterAnimationData::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (animations.HomeCharcaterAnimationData.empty() && animations.GameplayCharacterAnimationData.empty()) return 0;
    for (int s = 0; s <= 3; ++s) animations.GetAnimationData(static_cast<HomeCharacterAnimationState>(s));
    for (int s = 0; s <= 5; ++s) animations.GetAnimationData(static_cast<GameplayCharacterAnimationState>(s));
    return 0;
}
