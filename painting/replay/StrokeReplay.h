// Draws a recorded picture again: the events of a strokes file run, in order,
// through the same input steps and brushes that drew it, on a canvas of the
// same page. Brushes take their time and random numbers from the recording,
// so the last event leaves exactly the picture that was saved. The pace is
// free: the caller says how far along the timeline to play each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "painting/page/IPageConfig.h"
#include "painting/replay/StrokeLog.h"

namespace kivvo {

class CanvasController;
class InputController;
class LineConfig;
class SceneObject;

// The page as a replay sees it: its size and packaged pictures, and no files
// (a replay never loads or writes the child's picture).
class ReplayPage : public IPageConfig, public IOutlineTexture, public IRegionTexture, public IStartTexture {
public:
    explicit ReplayPage(std::shared_ptr<IPageConfig> page) : m_Page(std::move(page)) {}
    Int2 Size() override { return m_Page ? m_Page->Size() : Int2{}; }
    void Dispose() override {}
    bool HasSafePaths() const override { return m_Page && m_Page->HasSafePaths(); }
    PageTexture OutlineTexture() override;
    PageTexture RegionTexture() override;
    PageTexture StartTexture() override;

private:
    std::shared_ptr<IPageConfig> m_Page;
};

// A canvas of its own for replaying: the object "ReplayCanvas" (no renderer:
// the caller shows the picture as it likes), placed where the recording's
// canvas stood, with a quiet input controller and a line configuration.
// Destroying `object` ends it.
struct ReplayBoard {
    SceneObject* object = nullptr;
    CanvasController* canvas = nullptr;
    InputController* input = nullptr;
    LineConfig* line = nullptr;
};
// None (logged) when the page cannot be shown or is not the recording's size.
std::optional<ReplayBoard> MakeReplayBoard(std::shared_ptr<IPageConfig> page, const StrokeLog& log,
                                           SceneObject* parent = nullptr);
// The page's strokes file, read and checked; none when the page keeps none or
// it is missing or damaged (MakeReplayBoard checks the page size).
std::optional<StrokeLog> LoadStrokes(IPageConfig* page);
// Whether the page has a strokes file that replays (the play buttons).
bool HasReplay(IPageConfig* page);

class StrokeReplay {
public:
    // A pause longer than this (between events, or between two openings of
    // the page) is shortened to it on the timeline.
    static constexpr int64_t MAX_PAUSE_MS = 400;

    // `canvas` shows the page (size, outline, region and start pictures),
    // records nothing and stands where the recording's canvas stood; `input`
    // draws on it and publishes no stroke events; `line` is the replay's own.
    StrokeReplay(StrokeLog log, CanvasController* canvas, InputController* input, LineConfig* line);

    // Runs every event up to `timelineMs`; answers how many ran.
    size_t PlayUntil(int64_t timelineMs);
    void PlayAll() { PlayUntil(INT64_MAX); }
    bool Finished() const { return m_Failed || m_Next >= m_Events.size(); }
    // A settings event named a brush or picture that is not there: the replay
    // stopped (logged); what is on the canvas is not the saved picture.
    bool Failed() const { return m_Failed; }
    // Length of the timeline, pauses shortened.
    int64_t DurationMs() const { return m_Events.empty() ? 0 : m_Events.back().at; }
    int64_t NextEventMs() const { return Finished() ? DurationMs() : m_Events[m_Next].at; }

    // Called after each event has run (sounds, the mascot).
    std::function<void(const StrokeEvent&)> OnEvent;

private:
    struct Entry {
        int64_t at;  // on the timeline
        uint32_t session;
        uint32_t index;
    };
    void Run(const Entry& e);
    void StartSession(uint32_t session);

    StrokeLog m_Log;
    CanvasController* m_Canvas;
    InputController* m_Input;
    LineConfig* m_Line;
    std::vector<Entry> m_Events;
    size_t m_Next = 0;
    int64_t m_Session = -1;
    bool m_Failed = false;
};

}  // namespace kivvo
