// Persistent preferences: int, float and string values by key, in one JSON
// file in the data folder, written atomically by Save(). A damaged file gives
// the defaults; it is kept aside (renamed) with a log line, never lost.
#pragma once

#include <filesystem>
#include <string>

namespace kivvo {

class Preferences {
public:
    // Loads `<data folder>/preferences.json` (or `file`), dropping unsaved values.
    static void Load(const std::filesystem::path& file = {});
    static const std::filesystem::path& FilePath();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Flushes to the file now; false when the write failed (the old file stays).
    static bool Save();
};

}  // namespace kivvo
