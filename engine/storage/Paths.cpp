// Data and asset folder resolution.
#include "engine/storage/Paths.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/log/Log.h"

namespace kivvo {

namespace fs = std::filesystem;

namespace {
// Settles the data and assets folders once and keeps each as an absolute path in a function-local
// static. An empty path means not settled yet, so the folder getters run the matching Init with no
// override on first use. An Init call with an override therefore has to come before the first
// lookup, or be followed by no use of the older path.
fs::path& DataDir() {
    static fs::path p;
    return p;
}
fs::path& AssetsDir() {
    static fs::path p;
    return p;
}
}  // namespace

bool Paths::InitDataFolder(const std::string& overrideDir) {
    fs::path dir;
    if (!overrideDir.empty()) {
        dir = overrideDir;
    } else if (const char* env = std::getenv("KIVVO_DATA_DIR"); env && *env) {
        // A variable that is set but empty counts as unset.
        dir = env;
    } else if (char* pref = SDL_GetPrefPath("Kivvo", "Kivvo")) {
        dir = pref;
        SDL_free(pref);
    } else {
        dir = fs::current_path() / "kivvo-data";
    }
    std::error_code ec, made;
    fs::create_directories(dir, made);
    // Stored before the check below, so after a failure DataFolder() returns this path and does
    // not try again.
    DataDir() = fs::absolute(dir, ec);
    if (!fs::is_directory(DataDir(), ec)) {
        Log::Errorf("The data folder {} cannot be created ({})", DataDir().string(),
                    made ? made.message() : "a file of that name is in the way");
        return false;
    }
    return true;
}

void Paths::InitAssetsFolder(const std::string& overrideDir) {
    std::error_code ec;
    if (!overrideDir.empty()) {
        AssetsDir() = fs::absolute(overrideDir, ec);
        return;
    }
    if (const char* env = std::getenv("KIVVO_ASSETS_DIR"); env && *env) {
        AssetsDir() = fs::absolute(env, ec);
        return;
    }
    // Only Linux has this link; elsewhere ec is set and the working directory's assets folder is
    // used.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path next = exe.parent_path() / "assets";
        if (fs::is_directory(next)) {
            AssetsDir() = next;
            return;
        }
#ifdef KIVVO_ASSETS_FROM_BIN
        // An installed game: PREFIX/bin/kivvo and PREFIX/share/kivvo/assets.
        fs::path installed = (exe.parent_path() / KIVVO_ASSETS_FROM_BIN).lexically_normal();
        if (fs::is_directory(installed)) {
            AssetsDir() = installed;
            return;
        }
#endif
    }
    AssetsDir() = fs::absolute("assets", ec);
}

const fs::path& Paths::DataFolder() {
    if (DataDir().empty()) InitDataFolder();
    return DataDir();
}

const fs::path& Paths::AssetsFolder() {
    if (AssetsDir().empty()) InitAssetsFolder();
    return AssetsDir();
}

bool Paths::IsSafeRelative(const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos) return false;
    fs::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // On POSIX a backslash is an ordinary character, so "a\..\b" would be one part and pass the
    // loop below.
    if (relative.find('\\') != std::string::npos) return false;
    // Whole parts are compared: "a/../b" is refused, "a..b" is accepted.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace kivvo
