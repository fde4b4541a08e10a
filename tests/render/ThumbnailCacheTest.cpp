// Thumbnails decoded on workers into a cache bounded in bytes, and pictures
// refused from their header before they are decoded.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/image/Png.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/ThumbnailCache.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

using namespace std::chrono_literals;

class ThumbnailCacheTest : public test::EngineTest {
protected:
    std::string Save(const std::string& name, int w, int h, Rgba8 colour = {200, 40, 40, 255}) {
        const std::string path = (DataDir() / name).string();
        auto png = Png::Encode(Image(w, h, colour));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
        return path;
    }
    // The thumbnail of `path`, asked for and waited on.
    std::shared_ptr<Texture> Load(ThumbnailCache& cache, const std::string& path) {
        if (auto t = cache.Get(path)) return t;
        EXPECT_TRUE(cache.WaitIdle(10s));
        return cache.Get(path);
    }
    LogCapture log;
};

TEST_F(ThumbnailCacheTest, ThumbnailsArriveLaterFittedIntoTheBoxAndTheOldestGoPastTheBudget) {
    ThumbnailSettings settings;
    settings.boxWidth = 100;
    settings.boxHeight = 50;
    // Room for two thumbnails of 100 × 70 ... fitted: 71 × 50 = 14,200 bytes each (twice 7,100).
    settings.budgetBytes = 2 * 71 * 50 * 4 * 2;
    ThumbnailCache cache(settings);
    const std::string a = Save("a.png", 1322, 930), b = Save("b.png", 1322, 930), c = Save("c.png", 40, 20);
    EXPECT_EQ(cache.Get(a), nullptr) << "never decoded on the asking thread";
    std::shared_ptr<Texture> ta = Load(cache, a);
    ASSERT_TRUE(ta);
    EXPECT_EQ(ta->width(), 71);
    EXPECT_EQ(ta->height(), 50);
    EXPECT_EQ(ta->pixels().At(10, 10), (Rgba8{200, 40, 40, 255}));
    ASSERT_TRUE(Load(cache, b));
    EXPECT_EQ(cache.Get(a), ta) << "asked again: the same texture, and now the newest";
    std::shared_ptr<Texture> tc = Load(cache, c);
    ASSERT_TRUE(tc);
    EXPECT_EQ(tc->width(), 40) << "never enlarged";
    EXPECT_EQ(cache.Count(), 2u) << "b, the least recently asked for, went";
    EXPECT_LE(cache.Bytes(), settings.budgetBytes);
    EXPECT_EQ(cache.Get(b), nullptr);
    EXPECT_EQ(cache.Get(a), ta);
    EXPECT_TRUE(cache.WaitIdle(10s));
    EXPECT_TRUE(cache.Get(b));
}

TEST_F(ThumbnailCacheTest, PicturesPastThePixelBudgetOrUndecodableFailWithALogLine) {
    ThumbnailSettings settings;
    settings.maxWidth = settings.maxHeight = 1024;
    ThumbnailCache cache(settings);
    const std::string wide = Save("wide.png", 1100, 2);
    const std::string broken = (DataDir() / "broken.png").string();
    std::ofstream(broken, std::ios::binary) << "\x89PNG not really";
    const std::string missing = (DataDir() / "missing.png").string();
    for (const std::string& path : {wide, broken, missing}) {
        EXPECT_EQ(Load(cache, path), nullptr) << path;
        EXPECT_TRUE(cache.IsFailed(path)) << path;
        EXPECT_EQ(cache.Get(path), nullptr);
        EXPECT_EQ(cache.Outstanding(), 0) << "a failed picture is not asked for again";
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is 1100 x 2, past the budget of 1024 x 1024: not decoded"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing.png cannot be read"));

    // A file written since is tried again once failures are forgotten.
    Save("missing.png", 8, 8);
    cache.ForgetFailed();
    EXPECT_TRUE(Load(cache, missing));

    // Bytes from the network: the answer comes with the texture or without.
    std::shared_ptr<Texture> got;
    bool answered = false;
    auto png = Png::Encode(Image(300, 300, {1, 2, 3, 255}));
    cache.Decode("icon", std::string(png->begin(), png->end()), [&](std::shared_ptr<Texture> t) {
        answered = true;
        got = t;
    }, 64, 64);
    EXPECT_FALSE(answered) << "answered at a later frame";
    ASSERT_TRUE(cache.WaitIdle(10s));
    ASSERT_TRUE(answered);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width(), 64);
}

}  // namespace
}  // namespace kivvo

namespace kivvo {
namespace {

// Without workers (a browser page without threads) a decode runs on the main
// thread at the frame hook after the ask, one per ask, newest first.
TEST_F(ThumbnailCacheTest, WithoutWorkersEachAskDecodesAtTheNextFrameHook) {
    ThumbnailSettings settings;
    settings.threads = 0;
    settings.boxWidth = 100;
    settings.boxHeight = 50;
    ThumbnailCache cache(settings);
    const std::string a = Save("a.png", 200, 100), b = Save("b.png", 40, 20, {10, 200, 10, 255});
    const std::string broken = (DataDir() / "broken.png").string();
    std::ofstream(broken) << "not a picture";
    EXPECT_EQ(cache.Get(a), nullptr);
    EXPECT_EQ(cache.Get(b), nullptr);
    EXPECT_EQ(cache.Get(broken), nullptr);
    EXPECT_EQ(cache.Outstanding(), 3);
    cache.Drain();
    std::shared_ptr<Texture> ta = cache.Get(a), tb = cache.Get(b);
    ASSERT_TRUE(ta);
    ASSERT_TRUE(tb);
    EXPECT_EQ(ta->width(), 100);
    EXPECT_EQ(tb->pixels().At(5, 5), (Rgba8{10, 200, 10, 255}));
    EXPECT_TRUE(cache.IsFailed(broken));
    EXPECT_EQ(cache.Outstanding(), 0);

    // A download's decode answers its caller at the hook too, and WaitIdle
    // decodes what is queued at once instead of waiting on workers.
    std::shared_ptr<Texture> got;
    bool answered = false;
    auto png = Png::Encode(Image(30, 30, {1, 2, 3, 255}));
    cache.Decode("download", std::string(png->begin(), png->end()), [&](std::shared_ptr<Texture> t) {
        answered = true;
        got = std::move(t);
    });
    EXPECT_FALSE(answered) << "never inside the call that asked";
    EXPECT_TRUE(cache.WaitIdle(0ms));
    EXPECT_TRUE(answered);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width(), 30);
}

}  // namespace
}  // namespace kivvo
