// Input scripts: any text is accepted, or refused naming one of its lines
// with a reason; an accepted script never lasts past the run's limit.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/app/ScriptRunner.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptRunner runner;
    std::string error;
    if (runner.Parse(text, "fuzz", 1920, 1080, error)) {
        FUZZ_CHECK(runner.FrameCount() >= 1, "an accepted script has its closing frame");
        FUZZ_CHECK(runner.FrameCount() <= static_cast<size_t>(ScriptRunner::MAX_TOTAL_SECONDS * ScriptRunner::FPS) + 1,
                   "an accepted script stays inside the run's time limit");
        return 0;
    }
    FUZZ_CHECK(error.rfind("fuzz:", 0) == 0, "a refusal names the script");
    const size_t line = std::stoul(error.substr(5));
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(line >= 1 && line <= lines, "a refusal names a line the script has");
    FUZZ_CHECK(error.find(": ", 5) != std::string::npos, "a refusal says why");
    return 0;
}
