// The bloom's five passes on the CPU, and the pictures they work on.
//
// A level is a picture of light at half, quarter, ... of the source's size,
// kept as three 16-bit planes (red, green, blue) in 16ths of a byte: a
// thresholded level holds at most 4080 a channel, and the up passes add the
// levels together (up to 16 of them fit). A level texture may hold only part
// of its grid (the pixels a dirty-rectangle update needs); every pass works in
// whole-grid coordinates, clamps at the grid's edges like a clamped texture
// and must only read pixels its input holds.
//
// The row loops are those of engine/simd (one per instruction set); the edge
// clamps are done by padding the rows they read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/Image.h"
#include "engine/simd/RowWorkers.h"

namespace kivvo {

// One level of light: the grid is `width` × `height`; `rect` is the part held.
struct BloomTexture {
    int width = 0, height = 0;
    PixelRect rect;
    std::vector<uint16_t> texels;  // three planes of rect.w × rect.h

    // Row y of the grid (y inside rect) of plane c, pointing at grid column rect.x.
    uint16_t* Row(int c, int y) { return texels.data() + (size_t(c) * rect.h + size_t(y - rect.y)) * size_t(rect.w); }
    const uint16_t* Row(int c, int y) const {
        return texels.data() + (size_t(c) * rect.h + size_t(y - rect.y)) * size_t(rect.w);
    }
    // Light at grid pixel (x, y) of plane c, in 16ths of a byte; (x, y) must be inside rect.
    uint16_t At(int x, int y, int c) const { return Row(c, y)[x - rect.x]; }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

// The material of the bloom shader: its values are set by name, as on a GPU
// material. Keys: "_Filter" (vector), "_Intensity" (float, linear space),
// "_SourceTex" (the picture the light is added to; read only while the frame
// is drawn). Setting a key the shader
// does not declare is ignored.
class BloomMaterial {
public:
    // Made and owned by its effect; never saved with a scene.
    bool hidden = true;
    bool dontSave = true;

    bool HasProperty(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 v);
    Vector4 GetVector(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetTexture(std::string_view name, const Image* texture);
    const Image* GetTexture(std::string_view name) const;

private:
    Vector4 m_Filter{};
    float m_Intensity = 0;
    const Image* m_SourceTex = nullptr;
};

// The shader: five passes, chosen by number.
class BloomShader {
public:
    enum Pass { BoxDownPrefilter = 0, BoxDown = 1, BoxUp = 2, ApplyBloom = 3, DebugBloom = 4, PassCount = 5 };

    // The one shader the game ships.
    static const BloomShader& Standard();
    const std::string& name() const { return m_Name; }

    // Each pass may split its rows over `workers` (null: the calling thread
    // alone); the result does not depend on how the rows were split.

    // BoxDownPrefilter: a 4 × 4 box of `source` (premultiplied by its alpha)
    // per level pixel, then the soft threshold of "_Filter". Fills dst.rect.
    void Prefilter(const BloomMaterial& m, const Image& source, BloomTexture& dst,
                   simd::RowWorkers* workers = nullptr) const;
    // BoxDown: a 4 × 4 box of the finer level per pixel. Fills dst.rect.
    void Down(const BloomTexture& src, BloomTexture& dst, simd::RowWorkers* workers = nullptr) const;
    // BoxUp: adds the coarser level, up-sampled by a 4-tap box at half-texel
    // offsets, to dst over `rect` (inside dst.rect).
    void Up(const BloomTexture& src, BloomTexture& dst, const PixelRect& rect,
            simd::RowWorkers* workers = nullptr) const;
    // ApplyBloom: dst = "_SourceTex" + "_Intensity" × up-sampled light, over
    // `rect` of dst (the same size as the source picture). The light adds to
    // the colour, so it brightens towards white like light on a dark board.
    void Apply(const BloomMaterial& m, const BloomTexture& src, Image& dst, const PixelRect& rect,
               simd::RowWorkers* workers = nullptr) const;
    // DebugBloom: dst = "_Intensity" × up-sampled light alone, opaque.
    void Debug(const BloomMaterial& m, const BloomTexture& src, Image& dst, const PixelRect& rect,
               simd::RowWorkers* workers = nullptr) const;

private:
    std::string m_Name = "Hidden/Bloom";
};

// Which pixels of the next level a change touches, and which pixels of the
// previous level a computation reads, per axis ([a0, a1) half-open ranges).
namespace BloomReach {
// Changed range of a source of size n → changed range of its down-sampled level.
void DownForward(int& a0, int& a1, int n);
// Needed range of a down-sampled level → range of its source (size n) it reads.
void DownBack(int& a0, int& a1, int n);
// Changed range of a coarse level → changed range of the finer level (size n).
void UpForward(int& a0, int& a1, int n);
// Needed range of a finer level → range of the coarse level (size n) it reads.
void UpBack(int& a0, int& a1, int n);
}  // namespace BloomReach

}  // namespace kivvo
