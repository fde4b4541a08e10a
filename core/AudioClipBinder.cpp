// Clip tables read from JSON assets.
#include "core/AudioClipBinder.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/platform/Threads.h"
#include "engine/storage/FileOperations.h"
#include "engine/storage/Paths.h"

namespace kivvo {

namespace fs = std::filesystem;

namespace {
// The function-local static is built on the first call, so the decoder can be set or read whatever
// the order of static initialisation. Constructors copy it, so a later change leaves existing
// tables as they were.
AudioClipBinder::Decoder& DecoderOfNewTables() {
    static AudioClipBinder::Decoder decoder;
    return decoder;
}
}  // namespace

AudioClipBinder::AudioClipBinder() : m_Decode(DecoderOfNewTables()) {}

AudioClipBinder::AudioClipBinder(std::vector<ClipBinding> bindings, std::string tableName)
    : m_ClipBindings(std::move(bindings)), m_Name(std::move(tableName)), m_Decode(DecoderOfNewTables()) {}

void AudioClipBinder::SetDecoderOfNewTables(Decoder decoder) { DecoderOfNewTables() = std::move(decoder); }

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
    // With exceptions off, malformed text gives a discarded value instead of throwing. The object
    // test must come before the key is indexed, since indexing a non-object by key throws.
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
        // Counted before any skip, so the logged number is the entry's zero-based place in the
        // JSON list, not in m_ClipBindings.
        size_t at = index++;
        // A non-object entry, a missing key or a non-string value all read as empty text, so a
        // malformed entry is skipped below rather than throwing.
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
        // The name is claimed only after the path passes, so a binding with a bad path does not
        // block a later one of the same name.
        if (!names.insert(name).second) {
            Log::Warningf("Clip table {}: clip name '{}' is bound twice; the first binding is kept", tableName, name);
            continue;
        }
        binder->m_ClipBindings.push_back({name, text("Discription"), nullptr, file});
    }
    return binder;
}

// The join happens outside the lock because the thread needs m_Mutex to store its last result;
// joining while holding it would deadlock. The thread uses this object's members, so it must end
// before they go.
AudioClipBinder::~AudioClipBinder() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
        m_Queue.clear();
    }
    if (m_Thread.joinable()) m_Thread.join();
}

// Tries the cheapest answer first: the binding's own clip, a known failure, another binding's
// clip, the background thread, then a decode here. m_ClipBindings and m_FailedFiles are not under
// m_Mutex, so lookups belong on one thread.
std::shared_ptr<AudioClip> AudioClipBinder::Resolve(ClipBinding& binding) {
    if (binding.audioClip || binding.file.empty()) return binding.audioClip;
    if (std::find(m_FailedFiles.begin(), m_FailedFiles.end(), binding.file) != m_FailedFiles.end()) return nullptr;
    // Another binding of this table may already hold the same file.
    for (const auto& other : m_ClipBindings)
        if (other.audioClip && other.file == binding.file) return binding.audioClip = other.audioClip;
    std::shared_ptr<AudioClip> clip;
    // True with a null clip means the background decode failed; the file then joins m_FailedFiles
    // and is not decoded again here.
    if (!TakeFromBackground(binding.file, clip)) {
        fs::path path = m_AssetsFolder / binding.file;
        clip = m_Decode ? m_Decode(path.string(), path.stem().string()) : AudioClip::Load(path.string(), path.stem().string());
    }
    binding.audioClip = clip;
    if (!binding.audioClip) m_FailedFiles.push_back(binding.file);
    return binding.audioClip;
}

bool AudioClipBinder::TakeFromBackground(const std::string& file, std::shared_ptr<AudioClip>& clip) {
    std::unique_lock lock(m_Mutex);
    if (auto done = m_Results.find(file); done != m_Results.end()) {
        clip = done->second;
        return true;
    }
    auto queued = std::find(m_Queue.begin(), m_Queue.end(), file);
    if (queued == m_Queue.end() && m_InHand != file) return false;
    if (queued != m_Queue.end()) {
        // Wanted now: it goes next.
        m_Queue.erase(queued);
        // With a, b, c queued and c wanted, the order becomes c, a, b; the file in hand still
        // finishes first.
        m_Queue.push_front(file);
    }
    // Waiting releases the lock so the thread can publish. The condition is rechecked because each
    // finished file wakes the waiters, not just this one.
    m_Decoded.wait(lock, [&] { return m_Results.count(file) > 0; });
    clip = m_Results[file];
    return true;
}

void AudioClipBinder::PreloadInBackground() {
    // Where no thread can start, each clip decodes on its first use instead.
    if (!CanStartThreads()) return;
    std::lock_guard lock(m_Mutex);
    // A thread that has finished stays joinable until joined, so a table starts its background
    // thread at most once.
    if (m_Thread.joinable()) return;
    for (const auto& binding : m_ClipBindings) {
        if (binding.audioClip || binding.file.empty()) continue;
        // Bindings that share a file queue it once.
        if (std::find(m_Queue.begin(), m_Queue.end(), binding.file) == m_Queue.end()) m_Queue.push_back(binding.file);
    }
    if (m_Queue.empty()) return;
    m_Thread = std::thread([this] { RunBackground(); });
}

size_t AudioClipBinder::PendingBackgroundDecodes() const {
    std::lock_guard lock(m_Mutex);
    return m_Queue.size() + (m_InHand.empty() ? 0 : 1);
}

void AudioClipBinder::RunBackground() {
    for (;;) {
        std::string file;
        {
            std::lock_guard lock(m_Mutex);
            if (m_Stop || m_Queue.empty()) return;
            file = m_Queue.front();
            m_Queue.pop_front();
            // Set under the same lock as the pop, so a lookup finds the file queued, in hand or in
            // the results. A gap between them would make the caller decode it a second time.
            m_InHand = file;
        }
        const fs::path path = m_AssetsFolder / file;
        // Decoded without the lock, so lookups and the pending count are not held up. A custom
        // decoder must therefore be callable from this thread.
        std::shared_ptr<AudioClip> clip =
            m_Decode ? m_Decode(path.string(), path.stem().string()) : AudioClip::Load(path.string(), path.stem().string());
        {
            std::lock_guard lock(m_Mutex);
            // A failed decode is stored as null too: waiters look for the key, and without it they
            // would wait forever.
            m_Results[file] = std::move(clip);
            m_InHand.clear();
        }
        m_Decoded.notify_all();
    }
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
    // A missing name adds null rather than being dropped, so clips[i] answers clipNames[i].
    for (const auto& name : clipNames) clips.push_back(GetAudioClip(name));
    return clips;
}

void AudioClipBinder::Preload() {
    // After PreloadInBackground this waits for files still queued or in hand instead of decoding
    // them again.
    for (auto& binding : m_ClipBindings) Resolve(binding);
}

}  // namespace kivvo
