// Clip tables: a named list of clips, looked up by name. A table is an asset,
// a JSON file of the form
//   {"m_ClipBindings": [ {"Name": "HomeScreenBG", "Discription": "home screen music",
//                         "audioClip": "audio/music/HomeScreenBG.ogg"}, ... ]}
// whose clip paths are relative to the assets folder. Clips are decoded on
// first use and kept by the table.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
    // Decodes one file into a clip (AudioClip::Load unless a test says otherwise).
    using Decoder = std::function<std::shared_ptr<AudioClip>(const std::string& path, const std::string& name)>;

    AudioClipBinder();
    explicit AudioClipBinder(std::vector<ClipBinding> bindings, std::string tableName = "");
    ~AudioClipBinder();
    AudioClipBinder(const AudioClipBinder&) = delete;
    AudioClipBinder& operator=(const AudioClipBinder&) = delete;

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
    // Decodes every bound file on a thread of its own, in table order, and
    // returns at once. A lookup of a clip still being decoded moves it to the
    // front and waits for it there; the calling thread never decodes. The
    // thread ends (after its current file) when the table is destroyed.
    // Where no thread can start it does nothing: clips decode on first use.
    void PreloadInBackground();
    // Files the background thread has not finished yet (0 once all are decoded).
    size_t PendingBackgroundDecodes() const;
    // The decoder of tables made from now on (null: AudioClip::Load). Tests
    // use it to see where clips are decoded.
    static void SetDecoderOfNewTables(Decoder decoder);

    const std::string& name() const { return m_Name; }

    std::vector<ClipBinding> m_ClipBindings;

private:
    std::shared_ptr<AudioClip> Resolve(ClipBinding& binding);
    // The background thread's answer for `file`, waiting for it when it is
    // still queued or being decoded; false when the thread never had it.
    bool TakeFromBackground(const std::string& file, std::shared_ptr<AudioClip>& clip);
    void RunBackground();

    std::string m_Name;
    std::filesystem::path m_AssetsFolder;
    // Files that did not decode: tried once, not again on every play.
    std::vector<std::string> m_FailedFiles;
    Decoder m_Decode;

    // Background decoding: files queued, the one in hand, and the results
    // (null for a file that did not decode), all under m_Mutex.
    mutable std::mutex m_Mutex;
    std::condition_variable m_Decoded;
    std::deque<std::string> m_Queue;
    std::string m_InHand;
    std::map<std::string, std::shared_ptr<AudioClip>> m_Results;
    bool m_Stop = false;
    std::thread m_Thread;
};

}  // namespace kivvo
