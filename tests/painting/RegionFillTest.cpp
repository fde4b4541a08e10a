// Colouring the shipped pages with the shipped brushes: a flood fill covers its
// area up to the lines, under their soft anti-aliased edge, so no pale seam is
// left between the colour and the outline; and neither a fill nor a stroke
// that runs from one area across a line paints anything outside that area.
//
// "An area" is judged from the outline alone: its uninked pixels (4-connected
// from the tap) and the partly inked pixels reachable from them in at most
// four steps through partly inked pixels (the soft edge of its lines). The
// region pictures are not consulted, so a region picture that leaks or falls
// short is caught.
#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "tests/painting/BrushFixture.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

constexpr int kEdgeReach = 4;

struct ShippedPage {
    std::string path;  // packaged page path P
    bool hasStart;
};

std::vector<ShippedPage> ShippedPages() {
    std::ifstream in(fs::path(KIVVO_SOURCE_ASSETS_DIR) / "pages" / "pages.json");
    auto doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<ShippedPage> out;
    if (doc.is_discarded()) return out;
    for (const auto& p : doc["m_ColoringPages"]) {
        const auto& so = p["pageScriptableObject"];
        out.push_back({so.value("streamingAssetPath", ""), so.value("type", "") == "FullPageConfigSO"});
    }
    return out;
}

// One closed area of an outline: a pixel to tap, its uninked pixels and the
// soft edge around them, as a mask over the page.
struct Area {
    int tapX = 0, tapY = 0;
    PixelRect box;              // bounding box of the mask
    std::vector<uint8_t> mask;  // page-sized: 1 uninked pixel of the area, 2 its soft edge
    std::vector<int> rim;       // soft pixels next to an uninked one (indices)
};

class Outline {
public:
    explicit Outline(const Image& outline) : m_Outline(outline), m_W(outline.width()), m_H(outline.height()) {}

    uint8_t Ink(int i) const { return m_Outline.Data()[i].a; }
    bool Paper(int i) const { return Ink(i) == 0; }
    bool Soft(int i) const { return Ink(i) > 0 && Ink(i) < 255; }

    // The area holding uninked pixel (x, y).
    Area AreaAt(int x, int y) const {
        Area a;
        a.tapX = x, a.tapY = y;
        a.mask.assign(size_t(m_W) * m_H, 0);
        int x0 = x, y0 = y, x1 = x, y1 = y;
        std::vector<int> stack{y * m_W + x};
        std::deque<std::pair<int, int>> edge;  // soft pixel, steps taken
        a.mask[stack[0]] = 1;
        auto grow = [&](int i) {
            x0 = std::min(x0, i % m_W), x1 = std::max(x1, i % m_W);
            y0 = std::min(y0, i / m_W), y1 = std::max(y1, i / m_W);
        };
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            grow(i);
            ForNeighbours(i, [&](int n) {
                if (a.mask[n]) return;
                if (Paper(n)) {
                    a.mask[n] = 1;
                    stack.push_back(n);
                } else if (Soft(n)) {
                    a.mask[n] = 2;
                    a.rim.push_back(n);
                    edge.push_back({n, 1});
                }
            });
        }
        while (!edge.empty()) {
            const int i = edge.front().first, steps = edge.front().second;
            edge.pop_front();
            grow(i);
            if (steps == kEdgeReach) continue;
            ForNeighbours(i, [&](int n) {
                if (a.mask[n] || !Soft(n)) return;
                a.mask[n] = 2;
                edge.push_back({n, steps + 1});
            });
        }
        a.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        return a;
    }

    // Every closed area, found in scan order.
    std::vector<Area> AllAreas() const {
        std::vector<Area> out;
        std::vector<uint8_t> taken(size_t(m_W) * m_H, 0);
        for (int i = 0; i < m_W * m_H; ++i) {
            if (!Paper(i) || taken[i]) continue;
            out.push_back(AreaAt(i % m_W, i / m_W));
            const Area& a = out.back();
            for (int y = a.box.y; y < a.box.y + a.box.h; ++y)
                for (int x = a.box.x; x < a.box.x + a.box.w; ++x)
                    if (a.mask[y * m_W + x] == 1) taken[y * m_W + x] = 1;
        }
        return out;
    }

