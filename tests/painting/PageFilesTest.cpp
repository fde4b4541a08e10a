// Page files: the raw picture format, PNG pictures, save/load round trips,
// bad files and unsafe paths.
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "painting/page/PageConfig.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty result, the same as an empty file, so callers that
// care about the difference check exists as well.
Bytes ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the missing folders and replaces any old content. The stream is a temporary that closes
// at the end of its statement, so the bytes are on disk when the function returns.
void WriteBytes(const std::filesystem::path& p, const Bytes& b) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// A picture where every pixel differs and alpha varies, so a swapped channel,
// a flipped row order or a lost alpha shows.
Image Gradient(int w, int h) {
    // The channels wrap at 256, but 7 and 5 are odd, so no two pixels are equal up to 256 x 256.
    // Alpha stays between 56 and 255.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.At(x, y) = {uint8_t(x * 7), uint8_t(y * 5), uint8_t(x + y), uint8_t(255 - (x * 3 + y) % 200)};
    return img;
}

// The picture is copied into shared ownership because the save is queued: the caller's image may
// be gone by the time the file is written.
SavePicture Shared(const Image& img) { return SavePicture(std::make_shared<const Image>(img)); }

// A PNG that is valid up to its header and claims `w` × `h` pixels.
Bytes PngHeaderOnly(uint32_t w, uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG stores its numbers with the highest byte first: 10 becomes 00 00 00 0A.
    auto be32 = [&](Bytes& b, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    };
    // The chunk type is kept together with the data because the checksum covers both.
    Bytes chunk = {'I', 'H', 'D', 'R'};
    be32(chunk, w);
    be32(chunk, h);
    // Eight bits per channel, RGBA, and the standard compression, filter and interlace settings,
    // so nothing but the size or the missing data can be refused.
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    // The length counts the data only, 4 + 4 + 5 bytes, and leaves out the four letters of the
    // type.
    be32(out, 13);
    out.insert(out.end(), chunk.begin(), chunk.end());
    be32(out, uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
    return out;
}

Bytes Padded(Bytes b, size_t size) {
    // Filler after the header makes the file longer without making it decodable.
    b.resize(size, 0x55);
    return b;
}

class PageFilesTest : public test::EngineTest {};

TEST_F(PageFilesTest, RawFileOfAFullPageIsArgbBottomRowFirst) {
    BlankPageConfig page(PagePath("BlankPages/page1", 0), 1322, 930);
    Image img(1322, 930, {10, 20, 30, 255});
    img.At(0, 0) = {0x11, 0x22, 0x33, 0x44};        // lower-left
    img.At(1321, 929) = {0x55, 0x66, 0x77, 0x88};   // upper-right
    img.At(1, 0) = {0x99, 0xAA, 0xBB, 0xCC};        // second pixel of the bottom row
    page.SaveUserChanges(Shared(img));
    // Saves only join the writer's queue. Draining it waits for the files, so every read of a
    // saved file has to come after this call.
    FileWriter::Shared().Drain();

    // The file holds raw pixels in spite of its .png ending. The 0 in the path is the page's
    // version.
    Bytes raw = ReadBytes(DataDir() / "BlankPages/page1/0/user.png");
    // 1322 * 930 pixels at 4 bytes each, with no header and no row padding.
    ASSERT_EQ(raw.size(), 4917840u);
    // Alpha moves to the front: the pixel 11 22 33 44 in RGBA is stored as 44 11 22 33. The first
    // bytes in the file are the lower-left pixel and the last ones the upper-right.
    EXPECT_EQ((Bytes{raw[0], raw[1], raw[2], raw[3]}), (Bytes{0x44, 0x11, 0x22, 0x33}));
    EXPECT_EQ((Bytes{raw[4], raw[5], raw[6], raw[7]}), (Bytes{0xCC, 0x99, 0xAA, 0xBB}));
    EXPECT_EQ((Bytes(raw.end() - 4, raw.end())), (Bytes{0x88, 0x55, 0x66, 0x77}));
}

TEST_F(PageFilesTest, SaveLoadSaveGivesTheSameBytes) {
    BlankPageConfig page(PagePath("BlankPages/round", 2), 64, 48);
    page.SaveUserChanges(Shared(Gradient(64, 48)));
    page.SaveUserIcon(Shared(Gradient(64, 48)));
    FileWriter::Shared().Drain();
    // Both files are kept in memory here because the second save overwrites them.
    const Bytes raw1 = ReadBytes(page.UserChangesPath().FullPath());
    const Bytes png1 = ReadBytes(page.UserIconPath().FullPath());

    auto picture = page.LoadUserChanges();
    auto icon = page.LoadUserIcon();
    ASSERT_TRUE(picture && icon);
    // Equal bytes alone would also come out if the first save had already lost something, such as
    // alpha. Comparing a pixel with the source closes that gap.
    EXPECT_EQ(picture->At(5, 7), Gradient(64, 48).At(5, 7));
    page.SaveUserChanges(Shared(*picture));
    page.SaveUserIcon(Shared(*icon));
    FileWriter::Shared().Drain();

    EXPECT_EQ(ReadBytes(page.UserChangesPath().FullPath()), raw1);
    EXPECT_EQ(ReadBytes(page.UserIconPath().FullPath()), png1);
}

TEST_F(PageFilesTest, PngRowsAreBottomUpAndAllPixelsSurvive) {
    const Image img = Gradient(37, 21);  // odd sizes catch row stride mistakes
    auto png = Png::Encode(img);
    ASSERT_TRUE(png);
    auto size = Png::ReadSize(png->data(), png->size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 37);
    EXPECT_EQ(size->height, 21);
    auto back = Png::Decode(*png);
    ASSERT_TRUE(back);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(back->At(x, y), img.At(x, y)) << x << "," << y;

    // The fixture's triangle is at the top of the page: Image row 90 is inside it.
    auto regions = Png::DecodeFile(std::filesystem::path(KIVVO_TEST_DATA_DIR) / "pages/shapes.regions.png");
    ASSERT_TRUE(regions);
    // Rows count from the bottom: on this page of 120 rows, row 90 is row 29 from the top. Read
    // the other way up, these positions would be looked up in the wrong half of the picture.
    EXPECT_EQ(regions->At(54, 90), (Rgba8{0x1E, 0x88, 0xE5, 255}));
    EXPECT_EQ(regions->At(37, 39), (Rgba8{0xE5, 0x39, 0x35, 255}));
}

struct BadFile {
    const char* name;
    Bytes bytes;  // empty: no file at all
    // A part of the error message to look for; it is not checked for the missing file.
    const char* logged;
};

TEST_F(PageFilesTest, BadFilesLoadAsNoneAndStayUntouched) {
    // An 8 x 4 page needs 8 * 4 * 4 = 128 bytes. The cases have 127 and 132, so a file that is too
    // long is refused just like one that is too short.
    const std::vector<BadFile> cases = {
        {"raw one byte short", Bytes(8 * 4 * 4 - 1, 7), "needs exactly 128"},
        {"raw one pixel long", Bytes(8 * 4 * 4 + 4, 7), "needs exactly 128"},
        {"missing", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlankPageConfig page(PagePath("BlankPages/bad", 0), 8, 4);
        const auto path = page.UserChangesPath().FullPath();
        // All cases use one path, so the file of the case before has to go or "missing" would find
        // it.
        std::filesystem::remove(path);
        if (!c.bytes.empty()) WriteBytes(path, c.bytes);
        LogCapture log;
        std::optional<Image> none;
        EXPECT_FALSE(Extensions::HasSavedUserChanges(&page, none));
        EXPECT_FALSE(none.has_value());
        if (c.bytes.empty()) {
            // Trying to load must not create the file.
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
            // A file that fails to load is left as it was, neither deleted nor overwritten.
            EXPECT_EQ(ReadBytes(path), c.bytes);
        }
    }

    // The limit of 8192 is inclusive. 8193 x 16 fails on its width alone, while 8192 x 8192 passes
    // that check and is refused because 1024 bytes cannot hold so many pixels. Each message is
    // different, which shows which check answered.
    const std::vector<BadFile> icons = {
        {"not a PNG", Bytes(100, 0x42), "Cannot decode"},
        {"PNG cut after its header", PngHeaderOnly(10, 10), "Cannot decode"},
        {"PNG wider than 8192", PngHeaderOnly(8193, 16), "larger than 8192 x 8192"},
        {"PNG of 9000 x 9000", PngHeaderOnly(9000, 9000), "larger than 8192 x 8192"},
        {"1 KB PNG claiming 8192 x 8192", Padded(PngHeaderOnly(8192, 8192), 1024), "too few for a 8192 x 8192"},
    };
    for (const auto& c : icons) {
        SCOPED_TRACE(c.name);
        BlankPageConfig page(PagePath("BlankPages/badicon", 0), 8, 4);
        WriteBytes(page.UserIconPath().FullPath(), c.bytes);
        LogCapture log;
        std::optional<Image> none;
        EXPECT_FALSE(Extensions::HasUserSavedIcon(&page, none));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_EQ(ReadBytes(page.UserIconPath().FullPath()), c.bytes);
    }
}

TEST_F(PageFilesTest, TheDensestPngStillDecodes) {
    // One colour everywhere compresses best; the size check must not refuse it.
    const Image flat(2048, 2048, {0, 0, 0, 0});
    // Deflate shrinks data by at most about 1032 to 1, so these 16 MB of equal pixels may end up
    // as little more than 16 KB. A stricter limit on bytes per pixel would refuse such a valid
    // file, whichever level wrote it.
    for (auto level : {Png::Compression::Fast, Png::Compression::Default}) {
        auto bytes = Png::Encode(flat, level);
        ASSERT_TRUE(bytes);
        auto back = Png::Decode(*bytes);
        ASSERT_TRUE(back) << bytes->size() << " bytes";
        EXPECT_EQ(back->width(), 2048);
    }
}

TEST_F(PageFilesTest, RawNeedsTheSizeAndRefusesAbsurdSizes) {
    PersistentPath path("pic.raw");
    // Sixteen bytes are exactly one 2 x 2 picture.
    WriteBytes(path.FullPath(), Bytes(16, 1));
    LogCapture log;
    // Raw data says nothing about its width. Without a size the call logs an error yet still
    // returns a picture, so has_value alone does not show that something went wrong.
    auto tiny = path.GetTexture(TextureSaveFormat::Raw);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Save format RAW only works with Size"));
    EXPECT_TRUE(path.GetTexture(TextureSaveFormat::Raw, {2, 2}).has_value());
    // -2 * -2 * 4 is also 16 and matches the file's length, so only a check on the sign of each
    // side can refuse it.
    EXPECT_FALSE(path.GetTexture(TextureSaveFormat::Raw, {-2, -2}).has_value());
    EXPECT_FALSE(path.GetTexture(TextureSaveFormat::Raw, {0, 4}).has_value());
}

TEST_F(PageFilesTest, UnsafePagePathsTouchNothingOutside) {
    // A file next to the data folder that an escaping path would reach.
    const auto outside = DataDir().parent_path() / (DataDir().filename().string() + "-outside");
    const std::string escape = "../" + outside.filename().string();
    // 128 bytes is the right length for the 8 x 4 page below, so a load that did reach this file
    // would succeed and fail the test.
    WriteBytes(outside / "0/user.png", Bytes(8 * 4 * 4, 9));
    // Four ways to a bad path: climbing out at once, an absolute path, climbing out after entering
    // a folder, and no path at all.
    for (const std::string& bad : {escape, outside.string(), std::string("a/../../x"), std::string("")}) {
        SCOPED_TRACE(bad);
        BlankPageConfig page(PagePath(bad, 0), 8, 4);
        LogCapture log;
        EXPECT_FALSE(page.LoadUserChanges().has_value());
        page.SaveUserChanges(Shared(Image(8, 4, {1, 2, 3, 255})));
        page.SaveUserIcon(Shared(Image(8, 4, {1, 2, 3, 255})));
        // Waits for any write that was wrongly accepted, so that it would show in the checks after
        // the loop.
        FileWriter::Shared().Drain();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused to save"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Refused to load"));

        PageConfig colouring{PageConfigPathInfo(PagePath(bad, 0))};
        // A colouring page takes its size from its pictures; with the path refused there are none,
        // and the size is zero.
        EXPECT_EQ(colouring.Size(), (Int2{0, 0}));
        colouring.SaveUserChanges(Shared(Image(8, 4)));
    }
    FileWriter::Shared().Drain();
    EXPECT_EQ(ReadBytes(outside / "0/user.png"), Bytes(8 * 4 * 4, 9));
    EXPECT_FALSE(std::filesystem::exists(outside / "0/icon.png"));
    // The folder lies beside the data folder and not in it, so the test removes it itself.
    std::filesystem::remove_all(outside);
}

