// The shipped colouring pages: the page list names existing, safe files of the
// right sizes, and every region picture matches its outline: each closed area
// of the outline is one area of one colour of its own, every fully inked pixel
// is a line pixel, and an area reaches under the soft edge of its lines only.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/image/Png.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = KIVVO_SOURCE_ASSETS_DIR;
constexpr Rgba8 kLine{0, 0, 0, 255};
constexpr int kMinArea = 80;  // pixels: smaller areas cannot be hit by a finger

struct PageEntry {
    int id;
    std::string path;  // packaged page path P
    bool hasStart;
    std::string rainbow;
};

std::vector<PageEntry> ReadPages() {
    std::ifstream in(kAssets / "pages" / "pages.json");
    auto doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<PageEntry> out;
    if (doc.is_discarded()) {
        ADD_FAILURE() << "assets/pages/pages.json is missing or not JSON";
        return out;
    }
    for (const auto& p : doc["m_ColoringPages"]) {
        const auto& so = p["pageScriptableObject"];
        out.push_back({p.value("ID", 0), so.value("streamingAssetPath", ""),
                       so.value("type", "") == "FullPageConfigSO", p.value("RainbowImage", "")});
    }
    return out;
}

// Icon size of a page: the page scaled to 400 pixels wide, height rounded up.
std::pair<int, int> IconSize(int w, int h) {
    double r = static_cast<double>(w) / h;
    return {400, static_cast<int>(std::ceil(400 / r))};
}

TEST(PagesTest, ListNamesEveryFileOfEveryPage) {
    auto pages = ReadPages();
    ASSERT_GE(pages.size(), 12u);
    std::set<int> ids;
    for (const auto& p : pages) {
        SCOPED_TRACE(p.path);
        EXPECT_GT(p.id, 0) << "the colouring scene finds rainbow images only for IDs above 0";
        EXPECT_TRUE(ids.insert(p.id).second) << "ID " << p.id << " used twice";
        ASSERT_TRUE(Paths::IsSafeRelative(p.path) && Paths::IsSafeRelative(p.rainbow));

        auto outline = Png::DecodeFile(kAssets / (p.path + ".outline.png"));
        auto regions = Png::DecodeFile(kAssets / (p.path + ".regions.png"));
        auto icon = Png::DecodeFile(kAssets / (p.path + ".icon.png"));
        auto rainbow = Png::DecodeFile(kAssets / p.rainbow);
        ASSERT_TRUE(outline && regions && icon && rainbow);
        EXPECT_EQ(regions->width(), 1322);
        EXPECT_EQ(regions->height(), 930);
        EXPECT_EQ(outline->width(), regions->width());
        EXPECT_EQ(outline->height(), regions->height());
        auto [iw, ih] = IconSize(regions->width(), regions->height());
        EXPECT_EQ(icon->width(), iw);
        EXPECT_EQ(icon->height(), ih);

        bool startExists = fs::exists(kAssets / (p.path + ".start.png"));
        EXPECT_EQ(startExists, p.hasStart) << "a start picture exactly for the pages listed with one";
        if (startExists) {
            auto start = Png::DecodeFile(kAssets / (p.path + ".start.png"));
            ASSERT_TRUE(start);
            EXPECT_EQ(start->width(), regions->width());
            EXPECT_EQ(start->height(), regions->height());
            EXPECT_EQ(start->At(0, 0).a, 255) << "a cleared page shows an opaque start picture";
        }
    }
}

struct Mismatch {
    int x = -1, y = -1;
    std::string why;
};

// Checks one region picture against its outline; answers the first fault found
// (x = -1 when there is none) and the number of areas. Fully inked pixels are
// line pixels and uninked ones area pixels; a partly inked pixel (the soft
// edge of a line) may be either.
std::pair<Mismatch, int> CheckRegions(const Image& outline, const Image& regions, int minArea = kMinArea) {
    const int w = regions.width(), h = regions.height();
    auto isLine = [&](int x, int y) { return regions.At(x, y) == kLine; };
    auto isPaper = [&](int x, int y) { return outline.At(x, y).a == 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (regions.At(x, y).a != 255) return {{x, y, "region pixel is not opaque"}, 0};
            const uint8_t ink = outline.At(x, y).a;
            if (ink == 255 && !isLine(x, y)) return {{x, y, "fully inked pixel is not a line pixel"}, 0};
            if (ink == 0 && isLine(x, y)) return {{x, y, "line pixel carries no ink"}, 0};
        }

    // 4-connected flood from (x, y) over pixels `inside` accepts, marking `seen`;
    // answers the number of uninked pixels reached.
    std::vector<std::pair<int, int>> stack;
    auto flood = [&](std::vector<uint8_t>& seen, int x, int y, auto&& inside) {
        int paper = 0;
        stack.assign(1, {x, y});
        seen[static_cast<size_t>(y) * w + x] = 1;
        while (!stack.empty()) {
            auto [px, py] = stack.back();
            stack.pop_back();
            paper += isPaper(px, py);
            const int nx[4] = {px - 1, px + 1, px, px};
            const int ny[4] = {py, py, py - 1, py + 1};
            for (int k = 0; k < 4; ++k) {
                if (!regions.Contains(nx[k], ny[k]) || !inside(px, py, nx[k], ny[k])) continue;
                auto& s = seen[static_cast<size_t>(ny[k]) * w + nx[k]];
                if (!s) {
                    s = 1;
                    stack.push_back({nx[k], ny[k]});
                }
            }
        }
        return paper;
    };

    std::vector<uint8_t> seenPaper(static_cast<size_t>(w) * h, 0), seenAll(seenPaper.size(), 0);
    std::set<std::tuple<int, int, int>> colours;
    int areas = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Areas are found from their uninked pixels; the soft edge they took comes with them.
            if (!isPaper(x, y) || seenPaper[static_cast<size_t>(y) * w + x]) continue;
            const Rgba8 c = regions.At(x, y);
            if (!colours.insert({c.r, c.g, c.b}).second) return {{x, y, "two areas share one colour"}, areas};
            ++areas;
            Mismatch touch;
            const int paper = flood(seenPaper, x, y, [&](int, int, int qx, int qy) {
                if (!isPaper(qx, qy)) return false;
                if (!(regions.At(qx, qy) == c)) {
                    if (touch.x < 0) touch = {qx, qy, "two areas touch without a line between them"};
                    return false;
                }
                return true;
            });
            if (touch.x >= 0) return {touch, areas};
            if (paper < minArea) return {{x, y, "an area is too small to paint"}, areas};
            const int reached = flood(seenAll, x, y, [&](int, int, int qx, int qy) { return regions.At(qx, qy) == c; });
            if (reached != paper) return {{x, y, "two closed areas join under a line"}, areas};
        }
    // Every area-coloured pixel hangs on to the uninked pixels of its area.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!isLine(x, y) && !seenAll[static_cast<size_t>(y) * w + x])
                return {{x, y, "a soft edge pixel is cut off from its area"}, areas};
    return {{}, areas};
}

