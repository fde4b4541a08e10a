// The replay player: a saved page's drawing played into an interface picture
// within the time limit, ending on the saved picture; a tap's Stop gives the
// picture back; the animated PNG of a replay; no replay without a file; a
// neon page's replay and animation glow as the neon board does.
#include <gtest/gtest.h>

#include "drawing/common/ReplayAnimation.h"
#include "drawing/common/ReplayPlayer.h"
#include "engine/image/Apng.h"
#include "engine/image/ImageOps.h"
#include "engine/image/Png.h"
#include "engine/object/Scene.h"
#include "engine/platform/MainThreadInbox.h"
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
#include "painting/bloom/BloomEffect.h"
#include "tests/support/DrawnPage.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Pixels where two pictures of one size differ.
int Differing(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += !(a.At(x, y) == b.At(x, y));
    return n;
}

class ReplayPlayerTest : public test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        MaterialCache::PurgeCache();
        BrushLibrary::Clear();
    }

    // Draws `lines` lines of `brush`, each `frames` frames long, on a 200 × 150 page and saves it.
    void DrawAndSave(int lines, int frames, const std::string& brush = "Glitter", Color colour = {1, 0.3f, 0.8f, 1}) {
        page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/player", 0), 200, 150);
        saved = test::DrawAndSave(page, lines, frames, [this] { Step(); }, [this](float s) { StepSeconds(s); }, brush,
                                  colour);
        ASSERT_TRUE(saved);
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
    // A plain PNG reader (a photo gallery, a mail program) sees the finished
    // picture at the animation's size, not its nearly empty first frame.
    auto still = Png::Decode(*file);
    ASSERT_TRUE(still);
    Image half(100, 75);
    ImageOps::BlitScaled(*saved, half);
    EXPECT_EQ(Differing(*still, half), 0);
}

TEST_F(ReplayPlayerTest, ANeonPageReplaysGlowingOverExactlyTheSavedPicture) {
    DrawAndSave(3, 40, "Neon", {0.2f, 1, 1, 1});
    ui::Image* display = Display();
    auto* player = SceneObject::Create("Player")->AddComponent<ReplayPlayer>();
    ASSERT_TRUE(player->Play(page, display, nullptr, true));
    StepSeconds(1.0f);
    ASSERT_TRUE(player->IsPlaying());
    ASSERT_NE(player->Shown(), player->Picture()) << "a glowing copy is shown";
    EXPECT_GT(Differing(*player->Shown(), *player->Picture()), 0) << "the lines drawn so far glow";
    StepSeconds(ReplayPlayer::MAX_SECONDS);
    ASSERT_FALSE(player->IsPlaying());
    // The board under the glow is the saved picture, bit for bit.
    EXPECT_EQ(Differing(*player->Picture(), *saved), 0);
    // What is shown is the neon board's glow of it, as if made whole at once
    // (the replay glowed only what each frame changed).
    SceneObject* o = SceneObject::Create("Reference");
    BloomEffect* reference = o->AddComponent<BloomEffect>();
    NeonGlow::ApplyTo(*reference);
    Image glowing;
    reference->OnRenderImage(*saved, glowing);
    EXPECT_EQ(Differing(*player->Shown(), glowing), 0);
    EXPECT_GT(Differing(glowing, *saved), 100) << "the glow lights the dark board around the lines";

    // The animated picture glows too: its still picture is brighter than the plain one's.
    auto plain = ReplayPlayer::RenderAnimation(page, 4, 1.0f, false);
    auto glow = ReplayPlayer::RenderAnimation(page, 4, 1.0f, true);
    ASSERT_TRUE(plain && glow);
    auto a = Png::Decode(*plain), b = Png::Decode(*glow);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->width(), b->width());
    long brighter = 0, darker = 0;
    for (int y = 0; y < a->height(); ++y)
        for (int x = 0; x < a->width(); ++x) {
            const Rgba8 p = a->At(x, y), q = b->At(x, y);
            const int d = int(q.r) + q.g + q.b - (int(p.r) + p.g + p.b);
            brighter += d > 0;
            darker += d < 0;
        }
    EXPECT_GT(brighter, 100);
    EXPECT_EQ(darker, 0) << "glow only adds light";
}

// Made over frames, on a thread or in the frames, plain or glowing: the
// file made at once; the board goes with the job, finished or cancelled.
TEST_F(ReplayPlayerTest, TheAnimationMadeOverFramesIsTheOneMadeAtOnce) {
    DrawAndSave(3, 40, "Neon", {0.2f, 1, 1, 1});
    // As in scripted runs, the thread keeps pace with the frames.
    MainThreadInbox::SetAnswerByNextFrame(true);
    for (const bool threaded : {false, true})
        for (const bool glow : {false, true}) {
            SCOPED_TRACE(testing::Message() << (threaded ? "thread" : "frames") << (glow ? ", glowing" : ""));
            const auto whole = ReplayPlayer::RenderAnimation(page, 12, 1.0f, glow);
            ASSERT_TRUE(whole);
            auto job = ReplayAnimation::Start(page, {12, 1.0f, glow}, threaded);
            ASSERT_TRUE(job);
            EXPECT_EQ(job->Threaded(), threaded);
            int steps = 0;
            for (; steps < 500 && job->Step() == ReplayAnimation::State::Making; ++steps) Step();
            ASSERT_EQ(job->state(), ReplayAnimation::State::Done) << steps << " steps, " << job->Captured() << " pictures";
            EXPECT_GE(steps, 11) << "one picture a frame at most";
            EXPECT_EQ(job->Captured(), 12);
            auto file = job->Take();
            ASSERT_TRUE(file);
            EXPECT_TRUE(*file == *whole);
            EXPECT_FALSE(job->Take());
            Step();
            EXPECT_FALSE(World::Find("ReplayCanvas"));

            auto cancelled = ReplayAnimation::Start(page, {12, 1.0f, glow}, threaded);
            ASSERT_TRUE(cancelled);
            for (int i = 0; i < 4; ++i) cancelled->Step();
            cancelled.reset();
            Step();
            EXPECT_FALSE(World::Find("ReplayCanvas")) << "cancelled: its board goes";
        }
    MainThreadInbox::SetAnswerByNextFrame(false);
}

}  // namespace
}  // namespace kivvo