TEST_F(PageFilesTest, ResizeToMaxDimension) {
    struct Case {
        Int2 in;
        Int2 out;
    };
    // The width becomes 400 and the height follows, rounded up: 930 * 400 / 1322 = 281.4 gives
    // 282. A portrait page may therefore end up taller than 400, as 930 x 1322 does with 569.
    // Smaller pages are enlarged, and a side of zero or less gives (0, 0).
    for (const Case& c : {Case{{1322, 930}, {400, 282}}, Case{{930, 1322}, {400, 569}}, Case{{400, 400}, {400, 400}},
                          Case{{160, 120}, {400, 300}}, Case{{0, 930}, {0, 0}}, Case{{1322, -1}, {0, 0}}}) {
        EXPECT_EQ(VectorUtil::ResizeToMaxDimension(c.in, 400), c.out) << c.in.x << "x" << c.in.y;
    }
}

TEST_F(PageFilesTest, ColouringPageFilesLiveUnderPathAndVersion) {
    Paths::InitAssetsFolder(KIVVO_TEST_DATA_DIR);
    PageConfig page{PageConfigPathInfo(PagePath("pages/shapes", 3))};
    EXPECT_EQ(page.pathInfo().UserChangesPath().LocalPath(), "pages/shapes/3/changes.raw");
    EXPECT_EQ(page.pathInfo().UserIconPath().LocalPath(), "pages/shapes/3/icon.png");
    EXPECT_EQ(page.Size(), (Int2{160, 120}));
    // 160 x 120 scaled to a width of 400.
    EXPECT_EQ(page.IconSize(), (Int2{400, 300}));

    // First open: no saved picture; the packaged icon stands in for the user's.
    std::optional<Image> picture, icon;
    EXPECT_FALSE(Extensions::HasSavedUserChanges(&page, picture));
    ASSERT_TRUE(Extensions::HasUserOrDefaultIcon(&page, icon));
    // The widths tell the icons apart: the packaged one is 80 wide, the user's own, saved below,
    // is 40.
    EXPECT_EQ(icon->width(), 80);

    LogCapture log;
    page.SaveUserChanges(Shared(Image(160, 120, {9, 9, 9, 255})));
    page.SaveUserIcon(Shared(Image(40, 30, {200, 0, 0, 255})));
    FileWriter::Shared().Drain();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "creating directory: " + (DataDir() / "pages/shapes/3").string()));
    EXPECT_TRUE(Extensions::HasSavedUserChanges(&page, picture));
    ASSERT_TRUE(Extensions::HasUserOrDefaultIcon(&page, icon));
    EXPECT_EQ(icon->width(), 40);

    // Another version does not see these changes.
    PageConfig v4{PageConfigPathInfo(PagePath("pages/shapes", 4))};
    // The version is a folder in the path, so version 4 looks in a place where nothing was saved.
    // Only the return value counts here, as picture still held the earlier load when it was passed
    // in.
    EXPECT_FALSE(Extensions::HasSavedUserChanges(&v4, picture));
}

