// Brush files: any text gives a brush or no brush with an error line, never
// an end of the program.
#include <cstdint>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/storage/Paths.h"
#include "painting/brush/BrushLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    LogCapture log;
    auto brush = BrushLibrary::LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size),
                                            Paths::Asset("brushes"), "fuzz");
    if (!brush) FUZZ_CHECK(!log.Lines().empty() && log.Lines().back().level == LogLevel::Error, "no brush says why");
    else FUZZ_CHECK(brush->StartFilter != nullptr, "a brush has a first filter");
    return 0;
}
