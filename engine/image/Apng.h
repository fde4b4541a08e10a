// Animated PNG: frames of one size written as one file that plain PNG readers
// show as its first frame, or as a still picture of its own (the cover) kept
// out of the animation. Each frame after the first stores only the
// rectangle that changed since the frame before (drawn over it), so a picture
// that grows stroke by stroke stays small. The few chunks APNG adds (acTL,
// fcTL, fdAT) are written here over zlib.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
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

// The same file made a piece at a time, for work spread over frames or done
// on another thread (one thread at a time): frames are added as they are
// made, each compressed a few rows per Step, and the cover (when the file
// has one) given last. Whatever the pieces, the file is byte for byte the one
// Encode makes of the same frames. Holds the frame before the last added
// (for its changed rectangle) and the frames not yet compressed.
class Encoder {
public:
    Encoder(int width, int height, bool withCover);
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Queues a frame; false (logged, the encoder failed) when of another size.
    bool Add(Frame frame);
    // Queues the cover and closes the file (no frame after it); without a
    // cover, null. False (logged) when of another size or not expected.
    bool Finish(const Image* cover);
    // Compresses up to `rows` rows of what is queued; true while work is left.
    bool Step(int rows);
    // Rows queued and not yet compressed.
    long RowsLeft() const { return m_RowsLeft; }
    size_t FramesAdded() const { return m_Added; }
    bool Failed() const { return m_Failed; }
    // Finished, every row compressed, not failed.
    bool Done() const { return m_Finished && !m_Failed && !m_Taken && m_Work.empty(); }
    // The file once Done (none before, or after a failure); taken once.
    std::optional<std::vector<uint8_t>> Take();

private:
    struct Piece;
    void Fail(const char* why);

    int m_W, m_H;
    bool m_WithCover;
    bool m_Finished = false, m_Failed = false, m_Taken = false;
    size_t m_Added = 0;
    uint32_t m_Sequence = 0;
    long m_RowsLeft = 0;
    std::shared_ptr<const Image> m_Last;  // the frame added last, for the next one's rectangle
    std::deque<std::unique_ptr<Piece>> m_Work;
    std::vector<uint8_t> m_Frames;  // fcTL/fdAT (and a first IDAT) chunks so far
    std::vector<uint8_t> m_Cover;   // the cover's IDAT chunk
};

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
