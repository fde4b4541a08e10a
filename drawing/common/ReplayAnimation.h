// The animated picture of a page's replay, made a little each frame so the
// game goes on meanwhile: each Step (main thread, once a frame) replays the
// drawing on a board of its own up to the next picture's time and captures
// it, scaled, with the page's outline and, for neon pages, the neon board's
// glow. The pictures are compressed a few rows at a time: on a thread of the
// job's own when the game runs worker threads, in the Steps themselves when
// it runs none (the browser with its pools at 0). The file is the same
// either way, byte for byte. Destroying the job (or Cancel) stops it
// cleanly: the thread is joined, the board goes, nothing is handed out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/image/Apng.h"
#include "engine/object/Handle.h"
#include "painting/replay/StrokeReplay.h"

namespace kivvo {

class BloomEffect;

class ReplayAnimation {
public:
    struct Options {
        int frames = 48;      // pictures along the timeline, the last the finished one
        float scale = 0.5f;   // of the page's size
        bool glow = false;    // as the neon board glows
    };
    enum class State { Making, Done, Failed, Cancelled };
    // Rows compressed per Step when there is no thread.
    static constexpr int ROWS_PER_STEP = 96;
    // Pictures captured and waiting for the thread at most; the Steps wait beyond.
    static constexpr size_t MAX_WAITING = 3;

    // None (logged) when the page has no replay. `threaded`: compress on a
    // thread of the job's own.
    static std::unique_ptr<ReplayAnimation> Start(std::shared_ptr<IPageConfig> page, Options options, bool threaded);
    // Whether the game runs worker threads (its row pool has any).
    static bool GameHasWorkers();
    ~ReplayAnimation();
    ReplayAnimation(const ReplayAnimation&) = delete;
    ReplayAnimation& operator=(const ReplayAnimation&) = delete;

    // One frame's share of the work; the state after it.
    State Step();
    // Stops at once; nothing is handed out afterwards.
    void Cancel();
    State state() const { return m_State; }
    bool Threaded() const { return m_Thread != nullptr; }
    const std::shared_ptr<IPageConfig>& Page() const { return m_Page; }
    // Pictures captured so far, of Options::frames.
    int Captured() const { return m_Captured; }
    // The file once Done; taken once.
    std::optional<std::vector<uint8_t>> Take();

    // Steps to the end at once (no thread): the file, none on failure.
    std::optional<std::vector<uint8_t>> Finish();

private:
    struct Compressor;
    ReplayAnimation() = default;
    // Captures the next picture (the replay run up to its time).
    Apng::Frame Capture();
    void EndBoard();
    void Fail(const char* why);

    std::shared_ptr<IPageConfig> m_Page;
    Options m_Options;
    State m_State = State::Making;
    std::unique_ptr<StrokeReplay> m_Replay;
    Handle<SceneObject> m_BoardObject;
    Image* m_Picture = nullptr;  // the board's picture (while the board stands)
    Handle<BloomEffect> m_Glow;
    std::optional<Image> m_Outline;
    int m_W = 0, m_H = 0;
    uint16_t m_Delay = 100;
    int m_Captured = 0;
    std::optional<Image> m_Cover;  // the finished picture, until the compressor has it
    std::unique_ptr<Apng::Encoder> m_Encoder;  // without a thread
    std::unique_ptr<Compressor> m_Thread;      // with one
    std::optional<std::vector<uint8_t>> m_File;
};

}  // namespace kivvo
