// The page index: any text parses or is refused with a reason; what parses
// writes out as the game writes it, and that text parses back to the same
// records and writes out again letter for letter.
#include <cstdint>
#include <string>

#include "core/BlankPageData.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string error;
    auto root = PageIndexJson::Parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!root) {
        FUZZ_CHECK(!error.empty(), "a refused index says why");
        return 0;
    }
    const std::string written = PageIndexJson::Write(*root);
    auto again = PageIndexJson::Parse(written, &error);
    FUZZ_CHECK(again.has_value(), "what the game writes parses");
    FUZZ_CHECK(again->BlankPageDatas.size() == root->BlankPageDatas.size(), "the same number of records");
    for (size_t i = 0; i < root->BlankPageDatas.size(); ++i)
        FUZZ_CHECK(again->BlankPageDatas[i]->SameRecord(*root->BlankPageDatas[i]), "the same records in order");
    FUZZ_CHECK(PageIndexJson::Write(*again) == written, "parse then write gives the exact text back");
    return 0;
}
