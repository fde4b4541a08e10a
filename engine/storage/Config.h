// Settings of the game's outside services (ad network, connectivity probe,
// web addresses): every `assets/config/NAME.json` becomes the section NAME,
// and override files holding {"NAME": {...}, ...} are merged over the
// sections key by key: $KIVVO_CONFIG, then `--config FILE` over it. A missing or
// malformed file is logged and leaves the values it would have set at their
// defaults; nothing here throws.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kivvo {

class Config {
public:
    // Reads the sections from `<assets>/config`, then $KIVVO_CONFIG if set,
    // then `overrideFile` if given. Replaces what was loaded before.
    static void Load(const std::filesystem::path& overrideFile = {});
    // Drops everything; the next lookup loads again (tests).
    static void Reset();

    // Value at "section.key" (further dots go deeper); `defaultValue` when the
    // key is missing or of another type. Loads on first use.
    static std::string GetString(std::string_view path, std::string_view defaultValue = {});
    static double GetNumber(std::string_view path, double defaultValue = 0);
    static bool GetBool(std::string_view path, bool defaultValue = false);
    // A whole section or value (null when missing).
    static nlohmann::json Get(std::string_view path);
};

}  // namespace kivvo