private:
    template <typename F>
    void ForNeighbours(int i, F&& f) const {
        const int x = i % m_W, y = i / m_W;
        if (x > 0) f(i - 1);
        if (x + 1 < m_W) f(i + 1);
        if (y > 0) f(i - m_W);
        if (y + 1 < m_H) f(i + m_W);
    }

    const Image& m_Outline;
    int m_W, m_H;
};

// Pixels outside `box` that differ between the two pictures (rows compared whole).
int ChangedOutside(const Image& a, const Image& b, const PixelRect& box) {
    int n = 0;
    const size_t row = size_t(a.width()) * sizeof(Rgba8);
    for (int y = 0; y < a.height(); ++y) {
        const bool inside = y >= box.y && y < box.y + box.h;
        if (std::memcmp(a.Row(y), b.Row(y), row) == 0) continue;
        for (int x = 0; x < a.width(); ++x)
            if (!(inside && x >= box.x && x < box.x + box.w) && !(a.At(x, y) == b.At(x, y))) ++n;
    }
    return n;
}

class RegionFillTest : public test::BrushFixture {
protected:
    void OpenShipped(const ShippedPage& page) {
        Paths::InitAssetsFolder(KIVVO_SOURCE_ASSETS_DIR);
        if (page.hasStart)
            Open(std::make_shared<FullPageConfig>(FullPageConfigPathInfo(PagePath(page.path, 0))), {1, 1, 1, 1});
        else
            Open(std::make_shared<PageConfig>(PageConfigPathInfo(PagePath(page.path, 0))), {1, 1, 1, 1});
        ASSERT_TRUE(canvas->OutlineTexture && canvas->RegionTexture) << page.path;
    }
};

// Sanitizer builds are many times slower: there a fill of every third area of
// every page stands for all of them (each page and each kind of area is still
// covered); plain builds fill every area.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kAreaStep = 3;
#else
constexpr int kAreaStep = 1;
#endif

TEST_F(RegionFillTest, FloodFillCoversEachAreaUpToItsLinesAndNothingElse) {
    const auto pages = ShippedPages();
    ASSERT_GE(pages.size(), 12u);
    auto fill = Shipped("FloodFill");
    ASSERT_TRUE(fill);
    int areasFilled = 0;
    for (const ShippedPage& page : pages) {
        SCOPED_TRACE(page.path);
        OpenShipped(page);
        if (HasFatalFailure()) return;
        line->Brush = fill;
        const Outline outline(*canvas->OutlineTexture);
        const std::vector<Area> areas = outline.AllAreas();
        Image expected = Picture();
        const int W = expected.width();
        int fringe = 0, short_ = 0, leaked = 0;
        for (size_t k = 0; k < areas.size(); k += kAreaStep) {
            const Area& a = areas[k];
            const Rgba8 colour{uint8_t(30 + (k * 53) % 180), uint8_t(20 + (k * 97) % 150), uint8_t(200 - (k * 31) % 90), 255};
            line->Color.SetColor({colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1});
            input->MakeSingleDot(line, 0, Px(float(a.tapX), float(a.tapY)), false);
            const Image& now = Picture();
            leaked += ChangedOutside(expected, now, a.box);
            for (int y = a.box.y; y < a.box.y + a.box.h; ++y)
                for (int x = a.box.x; x < a.box.x + a.box.w; ++x) {
                    const int i = y * W + x;
                    const bool changed = !(now.At(x, y) == expected.At(x, y));
                    if (a.mask[i] == 1 && !(now.At(x, y) == colour)) ++short_;
                    if (a.mask[i] == 0 && changed) ++leaked;
                    expected.At(x, y) = now.At(x, y);
                }
            // The seam: soft pixels along the area left as they were.
            for (int i : a.rim)
                if (!(now.Data()[i] == colour)) ++fringe;
            ++areasFilled;
        }
        EXPECT_EQ(fringe, 0) << "pixels between a filled area and its outline left in the background colour";
        EXPECT_EQ(short_, 0) << "uninked pixels of a filled area left unfilled";
        EXPECT_EQ(leaked, 0) << "pixels outside the filled area changed";
        World::Reset();
    }
    EXPECT_GT(areasFilled, 150);
}

