// The replay player: a saved page's drawing played into an interface picture
// within the time limit, ending on the saved picture; a tap's Stop gives the
// picture back; the animated PNG of a replay; no replay without a file.
#include <gtest/gtest.h>

#include "drawing/common/ReplayPlayer.h"
#include "engine/image/Apng.h"
#include "engine/image/ImageOps.h"
#include "engine/image/Png.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/filters/MaterialCache.h"
#include "painting/page/PageConfig.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

class ReplayPlayerTest : public test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        MaterialCache::PurgeCache();
        BrushLibrary::Clear();
    }

    // Draws `lines` glitter lines, each `frames` frames long, on a 200 × 150 page and saves it.
    void DrawAndSave(int lines, int frames) {
        page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/player", 0), 200, 150);
        SceneObject* o = SceneObject::Create("Canvas");
        auto* canvas = o->AddConfigured<CanvasController>([&](CanvasController& c) { c._startPageConfig = page; });
        auto* line = o->AddComponent<LineConfig>();
        line->Brush = BrushLibrary::Get("Glitter");
        auto* input = o->AddComponent<InputController>();
        input->Canvas = canvas;
        for (int l = 0; l < lines; ++l) {
            input->BeginLine(line, 0, {-90.0f, -60.0f + l * 8}, false);
            for (int f = 1; f <= frames; ++f) {
                Step();
                input->ContinueLine(0, {-90.0f + f * 180.0f / frames, -60.0f + l * 8 + (f % 5)}, false);
            }
            input->EndLine(0, {90, -60.0f + l * 8});
            StepSeconds(1.5f);  // a pause between lines (shortened on the timeline)
        }
        canvas->SaveChangesToDisk();
        FileWriter::Shared().Drain();
        ASSERT_TRUE(Extensions::HasSavedUserChanges(page.get(), saved));
        SceneObject::Destroy(o);
        Step();
    }

    ui::Image* Display() {
        SceneObject* canvasObject = SceneObject::Create("UI");
        canvasObject->AddComponent<Canvas>();
        SceneObject* o = ui::CreateUIObject("Picture", canvasObject);
        auto* image = o->AddComponent<ui::Image>();
        image->sprite = Sprite::Whole(Texture::FromImage(Image(4, 4, Rgba8{9, 9, 9, 255})));
        return image;
    }

    std::shared_ptr<BlankPageConfig> page;
    std::optional<Image> saved;
};

TEST_F(ReplayPlayerTest, PlaysWithinTheLimitAndEndsOnTheSavedPicture) {
    // About 40 s of drawing (pauses shortened): sped up to 20 s.
    DrawAndSave(16, 120);
    ui::Image* display = Display();
    const auto before = display->sprite.texture;
    auto* player = SceneObject::Create("Player")->AddComponent<ReplayPlayer>();
    int finished = 0;
    player->OnFinished = [&] { ++finished; };
    ASSERT_TRUE(player->Play(page, display));
    EXPECT_GT(player->Speed(), 1000.0f) << "a long drawing is sped up";
    StepSeconds(ReplayPlayer::MAX_SECONDS * 0.5f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NE(display->sprite.texture, before) << "the picture shows the board while it plays";
    StepSeconds(ReplayPlayer::MAX_SECONDS * 0.5f + 0.1f);
    EXPECT_FALSE(player->IsPlaying()) << "done within " << ReplayPlayer::MAX_SECONDS << " s";
    EXPECT_EQ(finished, 1);
    ASSERT_NE(player->Picture(), nullptr);
    const Image& end = *player->Picture();
    ASSERT_EQ(end.width(), saved->width());
    for (int y = 0; y < end.height(); ++y)
        for (int x = 0; x < end.width(); ++x) ASSERT_EQ(end.At(x, y), saved->At(x, y)) << x << ", " << y;
    player->Stop();
    EXPECT_EQ(display->sprite.texture, before);
}

TEST_F(ReplayPlayerTest, StopGivesThePictureBackAndAPageWithoutAFileHasNoReplay) {
    DrawAndSave(2, 20);
    ui::Image* display = Display();
    const auto before = display->sprite.texture;
    auto* player = SceneObject::Create("Player")->AddComponent<ReplayPlayer>();
    ASSERT_TRUE(player->Play(page, display));
    Step(3);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(display->sprite.texture, before);
    Step(3);
    EXPECT_EQ(display->sprite.texture, before) << "a stopped replay draws no more";

    std::filesystem::remove(page->UserStrokesPath().FullPath());
    EXPECT_FALSE(player->Play(page, display));
    EXPECT_EQ(display->sprite.texture, before);
    EXPECT_FALSE(ReplayPlayer::RenderAnimation(page));
}

TEST_F(ReplayPlayerTest, TheAnimationIsAnApngEndingOnTheFinishedPicture) {
    DrawAndSave(4, 30);
    auto file = ReplayPlayer::RenderAnimation(page, 12, 0.5f);
    ASSERT_TRUE(file);
    auto info = Apng::ReadInfo(*file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 100);
    EXPECT_EQ(info->height, 75);
    EXPECT_EQ(info->frames, 12u);
    ASSERT_EQ(info->frameInfo.size(), 12u);
    EXPECT_EQ(info->frameInfo.back().delayNum, 2000) << "the finished picture is held";
    for (const auto& f : info->frameInfo) {
        EXPECT_LE(f.x + f.w, 100u);
        EXPECT_LE(f.y + f.h, 75u);
    }
    EXPECT_LT(info->frameInfo[1].w * info->frameInfo[1].h, 100u * 75u) << "later frames keep only what changed";
    // A plain PNG reader sees the first frame: a picture of the animation's size.
    auto first = Png::Decode(*file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 100);
}

}  // namespace
}  // namespace kivvo