TEST(PagesTest, EveryRegionPictureMatchesItsOutline) {
    for (const auto& p : ReadPages()) {
        SCOPED_TRACE(p.path);
        auto outline = Png::DecodeFile(kAssets / (p.path + ".outline.png"));
        auto regions = Png::DecodeFile(kAssets / (p.path + ".regions.png"));
        ASSERT_TRUE(outline && regions);
        ASSERT_EQ(outline->width(), regions->width());
        ASSERT_EQ(outline->height(), regions->height());
        auto [fault, areas] = CheckRegions(*outline, *regions);
        EXPECT_EQ(fault.x, -1) << fault.why << " at (" << fault.x << ", " << fault.y << ")";
        EXPECT_GE(areas, 10) << "a page a child wants to colour has more than a few areas";
    }
}

// The check itself must see the faults it is there for.
TEST(PagesTest, RegionCheckFindsBrokenPictures) {
    // Two areas split by a vertical ink line at x = 4 on an 9 x 5 page.
    Image outline(9, 5), regions(9, 5, {200, 10, 10, 255});
    for (int y = 0; y < 5; ++y) {
        outline.At(4, y) = {43, 35, 64, 255};
        regions.At(4, y) = kLine;
        for (int x = 5; x < 9; ++x) regions.At(x, y) = {10, 200, 10, 255};
    }
    auto check = [&](const Image& o, const Image& r) {
        auto [fault, areas] = CheckRegions(o, r, 1);
        return fault.why.empty() ? "ok, " + std::to_string(areas) + " areas" : fault.why;
    };
    EXPECT_EQ(check(outline, regions), "ok, 2 areas");
    EXPECT_EQ(CheckRegions(outline, regions).first.why, "an area is too small to paint");

    Image sameColour = regions;
    for (int y = 0; y < 5; ++y)
        for (int x = 5; x < 9; ++x) sameColour.At(x, y) = {200, 10, 10, 255};
    EXPECT_EQ(check(outline, sameColour), "two areas share one colour");

    // A soft edge may be line or the area next to it, not the area beyond the line.
    Image softEdge = outline;
    softEdge.At(3, 2) = {43, 35, 64, 20};
    EXPECT_EQ(check(softEdge, regions), "ok, 2 areas");
    Image underEdge = regions;
    underEdge.At(3, 2) = kLine;
    EXPECT_EQ(check(softEdge, underEdge), "ok, 2 areas");
    Image cutOff = regions;
    cutOff.At(3, 2) = {10, 200, 10, 255};
    EXPECT_EQ(check(softEdge, cutOff), "a soft edge pixel is cut off from its area");
    Image coreTaken = regions;
    coreTaken.At(4, 2) = {200, 10, 10, 255};
    EXPECT_EQ(check(outline, coreTaken), "fully inked pixel is not a line pixel");
    Image paperAsLine = regions;
    paperAsLine.At(1, 1) = kLine;
    EXPECT_EQ(check(outline, paperAsLine), "line pixel carries no ink");

    // Two areas of one colour joined through a soft line.
    Image softLine = outline, joined = regions;
    for (int y = 0; y < 5; ++y) {
        softLine.At(4, y) = {43, 35, 64, 100};
        for (int x = 4; x < 9; ++x) joined.At(x, y) = {200, 10, 10, 255};
    }
    EXPECT_EQ(check(softLine, joined), "two closed areas join under a line");

    Image noWall = regions;
    Image noWallOutline = outline;
    noWall.At(4, 2) = {200, 10, 10, 255};
    noWallOutline.At(4, 2) = {};
    EXPECT_EQ(check(noWallOutline, noWall), "two areas touch without a line between them");
}

}  // namespace
}  // namespace kivvo
