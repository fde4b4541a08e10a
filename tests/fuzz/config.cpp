// The --config override merged over assets/config: any text is taken or
// refused with a log line; what it does not name keeps the packaged value;
// every setting that becomes an integer (or a time limit) is within its range
// whatever number the text holds. The undefined-behaviour sanitizer of the
// fuzz build stops the run on a cast of a number that does not fit.
#include <cstdint>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"
#include "engine/storage/Config.h"
#include "engine/storage/FileOperations.h"
#include "parent/APIRequests.h"
#include "parent/RateUsManager.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;
using json = nlohmann::json;

namespace {

// The packaged sections, read once without an override.
const json& Packaged() {
    static const json sections = [] {
        Config::Load(fuzz::Setup() / "no-such-override.json");
        json all = json::object();
        for (const char* name : {"about", "ads", "crosspromo", "links", "network", "share", "store"})
            all[name] = Config::Get(name);
        return all;
    }();
    return sections;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const json& packaged = Packaged();
    const std::filesystem::path file = fuzz::Setup() / "override.json";
    std::string text(reinterpret_cast<const char*>(data), size);
    WriteFileAtomic(file, text);
    Config::Load(file);

    // What the override leaves out keeps its packaged value.
    const json patch = json::parse(text, nullptr, false);
    const bool taken = !patch.is_discarded() && patch.is_object();
    for (const auto& [name, section] : packaged.items()) {
        if (!section.is_object()) continue;
        const json* over = taken && patch.contains(name) ? &patch[name] : nullptr;
        if (over && !over->is_object()) continue;  // a section replaced whole
        for (const auto& [key, value] : section.items())
            if (!over || !over->contains(key))
                FUZZ_CHECK(Config::Get(name + "." + key) == value, "an unnamed setting keeps its packaged value");
    }

    const net::HttpSettings http = net::HttpSettings::FromConfig();
    FUZZ_CHECK(http.maxRequestsAtOnce >= 1 && http.maxRequestsAtOnce <= 16, "requests at once within 1..16");
    FUZZ_CHECK(http.connectTimeoutSeconds >= 0.001 && http.connectTimeoutSeconds <= 3600, "connect timeout within 1 ms..1 h");
    FUZZ_CHECK(http.timeoutSeconds >= 0.001 && http.timeoutSeconds <= 3600, "timeout within 1 ms..1 h");
    FUZZ_CHECK(http.maxResponseBytes >= 1024 && http.maxResponseBytes <= 64u * 1024 * 1024, "answer cap within 1 KiB..64 MiB");
    const size_t listCap = APIRequests::MaxResponseBytesSetting();
    FUZZ_CHECK(listCap >= 1 && listCap <= (size_t(1) << 30), "games list cap within 1 B..1 GiB");
    const int64_t storeId = RateUsManager::DefaultIOSAppID();
    FUZZ_CHECK(storeId >= 0 && storeId <= (int64_t(1) << 52), "store id within 0..2^52");
    // Any setting read as an integer stays in the range asked for.
    for (const char* path : {"share.iosAppId", "network.maxRequestsAtOnce", "ads.catalogue", "about"}) {
        const int64_t v = Config::GetInt(path, 3, -5, 5);
        FUZZ_CHECK(v >= -5 && v <= 5, "GetInt within its range");
    }
    RateUsManager::ANDROID_LINK();
    RateUsManager::DefaultAndroidAppIdentifier();
    return 0;
}
