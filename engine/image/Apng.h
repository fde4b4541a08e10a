// Animated PNG: frames of one size written as one file that plain PNG readers
// show as its first frame, or as a still picture of its own (the cover) kept
// out of the animation. Each frame after the first stores only the
// rectangle that changed since the frame before (drawn over it), so a picture
// that grows stroke by stroke stays small. The few chunks APNG adds (acTL,
// fcTL, fdAT) are written here over zlib.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/image/Image.h"

namespace kivvo::Apng {

struct Frame {
    Image picture;
    uint16_t delayMs = 100;  // how long the frame shows
};

// None (logged) when there are no frames or they (or `cover`) differ in size.
// With `cover`, plain PNG readers show it and animated ones play the frames.
std::optional<std::vector<uint8_t>> Encode(const std::vector<Frame>& frames, const Image* cover = nullptr);

// What a reader learns from the chunks: the size, the number of frames and
// plays, and each frame's rectangle (x, y from the top-left) and delay.
struct Info {
    int width = 0, height = 0;
    uint32_t frames = 0, plays = 0;
    struct FrameInfo {
        uint32_t x, y, w, h;
        uint16_t delayNum, delayDen;
    };
    std::vector<FrameInfo> frameInfo;
};
// Walks the chunks (checking each CRC); none when it is not an APNG.
std::optional<Info> ReadInfo(const std::vector<uint8_t>& file);

}  // namespace kivvo::Apng
