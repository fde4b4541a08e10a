// Clip tables read from JSON assets.
#include "core/AudioClipBinder.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"

namespace kivvo {

namespace fs = std::filesystem;

std::shared_ptr<AudioClipBinder> AudioClipBinder::LoadAsset(const std::string& relative) {
    if (!Paths::IsSafeRelative(relative)) {
        Log::Errorf("Clip table '{}' is not a path inside the assets folder", relative);
        return nullptr;
    }
    std::string text;
    fs::path file = Paths::Asset(relative);
    if (!ReadFile(file, text)) {
        Log::Errorf("Clip table {} cannot be read", file.string());
        return nullptr;
    }
    return FromJson(text, Paths::AssetsFolder(), relative);
}

std::shared_ptr<AudioClipBinder> AudioClipBinder::FromJson(std::string_view json, const fs::path& assetsFolder,
                                                           const std::string& tableName) {
    auto doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("m_ClipBindings") ||
        !doc["m_ClipBindings"].is_array()) {
        Log::Errorf("Clip table {} is not a clip table (no \"m_ClipBindings\" list)", tableName);
        return nullptr;
    }
    auto binder = std::make_shared<AudioClipBinder>();
    binder->m_Name = tableName;
    binder->m_AssetsFolder = assetsFolder;
    std::set<std::string, std::less<>> names;
    size_t index = 0;
    for (const auto& entry : doc["m_ClipBindings"]) {
        size_t at = index++;
        auto text = [&](const char* key) -> std::string {
            if (!entry.is_object()) return {};
            auto it = entry.find(key);
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        std::string name = text("Name");
        std::string file = text("audioClip");
        if (name.empty()) {
            Log::Warningf("Clip table {}: binding {} has no name and is skipped", tableName, at);
            continue;
        }
        if (!Paths::IsSafeRelative(file)) {
            Log::Warningf("Clip table {}: clip '{}' has the path '{}', which is not inside the assets folder; skipped",
                          tableName, name, file);
            continue;
        }
        if (!names.insert(name).second) {
            Log::Warningf("Clip table {}: clip name '{}' is bound twice; the first binding is kept", tableName, name);
            continue;
        }
        binder->m_ClipBindings.push_back({name, text("Discription"), nullptr, file});
    }
    return binder;
}

std::shared_ptr<AudioClip> AudioClipBinder::Resolve(ClipBinding& binding) {
    if (binding.audioClip || binding.file.empty()) return binding.audioClip;
    if (std::find(m_FailedFiles.begin(), m_FailedFiles.end(), binding.file) != m_FailedFiles.end()) return nullptr;
    // Another binding of this table may already hold the same file.
    for (const auto& other : m_ClipBindings)
        if (other.audioClip && other.file == binding.file) return binding.audioClip = other.audioClip;
    fs::path path = m_AssetsFolder / binding.file;
    binding.audioClip = AudioClip::Load(path.string(), path.stem().string());
    if (!binding.audioClip) m_FailedFiles.push_back(binding.file);
    return binding.audioClip;
}

std::shared_ptr<AudioClip> AudioClipBinder::GetAudioClip(std::string_view clipName) {
    for (auto& binding : m_ClipBindings)
        if (binding.Name == clipName) return Resolve(binding);
    Log::Errorf("Clip you are trying to Find does not exist in the array: {}", clipName);
    return nullptr;
}

std::vector<std::shared_ptr<AudioClip>> AudioClipBinder::GetAudioClips(const std::vector<std::string>& clipNames) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    clips.reserve(clipNames.size());
    for (const auto& name : clipNames) clips.push_back(GetAudioClip(name));
    return clips;
}

void AudioClipBinder::Preload() {
    for (auto& binding : m_ClipBindings) Resolve(binding);
}

}  // namespace kivvo
