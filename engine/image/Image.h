// CPU pictures: RGBA8 with straight (not premultiplied) alpha, rows stored
// bottom-up, so pixel (x, y) is page pixel (x, y) from the lower-left corner
// and page UV maps to it directly. The canvas's render targets are Images.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kivvo {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

// Integer rectangle of pixels: [x, x + w) × [y, y + h).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool IsEmpty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
    // Smallest rectangle holding both (an empty one adds nothing).
    PixelRect Union(const PixelRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    PixelRect Intersect(const PixelRect& o) const {
        int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {}) { Resize(width, height, fill); }

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0; }
    size_t ByteSize() const { return m_Pixels.size() * sizeof(Rgba8); }

    // Sizes are clamped to >= 0; contents are reset to `fill`.
    void Resize(int width, int height, Rgba8 fill = {}) {
        m_Width = std::max(0, width);
        m_Height = std::max(0, height);
        m_Pixels.assign(static_cast<size_t>(m_Width) * m_Height, fill);
        m_Dirty = {0, 0, m_Width, m_Height};
    }
    void Fill(Rgba8 c) {
        std::fill(m_Pixels.begin(), m_Pixels.end(), c);
        MarkDirty({0, 0, m_Width, m_Height});
    }

    Rgba8* Row(int y) { return m_Pixels.data() + static_cast<size_t>(y) * m_Width; }
    const Rgba8* Row(int y) const { return m_Pixels.data() + static_cast<size_t>(y) * m_Width; }
    Rgba8& At(int x, int y) { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }
    const Rgba8& At(int x, int y) const { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }
    Rgba8* Data() { return m_Pixels.data(); }
    const Rgba8* Data() const { return m_Pixels.data(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    // Copies all pixels of `other` (same size required; false otherwise).
    bool CopyFrom(const Image& other) {
        if (other.m_Width != m_Width || other.m_Height != m_Height) return false;
        std::memcpy(m_Pixels.data(), other.m_Pixels.data(), ByteSize());
        MarkDirty({0, 0, m_Width, m_Height});
        return true;
    }

    // Region changed since the display last took it (see TakeDirty).
    void MarkDirty(const PixelRect& r) { m_Dirty = m_Dirty.Union(r.Intersect({0, 0, m_Width, m_Height})); }
    const PixelRect& Dirty() const { return m_Dirty; }
    PixelRect TakeDirty() {
        PixelRect r = m_Dirty;
        m_Dirty = {};
        return r;
    }

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<Rgba8> m_Pixels;
    PixelRect m_Dirty;
};

}  // namespace kivvo