// A straight horizontal crossing from area A over a line into another area:
// row y, A's uninked pixels [x0, x1), the line, then the other area's from x2.
struct Crossing {
    int y = -1, x0 = 0, x1 = 0, x2 = 0;
};

// The region picture only picks a line between two different areas.
Crossing FindCrossing(const Image& outline, const Image& regions, int run) {
    const int W = outline.width(), H = outline.height();
    const Outline o(outline);
    for (int dy = 0; dy < H / 2; ++dy)
        for (int y : {H / 2 + dy, H / 2 - dy - 1}) {
            int paperRun = 0;
            for (int x = 0; x < W; ++x) {
                const int i = y * W + x;
                if (o.Paper(i)) {
                    ++paperRun;
                    continue;
                }
                if (paperRun >= run) {
                    int e = x;
                    while (e < W && !o.Paper(y * W + e)) ++e;
                    int after = e;
                    while (after < W && o.Paper(y * W + after)) ++after;
                    if (e - x <= 24 && after - e >= run && !(regions.At(x - 1, y) == regions.At(e, y)))
                        return {y, x - run, x, e};
                }
                paperRun = 0;
            }
        }
    return {};
}

TEST_F(RegionFillTest, StrokesAcrossALineStayInTheAreaTheyStartIn) {
    const std::vector<std::string> brushes = {"Standard", "Crayon", "Glitter", "Rainbow", "Stamp", "Eraser", "Neon"};
    const auto pages = ShippedPages();
    ASSERT_GE(pages.size(), 12u);
    for (const ShippedPage& page : pages) {
        SCOPED_TRACE(page.path);
        OpenShipped(page);
        if (HasFatalFailure()) return;
        const Crossing c = FindCrossing(*canvas->OutlineTexture, *canvas->RegionTexture, 40);
        ASSERT_GE(c.y, 0) << "no line to cross";
        const Outline outline(*canvas->OutlineTexture);
        const Area area = outline.AreaAt(c.x0, c.y);
        ASSERT_NE(outline.AreaAt(c.x2, c.y).mask[size_t(c.y) * canvas->Width() + c.x0], 1) << "the crossing stays in one area";
        const RasterTexture rainbow =
            BrushLibrary::LoadTexture(fs::path(KIVVO_SOURCE_ASSETS_DIR) / (page.path + ".rainbow.png"));
        for (const std::string& name : brushes) {
            SCOPED_TRACE(name);
            line->Brush = Shipped(name);
            ASSERT_TRUE(line->Brush);
            line->Texture = name == "Rainbow" ? rainbow : nullptr;
            line->Color.SetColor({0.1f, 0.3f, 0.9f, 1});
            // A coloured page, so the eraser's white shows too.
            Picture().Fill({250, 150, 40, 255});
            const Image before = Picture();
            input->BeginLine(line, 0, Px(float(c.x0 + 5), float(c.y)), false);
            for (int x = c.x0 + 11; x < c.x2 + 40; x += 6) input->ContinueLine(0, Px(float(x), float(c.y) + (x % 12) * 0.5f), false);
            input->EndLine(0, Px(float(c.x2 + 40), float(c.y)));
            int inside = 0, outside = 0;
            const int W = canvas->Width();
            for (int y = 0; y < canvas->Height(); ++y) {
                if (std::memcmp(before.Row(y), Picture().Row(y), size_t(W) * sizeof(Rgba8)) == 0) continue;
                for (int x = 0; x < W; ++x)
                    if (!(before.At(x, y) == Picture().At(x, y))) ++(area.mask[size_t(y) * W + x] ? inside : outside);
            }
            EXPECT_EQ(outside, 0) << "pixels changed outside the area the stroke started in";
            EXPECT_GT(inside, 200) << "the stroke paints its own area";
        }
        World::Reset();
    }
}

}  // namespace
}  // namespace kivvo
