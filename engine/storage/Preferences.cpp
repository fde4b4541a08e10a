// Preferences file.
#include "engine/storage/Preferences.h"

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"

namespace kivvo {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

struct PrefState {
    bool loaded = false;
    fs::path file;
    json values = json::object();  // key → {"int": n} | {"float": x} | {"string": s}
};

PrefState& S() {
    static PrefState s;
    return s;
}

// Keeps a damaged file under a new name beside it. `copy` leaves the file in
// place (its good entries are still used); otherwise it is moved.
void KeepAside(const fs::path& file, bool copy = false) {
    std::error_code ec;
    for (int i = 1; i < 1000; ++i) {
        fs::path aside = file;
        aside += ".damaged-" + std::to_string(i);
        if (fs::exists(aside, ec)) continue;
        if (copy) {
            if (!fs::copy_file(file, aside, ec) || ec) break;
        } else {
            fs::rename(file, aside, ec);
        }
        if (ec) {
            // Renaming can fail where copying under a shorter name works.
            aside = file.parent_path() / ("preferences.damaged-" + std::to_string(i));
            ec.clear();
            if (fs::exists(aside, ec)) continue;
            if (!fs::copy_file(file, aside, ec) || ec) break;
        }
        Log::Warningf("The preferences file {} was damaged; it was kept as {} and {}", file.string(), aside.string(),
                      copy ? "the defaults are used for the damaged entries" : "the defaults are used");
        return;
    }
    Log::Errorf("The preferences file {} is damaged and cannot be kept aside; the defaults are used",
                file.string());
}

// The value of an entry matches its tag: an int fits in an int, a float is a
// number, a string is text.
bool HasTaggedType(const json& entry) {
    const auto it = entry.begin();
    const std::string& tag = it.key();
    const json& v = it.value();
    if (tag == "int")
        return v.is_number_integer() && (v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                                                                : v.get<int64_t>() >= INT32_MIN &&
                                                                      v.get<int64_t>() <= INT32_MAX);
    if (tag == "float") return v.is_number();
    return v.is_string();
}

void EnsureLoaded() {
    if (!S().loaded) Preferences::Load();
}

const json* Find(const std::string& key, const char* type) {
    EnsureLoaded();
    auto it = S().values.find(key);
    if (it == S().values.end() || !it->is_object()) return nullptr;
    auto v = it->find(type);
    return v == it->end() ? nullptr : &*v;
}

}  // namespace

void Preferences::Load(const fs::path& file) {
    auto& s = S();
    s.loaded = true;
    s.file = file.empty() ? Paths::Data("preferences.json") : file;
    s.values = json::object();
    std::error_code ec;
    if (!fs::exists(s.file, ec)) return;
    std::string text;
    if (!ReadFile(s.file, text)) {
        // Kept aside too: the next save would replace it.
        KeepAside(s.file);
        return;
    }
    json parsed = json::parse(text, nullptr, false);
    bool valid = !parsed.is_discarded() && parsed.is_object();
    if (valid)
        for (auto& [k, v] : parsed.items())
            if (!v.is_object() || v.size() != 1 ||
                !(v.contains("int") || v.contains("float") || v.contains("string"))) {
                valid = false;
                break;
            }
    if (!valid) {
        KeepAside(s.file);
        return;
    }
    // Entries of the right shape but the wrong type are dropped one by one,
    // so a save cannot overwrite them unseen: the file is kept aside first.
    std::vector<std::string> wrong;
    for (auto& [k, v] : parsed.items())
        if (!HasTaggedType(v)) wrong.push_back(k);
    if (!wrong.empty()) {
        for (const auto& k : wrong) {
            Log::Warningf("The preference {} holds {}, not a value of its type; its default is used", k,
                          parsed[k].dump(-1, ' ', false, json::error_handler_t::replace));
            parsed.erase(k);
        }
        KeepAside(s.file, /*copy=*/true);
    }
    s.values = std::move(parsed);
}

const fs::path& Preferences::FilePath() {
    EnsureLoaded();
    return S().file;
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    const json* v = Find(key, "int");
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    const json* v = Find(key, "float");
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    const json* v = Find(key, "string");
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    S().values[key] = json{{"int", value}};
}

void Preferences::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    S().values[key] = json{{"float", value}};
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    S().values[key] = json{{"string", value}};
}

bool Preferences::HasKey(const std::string& key) {
    EnsureLoaded();
    return S().values.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    EnsureLoaded();
    S().values.erase(key);
}

void Preferences::DeleteAll() {
    EnsureLoaded();
    S().values = json::object();
}

bool Preferences::Save() {
    EnsureLoaded();
    return WriteFileAtomic(S().file, S().values.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

}  // namespace kivvo
