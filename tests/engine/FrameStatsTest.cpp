// Frame time figures: median and 99th percentile (nearest rank) of the samples.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/app/FrameStats.h"

namespace kivvo {
namespace {

TEST(FrameStatsTest, MedianAndNinetyNinthPercentile) {
    std::vector<double> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0);
    std::vector<double> spiky(1000, 8.0);
    for (int i = 0; i < 10; ++i) spiky[i * 97] = 40.0;  // 1 % of slow frames
    spiky[500] = 41.0;                                  // one more lifts the 99th percentile to the slow ones
    struct Case {
        std::vector<double> samples;
        double median, p99, max;
    };
    for (const Case& c : {Case{{}, 0, 0, 0}, Case{{5}, 5, 5, 5}, Case{{3, 1, 2}, 2, 3, 3}, Case{{4, 1, 3, 2}, 2.5, 4, 4},
                          Case{hundred, 50.5, 99, 100}, Case{spiky, 8, 40, 41}}) {
        FrameSummary f = FrameStats::Summarize(c.samples);
        EXPECT_EQ(f.frames, c.samples.size());
        EXPECT_DOUBLE_EQ(f.median, c.median) << c.samples.size() << " samples";
        EXPECT_DOUBLE_EQ(f.p99, c.p99) << c.samples.size() << " samples";
        EXPECT_DOUBLE_EQ(f.max, c.max);
    }
}

// A frame that ends in a paced sleep is no dropped frame: it is not counted.
TEST(FrameStatsTest, AFrameLeftOutIsNotCounted) {
    FrameStats::Enable(true);
    FrameStats::Reset();
    const int frames = int(FrameStats::WARM_UP_FRAMES) + 21;
    for (int i = 0; i < frames; ++i) {
        FrameStats::BeginFrame();
        if (i % 4 == 0) FrameStats::LeaveOutFrame();
    }
    FrameStats::BeginFrame();
    // Counted: the frames after the warm-up but those left out.
    int expected = 0;
    for (int i = int(FrameStats::WARM_UP_FRAMES); i < frames; ++i) expected += i % 4 != 0;
    EXPECT_EQ(FrameStats::Frames().frames, size_t(expected));
    FrameStats::Enable(false);
    FrameStats::Reset();
}

}  // namespace
}  // namespace kivvo
