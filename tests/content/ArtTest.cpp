// The static art's data files: the sprite index matches the pictures on disk,
// and the gallery's frame looks name existing pictures with sensible tilts.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/image/Png.h"
#include "engine/storage/Paths.h"

namespace kivvo {
namespace {

namespace fs = std::filesystem;

// Compares the numbers in two JSON files with the pictures they name. Both tests read their file
// through ReadJson, check each path before joining it to kAssets, then decode the picture and
// measure it. An ASSERT ends the test at the first broken entry, and the trace names that entry.
const fs::path kAssets = KIVVO_SOURCE_ASSETS_DIR;

// A file that cannot be opened also ends up discarded, because an empty stream is not valid JSON.
// The failure recorded here does not stop the caller, so each test checks is_discarded itself.
nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) ADD_FAILURE() << path << " is missing or not JSON";
    return doc;
}

TEST(ArtTest, SpriteIndexMatchesThePicturesOnDisk) {
    auto doc = ReadJson(kAssets / "ui" / "sprites.json");
    ASSERT_FALSE(doc.is_discarded());
    ASSERT_GT(doc["sprites"].size(), 50u);
    for (const auto& s : doc["sprites"]) {
        std::string rel = s.value("path", "");
        SCOPED_TRACE(rel);
        ASSERT_TRUE(Paths::IsSafeRelative(rel));
        auto image = Png::DecodeFile(kAssets / rel);
        ASSERT_TRUE(image) << "does not decode";
        EXPECT_EQ(image->width(), s.value("width", 0));
        EXPECT_EQ(image->height(), s.value("height", 0));
        if (s.contains("border")) {
            int border = s["border"];
            EXPECT_LT(2 * border, std::min(image->width(), image->height()) + 1)
                << "a nine-slice border must leave a middle to stretch";
        }
    }
}

TEST(ArtTest, FrameLooksNameTheirPicturesAndTilts) {
    auto doc = ReadJson(kAssets / "home" / "frames.json");
    ASSERT_FALSE(doc.is_discarded());
    const auto& looks = doc["m_FrameDatas"];
    ASSERT_GE(looks.size(), 6u);
    std::set<double> tilts;
    for (const auto& look : looks) {
        std::string sprite = look.value("FrameSprite", "");
        SCOPED_TRACE(sprite);
        ASSERT_TRUE(Paths::IsSafeRelative(sprite));
        auto image = Png::DecodeFile(kAssets / sprite);
        ASSERT_TRUE(image);
        // A look without a tilt reads as 1000 and so fails the range check.
        double tilt = look.value("RotationZ", 1000.0);
        EXPECT_LE(std::abs(tilt), 10.0);
        tilts.insert(tilt);
        const auto& win = look["Window"];
        // The window's y runs against the image's rows, so the sample below mirrors it: with
        // height 100, y 20 and h 40 the middle is row 100 - 1 - 40 = 59.
        int x = win.value("x", -1), y = win.value("y", -1), w = win.value("w", 0), h = win.value("h", 0);
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= image->width() && y + h <= image->height());
        // The picture's window is paper: the middle of it is opaque white.
        Rgba8 mid = image->At(x + w / 2, image->height() - 1 - (y + h / 2));
        EXPECT_EQ(mid, (Rgba8{255, 255, 255, 255}));
    }
    // The set keeps distinct tilts only, so six looks may share one tilt between two of them.
    EXPECT_GE(tilts.size(), 5u) << "the looks differ in tilt";
}

}  // namespace
}  // namespace kivvo
