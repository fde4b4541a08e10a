// Frame times as a player sees them, measured on the monotonic clock while
// switched on (`kivvo --frame-stats`): the whole frame (start to next start,
// waits for vertical sync included), its update part (frame phases 1 to 6,
// before drawing) and its drawing (phase 7). Measuring only; nothing in the game reads these times.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kivvo {

struct FrameSummary {
    size_t frames = 0;
    double median = 0, p99 = 0, max = 0;  // milliseconds
};

class FrameStats {
public:
    // Frames at the start that are left out (scene building, first uploads).
    static constexpr size_t WARM_UP_FRAMES = 30;

    static void Enable(bool on);
    static bool IsEnabled();
    // Called by the app loop: frame start, end of the update phases.
    static void BeginFrame();
    static void EndUpdate();
    static void EndRender();
    // The frame being run ends in a wait on purpose (a paced idle animation's
    // sleep to its next pose): its frame time is left out, it drops nothing.
    static void LeaveOutFrame();

    static FrameSummary Frames();
    static FrameSummary Updates();
    // Drawing of the frame (phase 7: cameras, canvas uploads, interface), without the present.
    static FrameSummary Renders();
    // "frame time: median 8.12 ms, 99th percentile 14.30 ms, max 20.01 ms over 600 frames", then the update and render lines.
    static std::string Report();
    static void Reset();

    // Median, 99th percentile (nearest rank) and max of `samples` (milliseconds).
    static FrameSummary Summarize(std::vector<double> samples);
};

}  // namespace kivvo
