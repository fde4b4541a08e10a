// The preferences file: whatever it holds, loading never fails the game.
// A file of the right shape gives each entry of the right type back, and
// after a save and a load the same again; anything refused (the whole file
// or some entries) leaves the bytes kept aside exactly as they were.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/FileOperations.h"
#include "engine/storage/Preferences.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace kivvo;
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Writes the fuzz input as a preferences file, loads it, and compares the result with a separate
// reading of the same bytes by the JSON library. KindOf decides which type an entry should have,
// and SameValues asks Preferences for each key accordingly. A file of the wrong shape must be
// moved aside whole. Otherwise the values are compared after the load, and again after a save and
// a second load.
enum class Kind { Int, Float, String, Wrong };

// Expects an object with exactly one member named "int", "float" or "string", which the shape
// check in the entry point ensures. Any name other than the first two is taken as "string".
Kind KindOf(const json& entry) {
    const auto it = entry.begin();
    const json& v = it.value();
    // Unsigned values are compared as uint64_t, because a number above the int64_t range would
    // wrap and could seem to fit. So 4294967296 is Wrong.
    if (it.key() == "int")
        return v.is_number_integer() && (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                                : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
                   ? Kind::Int
                   : Kind::Wrong;
    // Whole numbers count as floats too, so {"float": 2} is accepted.
    if (it.key() == "float") return v.is_number() ? Kind::Float : Kind::Wrong;
    return v.is_string() ? Kind::String : Kind::Wrong;
}

bool SameValues(const json& doc) {
    for (const auto& [key, entry] : doc.items()) {
        const json& v = entry.begin().value();
        switch (KindOf(entry)) {
            case Kind::Int:
                // Asked with two defaults: a missing key would answer 0 and then 1, and no stored
                // value equals both.
                if (Preferences::GetInt(key, 0) != v.get<int>() || Preferences::GetInt(key, 1) != v.get<int>()) return false;
                break;
            case Kind::Float: {
                const float want = v.get<float>(), got = Preferences::GetFloat(key, 0.5f);
                // NaN is not equal to itself, so two NaNs are matched separately.
                if (!(got == want || (std::isnan(got) && std::isnan(want)))) return false;
                break;
            }
            case Kind::String:
                // The default is not empty, so a stored empty string can be told from a missing
                // key.
                if (Preferences::GetString(key, "\x01") != v.get<std::string>()) return false;
                break;
            case Kind::Wrong:
                if (Preferences::HasKey(key)) return false;
                break;
        }
    }
    return true;
}

std::string Slurp(const fs::path& p) {
    std::string s;
    ReadFile(p, s);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = fuzz::Setup();
    std::error_code ec;
    const fs::path file = dir / "preferences.json", aside = dir / "preferences.json.damaged-1";
    // The folder serves every input of this process. A copy left by an earlier input would spoil
    // the checks on this exact name.
    fs::remove(aside, ec);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    { std::ofstream(file, std::ios::binary) << bytes; }

    Preferences::Load(file);
    // With exceptions turned off, text that does not parse gives a discarded value instead of
    // throwing.
    json doc = json::parse(bytes, nullptr, false);
    bool shape = !doc.is_discarded() && doc.is_object();
    if (shape)
        for (const auto& [key, entry] : doc.items())
            if (!entry.is_object() || entry.size() != 1 ||
                !(entry.contains("int") || entry.contains("float") || entry.contains("string")))
                shape = false;
    if (!shape) {
        FUZZ_CHECK(!fs::exists(file), "a refused file does not stay in place");
        FUZZ_CHECK(Slurp(aside) == bytes, "a refused file is kept aside byte for byte");
        return 0;
    }
    bool wrong = false;
    for (const auto& [key, entry] : doc.items()) wrong = wrong || KindOf(entry) == Kind::Wrong;
    // Checks both directions: a refused entry must leave a copy, and a file without one must not.
    FUZZ_CHECK(fs::exists(aside) == wrong, "the file is kept aside exactly when an entry is refused");
    if (wrong) FUZZ_CHECK(Slurp(aside) == bytes, "the kept file holds the bytes as they were");
    FUZZ_CHECK(SameValues(doc), "every entry of the right type reads back");

    FUZZ_CHECK(Preferences::Save(), "the values save");
    // Removed so that a copy found after the next load can only come from that load.
    fs::remove(aside, ec);
    Preferences::Load(file);
    FUZZ_CHECK(!fs::exists(aside), "what was saved loads without damage");
    // Entries refused the first time must still be absent, since doc is the original input.
    FUZZ_CHECK(SameValues(doc), "save then load gives the same values");
    return 0;
}
