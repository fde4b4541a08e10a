// Frame time measurements.
#include "engine/app/FrameStats.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <spdlog/fmt/fmt.h>

namespace kivvo {
namespace {

// Collects frame, update and render durations in milliseconds and reduces each set to a median, a
// 99th percentile and a maximum. BeginFrame both closes the previous frame and opens the next;
// EndUpdate and EndRender must follow it in that order, since each measures from the mark the call
// before it left. Samples pile up in memory until Reset.
struct StatsState {
    bool on = false;
    size_t seen = 0;           // frames begun while on
    Uint64 frameStart = 0;     // 0: no frame begun yet
    Uint64 updateEnd = 0;
    bool leaveOut = false;  // the frame begun last is not counted
    std::vector<double> frames, updates, renders;
};

StatsState& S() {
    static StatsState s;
    return s;
}

double Ms(Uint64 from, Uint64 to) { return double(to - from) * 1000.0 / double(SDL_GetPerformanceFrequency()); }

std::string Line(const char* what, const FrameSummary& f) {
    return fmt::format("{}: median {:.2f} ms, 99th percentile {:.2f} ms, max {:.2f} ms over {} frames", what, f.median,
                       f.p99, f.max, f.frames);
}

}  // namespace

void FrameStats::Enable(bool on) { S().on = on; }
bool FrameStats::IsEnabled() { return S().on; }

void FrameStats::BeginFrame() {
    auto& s = S();
    if (!s.on) return;
    const Uint64 now = SDL_GetPerformanceCounter();
    // The frame that ended now: counted once the warm-up is over.
    if (s.frameStart && s.seen > WARM_UP_FRAMES && !s.leaveOut) s.frames.push_back(Ms(s.frameStart, now));
    s.leaveOut = false;
    s.frameStart = now;
    // Raised after the test above, so frame 31 is the first whose total is kept, at the start of
    // frame 32. EndUpdate and EndRender also begin with frame 31.
    ++s.seen;
}

// Drops only the total; the update and render samples of the frame stay.
void FrameStats::LeaveOutFrame() { S().leaveOut = true; }

void FrameStats::EndUpdate() {
    auto& s = S();
    if (!s.on || !s.frameStart || s.seen <= WARM_UP_FRAMES) return;
    s.updateEnd = SDL_GetPerformanceCounter();
    s.updates.push_back(Ms(s.frameStart, s.updateEnd));
}

void FrameStats::EndRender() {
    auto& s = S();
    if (!s.on || !s.updateEnd || s.seen <= WARM_UP_FRAMES) return;
    s.renders.push_back(Ms(s.updateEnd, SDL_GetPerformanceCounter()));
    // Zero marks the update time as used, so a render with no new EndUpdate before it adds no
    // sample.
    s.updateEnd = 0;
}

FrameSummary FrameStats::Summarize(std::vector<double> v) {
    FrameSummary f;
    f.frames = v.size();
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    f.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    // Nearest rank: the smallest sample with at least 99 % of the samples at or below it.
    const size_t rank = size_t(std::ceil(0.99 * double(n)));
    // The rank counts from 1: 150 samples give ceil(148.5) = 149, which is index 148.
    f.p99 = v[std::clamp<size_t>(rank, 1, n) - 1];
    f.max = v.back();
    return f;
}

FrameSummary FrameStats::Frames() { return Summarize(S().frames); }
FrameSummary FrameStats::Updates() { return Summarize(S().updates); }
FrameSummary FrameStats::Renders() { return Summarize(S().renders); }

std::string FrameStats::Report() {
    return Line("frame time", Frames()) + "\n" + Line("update time", Updates()) + "\n" + Line("render time", Renders()) + "\n";
}

void FrameStats::Reset() {
    const bool on = S().on;
    // The warm-up starts over too, as seen returns to 0.
    S() = StatsState{};
    S().on = on;
}

}  // namespace kivvo
