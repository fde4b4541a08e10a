// The animated PNG encoder made a piece at a time: however the rows are
// split over the steps, the file is the one Encode writes; a frame or cover
// of the wrong size fails it, with nothing handed out.
#include <gtest/gtest.h>

#include "engine/app/Random.h"
#include "engine/image/Apng.h"
#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// A picture of seeded noise with a patch drawn over the one before.
std::vector<Apng::Frame> Frames(int n, int w, int h) {
    Random::Seed(11);
    std::vector<Apng::Frame> frames;
    Image picture(w, h, Rgba8{255, 255, 255, 255});
    for (int i = 0; i < n; ++i) {
        const int x0 = Random::Range(0, w - 8), y0 = Random::Range(0, h - 6);
        for (int y = y0; y < y0 + 6; ++y)
            for (int x = x0; x < x0 + 8; ++x)
                picture.At(x, y) = Rgba8{uint8_t(Random::Range(0, 256)), uint8_t(i * 40), 90, 255};
        frames.push_back({picture, uint16_t(100 + i)});
    }
    return frames;
}

TEST(ApngEncoderTest, TheFileIsTheSameHoweverTheRowsAreSplit) {
    const auto frames = Frames(5, 37, 23);
    const Image& cover = frames.back().picture;
    for (const bool withCover : {false, true}) {
        const auto whole = Apng::Encode(frames, withCover ? &cover : nullptr);
        ASSERT_TRUE(whole);
        for (const int rows : {1, 5, 23, 1000}) {
            SCOPED_TRACE(testing::Message() << "rows " << rows << (withCover ? ", cover" : ""));
            Apng::Encoder e(37, 23, withCover);
            int steps = 0;
            for (const auto& f : frames) {
                ASSERT_TRUE(e.Add(f));
                while (e.Step(rows)) ++steps;  // each frame compressed before the next comes
            }
            ASSERT_TRUE(e.Finish(withCover ? &cover : nullptr));
            while (e.Step(rows)) ++steps;
            EXPECT_EQ(e.RowsLeft(), 0);
            if (rows == 1) EXPECT_GT(steps, 23);
            auto file = e.Take();
            ASSERT_TRUE(file);
            EXPECT_TRUE(*file == *whole);
            EXPECT_FALSE(e.Take()) << "taken once";
        }
        auto info = Apng::ReadInfo(*whole);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->frames, 5u);
        auto still = Png::Decode(*whole);
        ASSERT_TRUE(still);
        const Image& shown = withCover ? cover : frames.front().picture;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) ASSERT_TRUE(still->At(x, y) == shown.At(x, y)) << x << "," << y;
    }
}

TEST(ApngEncoderTest, AFrameOrCoverOfAnotherSizeFailsIt) {
    LogCapture log;
    const auto frames = Frames(2, 20, 10);
    Apng::Encoder odd(20, 10, true);
    ASSERT_TRUE(odd.Add(frames[0]));
    EXPECT_FALSE(odd.Add({Image(21, 10), 100}));
    EXPECT_TRUE(odd.Failed());
    EXPECT_FALSE(odd.Step(100));
    EXPECT_FALSE(odd.Take());

    Apng::Encoder cover(20, 10, true);
    ASSERT_TRUE(cover.Add(frames[0]));
    EXPECT_FALSE(cover.Finish(nullptr)) << "a cover was promised";
    Apng::Encoder small(20, 10, true);
    ASSERT_TRUE(small.Add(frames[0]));
    const Image tiny(4, 4);
    EXPECT_FALSE(small.Finish(&tiny));
    Apng::Encoder empty(20, 10, false);
    EXPECT_FALSE(empty.Finish(nullptr)) << "no frames";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot write an animation"));
}

}  // namespace
}  // namespace kivvo