TEST_F(PageFilesTest, CapabilitiesByKind) {
    Paths::InitAssetsFolder(KIVVO_TEST_DATA_DIR);
    BlankPageConfig blank(PagePath("BlankPages/p", 0), 1322, 930);
    PageConfig colouring{PageConfigPathInfo(PagePath("pages/shapes", 0))};
    PageTexture t;
    std::optional<Image> icon;
    EXPECT_FALSE(Extensions::HasOutlineTexture(&blank, t));
    // A blank page has no packaged icon to fall back on, so before the first save there is none,
    // though its icon size is already known.
    EXPECT_FALSE(Extensions::HasUserOrDefaultIcon(&blank, icon));
    EXPECT_EQ(Extensions::GetIconWidth(&blank), 400);
    EXPECT_EQ(Extensions::GetIconHeight(&blank), 282);
    EXPECT_TRUE(Extensions::HasOutlineTexture(&colouring, t));
    EXPECT_TRUE(Extensions::HasRegionTexture(&colouring, t));
    EXPECT_FALSE(Extensions::HasStartTexture(&colouring, t));

    // Implements only the base interface, to show what the helpers answer for a page without the
    // optional abilities: -1 for icon sizes and false for saving.
    struct NoIconPage : IPageConfig {
        Int2 Size() override { return {4, 4}; }
        void Dispose() override {}
    } plain;
    EXPECT_EQ(Extensions::GetIconWidth(&plain), -1);
    EXPECT_EQ(Extensions::GetIconHeight(&plain), -1);
    EXPECT_FALSE(Extensions::RequireSaveUserChanges(&plain));
    EXPECT_EQ(Extensions::GetIconWidth(nullptr), -1);

    BlankPageConfigSO so;
    // This kind of page keeps its files directly under fixed names, with no folder for a path or
    // version.
    EXPECT_EQ(so.UserSavePath().LocalPath(), "blankPageConfig.png");
    EXPECT_EQ(so.UserIconPath().LocalPath(), "blankPageConfig.icon.png");
    EXPECT_EQ(Extensions::GetIconHeight(&so), 300);
}

