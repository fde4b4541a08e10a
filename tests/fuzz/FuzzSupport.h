// What the fuzz harnesses share: a quiet log, a data folder of their own on
// a memory disk, and a check that stops the run with a message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/log/Log.h"
#include "engine/storage/Paths.h"

namespace kivvo::fuzz {

// Aborts with `what` when a property does not hold: libFuzzer keeps the input.
#define FUZZ_CHECK(cond, what)                                                              \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "fuzz property failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

// Once per process: the log stays off the console, files go to a folder of
// this process under /dev/shm when there is one (file steps cost little there).
inline const std::filesystem::path& Setup() {
    static const std::filesystem::path folder = [] {
        Log::SetConsoleEnabled(false);
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm"
                                                                                    : std::filesystem::temp_directory_path();
        std::filesystem::path dir = base / ("kivvo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir, ec);
        Paths::InitDataFolder(dir.string());
        if (const char* assets = std::getenv("KIVVO_ASSETS_DIR")) Paths::InitAssetsFolder(assets);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(Paths::DataFolder(), e);
        });
        return dir;
    }();
    return folder;
}

}  // namespace kivvo::fuzz
