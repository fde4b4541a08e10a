// The promotion service's games list: any text is read as a list or refused;
// a list that is read writes out as JSON that reads back to the same games,
// and a text over the size cap is always refused.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "parent/APIRequests.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;

namespace {

nlohmann::json Write(const CrossAdsGamesData& data) {
    nlohmann::json list = nlohmann::json::array();
    for (const CrossAdGameData& g : data.CrossAdGameDataList)
        list.push_back({{"id", g.id}, {"name", g.name}, {"description", g.description}, {"icon", g.icon},
                        {"coming_soon", g.coming_soon}, {"app_store_link", g.app_store_link},
                        {"play_store_link", g.play_store_link}});
    return {{"CrossAdGameDataList", list}};
}

bool Same(const CrossAdGameData& a, const CrossAdGameData& b) {
    return a.id == b.id && a.name == b.name && a.description == b.description && a.icon == b.icon &&
           a.coming_soon == b.coming_soon && a.app_store_link == b.app_store_link && a.play_store_link == b.play_store_link;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto list = APIRequests::ParseGamesData(text);
    if (size > 0) FUZZ_CHECK(!APIRequests::ParseGamesData(text, size - 1), "a text over the cap is refused");
    if (!list) return 0;
    // The reader takes valid UTF-8 only, so the strings write out as they came.
    std::string written = Write(*list).dump();
    auto again = APIRequests::ParseGamesData(written, written.size());
    FUZZ_CHECK(again.has_value(), "what was read writes out as a list that reads");
    FUZZ_CHECK(again->CrossAdGameDataList.size() == list->CrossAdGameDataList.size(), "the same number of games");
    for (size_t i = 0; i < list->CrossAdGameDataList.size(); ++i)
        FUZZ_CHECK(Same(again->CrossAdGameDataList[i], list->CrossAdGameDataList[i]), "the same games in order");
    return 0;
}