TEST_F(PageFilesTest, PageSizeComesFromRegionStartOrOutline) {
    const auto assets = test::MakeTempDir("kivvo-assets-");
    Paths::InitAssetsFolder(assets.string());
    // Each picture gets a different width, so the page size shows which file it was taken from.
    auto put = [&](const std::string& name, int w, int h) {
        WriteBytes(assets / name, *Png::Encode(Image(w, h, {255, 255, 255, 255})));
    };
    put("a.outline.png", 30, 20);
    put("a.start.png", 40, 20);
    FullPageConfig full{FullPageConfigPathInfo(PagePath("a", 0))};
    PageConfig plain{PageConfigPathInfo(PagePath("a", 0))};
    // The full page prefers the start picture to the outline. The plain page does not use the
    // start picture and takes the outline's 30.
    EXPECT_EQ(full.Size(), (Int2{40, 20}));
    EXPECT_EQ(plain.Size(), (Int2{30, 20}));
    put("a.regions.png", 50, 20);
    full.Dispose();  // cached pictures are dropped and read again
    plain.Dispose();
    // A region picture comes first for both kinds, ahead of the start picture and the outline.
    EXPECT_EQ(full.Size(), (Int2{50, 20}));
    EXPECT_EQ(plain.Size(), (Int2{50, 20}));

    LogCapture log;
    PageConfig none{PageConfigPathInfo(PagePath("missing", 0))};
    EXPECT_EQ(none.Size(), (Int2{0, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can't find any texture to find pageconfig size"));
    std::filesystem::remove_all(assets);
}

TEST_F(PageFilesTest, StreamingPathsAreUrls) {
    EXPECT_EQ(PathUtil::AddPrefixToStreamingAssetPathIfNeeded("/opt/kivvo/assets/p"), "file:///opt/kivvo/assets/p");
    EXPECT_EQ(PathUtil::AddPrefixToStreamingAssetPathIfNeeded("jar:file:///app.apk!/assets/p"),
              "jar:file:///app.apk!/assets/p");
    Paths::InitAssetsFolder(KIVVO_TEST_DATA_DIR);
    StreamingPath icon("pages/shapes.icon.png");
    EXPECT_EQ(icon.FullPath(), "file://" + (std::filesystem::path(KIVVO_TEST_DATA_DIR) / "pages/shapes.icon.png").string());
    // Exists and GetTexture accept the path although FullPath is a URL, so the prefix must not get
    // in the way of reading local files.
    EXPECT_TRUE(icon.Exists());
    EXPECT_TRUE(icon.GetTexture().has_value());

    LogCapture log;
    StreamingPath missing("pages/none.png");
    // Asking whether the file exists and reading it are separate calls, and a failed read gives an
    // empty result and a log entry.
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.Data().has_value());
    EXPECT_TRUE(log.Contains("www error "));
    EXPECT_EQ(PathUtil::Combine({}), "");
    EXPECT_EQ(PathUtil::Combine({"a", "b", "c.png"}), "a/b/c.png");
}

}  // namespace
}  // namespace kivvo
