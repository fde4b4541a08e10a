// Clip tables: a named list of clips, looked up by name. A table is an asset,
// a JSON file of the form
//   {"m_ClipBindings": [ {"Name": "HomeScreenBG", "Discription": "home screen music",
//                         "audioClip": "audio/music/HomeScreenBG.ogg"}, ... ]}
// whose clip paths are relative to the assets folder. Clips are decoded on
// first use and kept by the table.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"

namespace kivvo {

struct ClipBinding {
    std::string Name;         // the lookup key, unique within a table
    std::string Discription;  // free text for whoever edits the table
    // The clip; null until first looked up when the binding came from a file.
    std::shared_ptr<AudioClip> audioClip;
    // Assets-relative file the clip is decoded from (empty for in-memory clips).
    std::string file;
};

class AudioClipBinder {
public:
    AudioClipBinder() = default;
    explicit AudioClipBinder(std::vector<ClipBinding> bindings, std::string tableName = "")
        : m_ClipBindings(std::move(bindings)), m_Name(std::move(tableName)) {}

    // Reads a table from `relative` under Paths::AssetsFolder(). Null, with a
    // log line, when the file is missing or not a table. Bindings with an
    // unsafe path, no name or a name already bound are skipped with a log line.
    static std::shared_ptr<AudioClipBinder> LoadAsset(const std::string& relative);
    // Same from JSON text; clip paths resolve under `assetsFolder`.
    static std::shared_ptr<AudioClipBinder> FromJson(std::string_view json, const std::filesystem::path& assetsFolder,
                                                     const std::string& tableName);

    // The clip of the one binding named `clipName` (exact comparison); null,
    // with the error "Clip you are trying to Find does not exist in the array: "
    // + name, when no binding has it. A bound file that does not decode also
    // answers null (AudioClip::Load logs why).
    std::shared_ptr<AudioClip> GetAudioClip(std::string_view clipName);
    // GetAudioClip of each name, same length and order (null where missing).
    std::vector<std::shared_ptr<AudioClip>> GetAudioClips(const std::vector<std::string>& clipNames);
    // Decodes every bound file now (so that no first play decodes on a frame).
    void Preload();

    const std::string& name() const { return m_Name; }

    std::vector<ClipBinding> m_ClipBindings;

private:
    std::shared_ptr<AudioClip> Resolve(ClipBinding& binding);
    std::string m_Name;
    std::filesystem::path m_AssetsFolder;
    // Files that did not decode: tried once, not again on every play.
    std::vector<std::string> m_FailedFiles;
};

}  // namespace kivvo
