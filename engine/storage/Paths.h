// Where files live: the per-user data folder (read-write) and the packaged
// assets folder (read-only).
#pragma once

#include <filesystem>
#include <string>

namespace kivvo {

class Paths {
public:
    // Data folder: `overrideDir` if given, else $KIVVO_DATA_DIR, else the
    // platform's per-user folder. Created if missing. False (with a log line)
    // when it cannot be created.
    static bool InitDataFolder(const std::string& overrideDir = "");
    // Assets folder: `overrideDir`, else $KIVVO_ASSETS_DIR, else assets/ next to
    // the executable, else the installed PREFIX/share/kivvo/assets beside
    // PREFIX/bin, else ./assets.
    static void InitAssetsFolder(const std::string& overrideDir = "");

    static const std::filesystem::path& DataFolder();
    static const std::filesystem::path& AssetsFolder();
    static std::filesystem::path Data(const std::string& relative) { return DataFolder() / relative; }
    static std::filesystem::path Asset(const std::string& relative) { return AssetsFolder() / relative; }

    // True when `relative` is a plain relative path that stays inside its
    // folder: not empty, not absolute, no "..", no NUL.
    static bool IsSafeRelative(const std::string& relative);
};

}  // namespace kivvo
