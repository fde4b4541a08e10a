// Configuration sections under assets/config with one override file.
#include "engine/storage/Config.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Keeps one JSON object in memory, keyed by section name, and answers dotted-path lookups from it.
// The typed getters reach it through Lookup, which takes the mutex, fills the tree on first use
// and hands back a copy, so type checks and clamping run outside the lock. Load and Reset change
// the same state under the same mutex, and LoadLocked relies on its caller to hold it.
struct ConfigState {
    std::mutex mutex;  // lookups may come from worker threads
    nlohmann::json root = nlohmann::json::object();
    bool loaded = false;
};

ConfigState& S() {
    static ConfigState s;
    return s;
}

// Parsed object of `file`, or null with a log line.
nlohmann::json ReadObject(const fs::path& file) {
    std::string text;
    if (!ReadFile(file, text)) {
        Log::Warningf("Configuration file {} cannot be read", file.string());
        return nullptr;
    }
    // With exceptions turned off, bad syntax gives a discarded value, which the check below
    // catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Errorf("Configuration file {} is not a JSON object; its settings are not used", file.string());
        return nullptr;
    }
    return j;
}

void LoadLocked(ConfigState& s, const fs::path& overrideFile) {
    s.root = nlohmann::json::object();
    // Set before any file is read, so a missing folder is not tried again at every lookup.
    s.loaded = true;
    std::error_code ec;
    fs::path folder = Paths::Asset("config");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".json") continue;
        nlohmann::json section = ReadObject(p);
        if (!section.is_null()) s.root[p.stem().string()] = std::move(section);
    }
    fs::path extra = overrideFile;
    if (extra.empty())
        if (const char* env = std::getenv("KIVVO_CONFIG"); env && *env) extra = env;
    if (extra.empty()) return;
    nlohmann::json patch = ReadObject(extra);
    if (patch.is_null()) return;
    // Key by key, so an override names only what it changes.
    for (auto& [name, value] : patch.items()) {
        // merge_patch goes down into nested objects and treats null as a deletion: {"a":1,"b":2}
        // patched with {"b":null,"c":3} becomes {"a":1,"c":3}. A new section, or one that is not
        // an object on both sides, is replaced whole.
        if (value.is_object() && s.root.contains(name) && s.root[name].is_object()) s.root[name].merge_patch(value);
        else s.root[name] = value;
    }
    Log::Infof("Configuration overridden from {}", extra.string());
}

nlohmann::json Lookup(std::string_view path) {
    ConfigState& s = S();
    std::lock_guard lock(s.mutex);
    // The empty path lets a first lookup still pick up KIVVO_CONFIG.
    if (!s.loaded) LoadLocked(s, {});
    const nlohmann::json* node = &s.root;
    size_t start = 0;
    // For "a.b" the first pass finds "a" and sets start to 2, the second finds "b" and stops.
    // Equality is let in so that an empty path or a trailing dot looks up an empty key.
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string key(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!node->is_object()) return nullptr;
        auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Copied while the lock is held, because node points into a tree that Load may replace.
    return *node;
}

}  // namespace

void Config::Load(const fs::path& overrideFile) {
    ConfigState& s = S();
    std::lock_guard lock(s.mutex);
    LoadLocked(s, overrideFile);
}

void Config::Reset() {
    ConfigState& s = S();
    std::lock_guard lock(s.mutex);
    s.root = nlohmann::json::object();
    s.loaded = false;
}

std::string Config::GetString(std::string_view path, std::string_view defaultValue) {
    nlohmann::json v = Lookup(path);
    return v.is_string() ? v.get<std::string>() : std::string(defaultValue);
}

double Config::GetNumber(std::string_view path, double defaultValue) {
    nlohmann::json v = Lookup(path);
    return v.is_number() ? v.get<double>() : defaultValue;
}

double Config::Clamp(double value, double defaultValue, double lo, double hi) {
    // std::clamp would let NaN through. The default is clamped too, so a default of 50 with the
    // range 0..10 gives 10. Needs lo <= hi.
    if (!std::isfinite(value)) value = defaultValue;
    return std::clamp(value, lo, hi);
}

double Config::GetNumberIn(std::string_view path, double defaultValue, double lo, double hi) {
    const double v = GetNumber(path, defaultValue);
    // A default outside the range is also reported, even when the key is missing.
    if (!std::isfinite(v) || v < lo || v > hi)
        Log::Warningf("Setting {} = {} is outside {}..{}; {} is used", path, v, lo, hi, Clamp(v, defaultValue, lo, hi));
    return Clamp(v, defaultValue, lo, hi);
}

int64_t Config::GetInt(std::string_view path, int64_t defaultValue, int64_t lo, int64_t hi) {
    // Every int64 bound used here is far inside double's exact range (2^53).
    const double v = GetNumberIn(path, double(defaultValue), double(lo), double(hi));
    return std::clamp(static_cast<int64_t>(v), lo, hi);
}

bool Config::GetBool(std::string_view path, bool defaultValue) {
    nlohmann::json v = Lookup(path);
    return v.is_boolean() ? v.get<bool>() : defaultValue;
}

nlohmann::json Config::Get(std::string_view path) { return Lookup(path); }

}  // namespace kivvo
