// Settings of the game's outside services (ad network, connectivity probe,
// web addresses): every `assets/config/NAME.json` becomes the section NAME,
// and one override file (`--config FILE` or $KIVVO_CONFIG), holding
// {"NAME": {...}, ...}, is merged over the sections key by key. A missing or
// malformed file is logged and leaves the values it would have set at their
// defaults; nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kivvo {

class Config {
public:
    // Reads the sections from `<assets>/config`, then `overrideFile` (or, when
    // empty, $KIVVO_CONFIG if set). Replaces what was loaded before.
    static void Load(const std::filesystem::path& overrideFile = {});
    // Drops everything; the next lookup loads again (tests).
    static void Reset();

    // Value at "section.key" (further dots go deeper); `defaultValue` when the
    // key is missing or of another type. Loads on first use.
    static std::string GetString(std::string_view path, std::string_view defaultValue = {});
    static double GetNumber(std::string_view path, double defaultValue = 0);
    static bool GetBool(std::string_view path, bool defaultValue = false);
    // A number held to [lo, hi] (a value outside is clamped, one that is not
    // finite gives `defaultValue`); the clamp comes before any cast, so an
    // absurd setting (1e20 for a count) cannot overflow the integer it becomes.
    static double GetNumberIn(std::string_view path, double defaultValue, double lo, double hi);
    // The same as a whole number (the fraction dropped after clamping).
    static int64_t GetInt(std::string_view path, int64_t defaultValue, int64_t lo, int64_t hi);
    // `value` held to [lo, hi] as above, for numbers read elsewhere.
    static double Clamp(double value, double defaultValue, double lo, double hi);
    // A whole section or value (null when missing).
    static nlohmann::json Get(std::string_view path);
};

}  // namespace kivvo
