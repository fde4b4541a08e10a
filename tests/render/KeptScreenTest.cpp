// Frames that change nothing are not drawn; frames that change a little draw
// only that part of the kept screen (a texture, or an output that keeps its
// picture between presents), and the picture is the one a whole draw gives,
// pixel for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/image/Image.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Draws small scenes and checks the screen read back against a full redraw, along with the
// renderer's counts of drawn pixels and skipped frames. The shared fixture opens the output, makes
// one camera and sets what the output does between presents; one derived fixture takes that from
// the test parameter, the other leaves it Unknown for the renderer to find out. A test changes the
// scene, renders, reads the screen, then redraws it whole for comparison. Settings and counters
// belong to the shared Renderer, so tests compare counter differences and TearDown turns skipping
// off.
constexpr int W = 160, H = 120;

class KeptScreenFixture : public test::EngineTest {
protected:
    // In output(output) the outer name is the member and the inner one the parameter.
    explicit KeptScreenFixture(Renderer::BackBuffer output) : output(output) {}
    void SetUp() override {
        EngineTest::SetUp();
        RendererOptions o;
        o.width = W;
        o.height = H;
        // A failed ASSERT here leaves cam null; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(Renderer::Open(o));
        SceneObject* c = SceneObject::Create("Camera");
        c->localPosition = {0, 0, -10};
        cam = c->AddComponent<Camera>();
        cam->orthographicSize = H / 2.0f;  // one world unit per pixel
        cam->backgroundColor = {0.2f, 0.3f, 0.9f, 1};
        Renderer::SetSkipUnchangedFrames(true);
        // Sets the output's kind by hand, so a Kept or Lost test takes its path from the first
        // frame instead of waiting for the renderer's own finding.
        Renderer::SetBackBuffer(output);
    }
    void TearDown() override {
        Renderer::SetSkipUnchangedFrames(false);
        Renderer::Close();
        EngineTest::TearDown();
    }
    static Image Screen() {
        Image img;
        EXPECT_TRUE(Renderer::ReadPixels(img));
        return img;
    }
    // The picture a whole draw of the same scene gives.
    static Image WholeDraw() {
        // With skipping off, the next frame is drawn in full even though the scene is unchanged.
        // The screen must be read before skipping goes back on. Callers lose what was on the
        // screen, so a partly drawn frame has to be read first.
        Renderer::SetSkipUnchangedFrames(false);
        Renderer::RenderFrame();
        Image img = Screen();
        Renderer::SetSkipUnchangedFrames(true);
        Renderer::RenderFrame();  // the kept screen starts again from a whole frame
        return img;
    }
    static int DifferentPixels(const Image& a, const Image& b) {
        // Pictures of different sizes count as one more than a has pixels, 19201 for 160 × 120, so
        // a size mismatch never passes for equality.
        if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height() + 1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += !(a.At(x, y) == b.At(x, y));
        return n;
    }
    // One image pixel covers one world unit, and so one screen pixel at scale 1. The dark line is
    // image row 0, the bottom edge of the sprite.
    SpriteRenderer* Sprite(const char* name, Rgba8 colour, Vec3 at, int w, int h) {
        Image img(w, h, colour);
        for (int x = 0; x < w; ++x) img.At(x, 0) = {0, 0, 0, 255};  // a dark edge shows filtering
        auto* sr = SceneObject::Create(name)->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Whole(Texture::FromImage(img), 1);
        sr->gameObject()->localPosition = at;
        return sr;
    }
    Camera* cam = nullptr;
    const Renderer::BackBuffer output;
};

class KeptScreenTest : public KeptScreenFixture, public ::testing::WithParamInterface<Renderer::BackBuffer> {
protected:
    // GetParam is static in GoogleTest and the parameter is set before the fixture is built, so it
    // can be read here although the WithParamInterface base is constructed after
    // KeptScreenFixture.
    KeptScreenTest() : KeptScreenFixture(GetParam()) {}
};

class ProbedOutputTest : public KeptScreenFixture {
protected:
    ProbedOutputTest() : KeptScreenFixture(Renderer::BackBuffer::Unknown) {}
};

TEST_P(KeptScreenTest, AStillFrameIsNeitherDrawnNorPresentedAgain) {
    SpriteRenderer* s = Sprite("square", {0, 255, 0, 255}, {0, 0, 0}, 20, 20);
    Renderer::RenderFrame();
    EXPECT_TRUE(Renderer::DrewLastFrame()) << "the first frame is drawn";
    // Taken after the first drawn frame, so the one still frame that follows must raise it by
    // exactly 1.
    const uint64_t skipped = Renderer::SkippedFrameCount();
    Renderer::RenderFrame();
    EXPECT_FALSE(Renderer::DrewLastFrame()) << "nothing changed";
    EXPECT_EQ(Renderer::SkippedFrameCount(), skipped + 1);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    Image picture(8, 8, {255, 255, 255, 255});
    auto* shown = SceneObject::Create("picture")->AddComponent<ImageRenderer>();
    shown->source = [&picture] { return &picture; };
    shown->gameObject()->localPosition = {50, 30, 0};
    // Takes the new picture into a drawn frame first, so that the first case's move is the only
    // change in its own frame.
    Renderer::RenderFrame();
    // The changes add up from case to case. The last two leave the scene as it is: a request and a
    // screenshot must force a draw by themselves.
    const std::vector<Case> cases = {
        {"a move", [&] { s->gameObject()->localPosition = {3, 0, 0}; }},
        {"a tint", [&] { s->color = {1, 1, 1, 0.5f}; }},
        {"a picture's pixels", [&] {
             picture.At(1, 1) = {255, 0, 0, 255};
             picture.MarkDirty({1, 1, 1, 1});
         }},
        {"an object hidden", [&] { s->gameObject()->SetActive(false); }},
        {"a request", [&] { Renderer::RequestDraw(); }},
        {"a screenshot", [&] { Renderer::RequestScreenshot((DataDir() / "still.png").string()); }},
    };
    for (const Case& c : cases) {
        c.change();
        Renderer::RenderFrame();
        EXPECT_TRUE(Renderer::DrewLastFrame()) << c.what << " must be drawn";
        // The present sits between the two frames, so stillness is checked across it: handing over
        // the picture must not count as a change.
        Renderer::Present();
        Renderer::RenderFrame();
        EXPECT_FALSE(Renderer::DrewLastFrame()) << "the frame after " << c.what << " changes nothing";
    }
}

TEST_P(KeptScreenTest, APartlyDrawnFrameMatchesAWholeDrawPixelForPixel) {
    // At 150 × 110 the backdrop leaves 5 pixels of camera background on each side, so partial
    // draws cross both the clear colour and overlapping sprites.
    Sprite("backdrop", {250, 200, 120, 255}, {0, 0, 5}, 150, 110);
    SpriteRenderer* small = Sprite("small", {200, 40, 40, 255}, {-40, 20, 1}, 12, 9);
    SpriteRenderer* scaled = Sprite("scaled", {40, 200, 40, 200}, {30, -20, 2}, 7, 5);
    // 7 × 5 pixels become 23.1 × 13.5 units, so the edges fall between screen pixels, where a part
    // drawn with a shifted origin would filter differently.
    scaled->gameObject()->localScale = {3.3f, 2.7f, 1};
    auto* mesh = SceneObject::Create("mesh")->AddComponent<MeshRenderer>();
    mesh->mesh->AddQuad({-6, -6}, {6, 6}, {1, 1, 0, 1});
    mesh->gameObject()->localPosition = {10, 25, 0};
    Image picture(40, 30, {255, 255, 255, 255});
    auto* page = SceneObject::Create("page")->AddComponent<ImageRenderer>();
    page->source = [&picture] { return &picture; };
    page->gameObject()->localPosition = {-30, -25, 3};

    Canvas* canvas = ui::CreateCanvas("UI");
    // Equal to the output size, so the canvas scale is 1 and interface units are pixels.
    canvas->referenceResolution = {W, H};
    SceneObject* panel = ui::CreateUIObject("Panel", canvas->gameObject());
    auto* panelRect = panel->GetComponent<RectTransform>();
    panelRect->sizeDelta = {50, 24};
    panelRect->SetAnchoredPosition({45, 40});
    // The label is 80 wide in a panel 50 wide, so the mask cuts 15 units from each side of it. A
    // partial draw has to respect this clip as well as its own.
    panel->AddComponent<RectMask2D>();
    panel->AddComponent<ui::Image>()->color = {1, 1, 1, 0.8f};
    SceneObject* label = ui::CreateUIObject("Label", panel);
    label->GetComponent<RectTransform>()->sizeDelta = {80, 20};
    auto* text = label->AddComponent<ui::Text>();
    text->text = "Kivvo";
    text->fontSize = 14;
    text->color = {0, 0, 0, 1};
    Renderer::RenderFrame();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool small;  // a change of a few pixels draws a part of the screen only
    };
    // Each case starts from the scene the earlier ones left, so reordering them changes what is
    // tested. The camera's move shifts the whole scene, which is why that case puts no limit on
    // the drawn pixels.
    const std::vector<Case> cases = {
        {"a small sprite moved by a fraction of a pixel", [&] { small->gameObject()->localPosition = {-37.4f, 21.6f, 1}; }, true},
        {"a scaled, half-clear sprite recoloured", [&] { scaled->color = {0.5f, 1, 1, 0.7f}; }, true},
        {"a mesh turned", [&] { mesh->gameObject()->localRotation = 33; }, true},
        {"a few page pixels painted", [&] {
             for (int y = 10; y < 14; ++y)
                 for (int x = 5; x < 9; ++x) picture.At(x, y) = {10, 10, 200, 255};
             // Covers exactly the 16 pixels written above, x 5 to 8 and y 10 to 13, given as x, y,
             // width, height.
             picture.MarkDirty({5, 10, 4, 4});
         }, true},
        {"the text changed", [&] { text->text = "Kivvo!"; }, true},
        {"the masked label scrolled", [&] { label->GetComponent<RectTransform>()->SetAnchoredPosition({-9, 3}); }, true},
        {"the panel moved", [&] { panelRect->SetAnchoredPosition({30, 35}); }, true},
        {"the small sprite hidden", [&] { small->gameObject()->SetActive(false); }, true},
        {"the camera moved", [&] { cam->gameObject()->localPosition = {2, 1, -10}; }, false},
    };
    for (const Case& c : cases) {
        c.change();
        // Read afresh for each case, since the WholeDraw of the case before has added whole frames
        // to the counter.
        const uint64_t before = Renderer::DrawnPixelCount();
        Renderer::RenderFrame();
        ASSERT_TRUE(Renderer::DrewLastFrame()) << c.what;
        const uint64_t drawn = Renderer::DrawnPixelCount() - before;
        if (c.small) {
            // The limit is half the screen, 9600 of 19200 pixels, which leaves room for the old
            // and new places of what moved.
            EXPECT_LT(drawn, uint64_t(W * H) / 2) << c.what << ": only the changed part is drawn";
        }
        // The partial result has to be held in its own image before WholeDraw replaces the screen.
        const Image part = Screen();
        const Image whole = WholeDraw();
        EXPECT_EQ(DifferentPixels(part, whole), 0) << c.what;
    }

    // A screen that keeps moving goes straight to the window; the small
    // changes after it start from a kept screen drawn whole again.
    Renderer::RenderFrame();
    // Three frames in a row shift the whole view, with no still frame between them.
    for (float x : {4.0f, 7.0f, 9.0f}) {
        cam->gameObject()->localPosition = {x, 1, -10};
        Renderer::RenderFrame();
    }
    EXPECT_EQ(DifferentPixels(Screen(), WholeDraw()), 0) << "big changes in a row";
    // The sprite already stands at y −20, so the first of these frames moves nothing and the
    // second moves it by 1.5 units.
    for (float y : {-20.0f, -18.5f}) {
        scaled->gameObject()->localPosition = {30, y, 2};
        Renderer::RenderFrame();
    }
    const uint64_t before = Renderer::DrawnPixelCount();
    scaled->gameObject()->localPosition = {31, -18.5f, 2};
    Renderer::RenderFrame();
    EXPECT_LT(Renderer::DrawnPixelCount() - before, uint64_t(W * H) / 2) << "small changes draw parts again";
    EXPECT_EQ(DifferentPixels(Screen(), WholeDraw()), 0) << "after the screen stopped moving";
}

// The page shown after strokes uploaded in many small parts is the page a
// single whole upload shows.
TEST_P(KeptScreenTest, APageUploadedInPartsShowsAsOneUploadedWhole) {
    // Every frame is drawn in full here, so a difference can come only from the uploads, not from
    // partial drawing.
    Renderer::SetSkipUnchangedFrames(false);
    Image painted(60, 40, {255, 255, 255, 255});
    auto* page = SceneObject::Create("page")->AddComponent<ImageRenderer>();
    page->source = [&painted] { return &painted; };
    Renderer::RenderFrame();
    for (int step = 0; step < 12; ++step) {
        // x0 stays below 52 and y0 below 34, so a 6 × 5 patch always fits in 60 × 40. The
        // remainders make patches overlap: step 8 lands on (4, 6), over part of step 1 at (7, 5).
        // Alpha falls from 255 to 167, so blending is compared too.
        const int x0 = (step * 7) % 52, y0 = (step * 5) % 34;
        for (int y = y0; y < y0 + 5; ++y)
            for (int x = x0; x < x0 + 6; ++x)
                painted.At(x, y) = {uint8_t(20 * step), uint8_t(255 - 15 * step), 90, uint8_t(255 - 8 * step)};
        painted.MarkDirty({x0, y0, 6, 5});
        Renderer::RenderFrame();
    }
    const Image inParts = Screen();

    Image copy(painted.width(), painted.height());
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) copy.At(x, y) = painted.At(x, y);
    // The copy is a separate image marked over its full area, so it carries none of the twelve
    // small marks.
    copy.MarkDirty({0, 0, copy.width(), copy.height()});
    page->source = [&copy] { return &copy; };
    SceneObject::Destroy(page->gameObject());
    // The old page must be out of the scene before the fresh one draws. Both stand at the same
    // place, and their half-clear pixels would blend twice.
    World::EndFramePhase();
    auto* fresh = SceneObject::Create("fresh page")->AddComponent<ImageRenderer>();
    fresh->source = [&copy] { return &copy; };
    Renderer::RenderFrame();
    EXPECT_EQ(DifferentPixels(inParts, Screen()), 0);
}

// A window reads back, at its second drawn frame, the pixel it marked before
// its first present: found, later frames draw only their changes into the
// output; gone (as a swapped back buffer is), the output stays drawn through
// the kept texture. Either way the mark never stays on screen.
TEST_F(ProbedOutputTest, TellsAnOutputThatKeepsItsPictureFromOneThatLosesIt) {
    for (const bool loses : {false, true}) {
        // The first pass ends with the output found to be Kept, so the second has to return to
        // Unknown for a new probe.
        Renderer::SetBackBuffer(Renderer::BackBuffer::Unknown);
        SpriteRenderer* s = Sprite(loses ? "lost" : "kept", {0, 255, 0, 255}, {0, 0, 0}, 20, 20);
        Renderer::RenderFrame();
        Renderer::Present();
        // Read after the present and before the second frame, the only moment the mark can be
        // seen.
        const Image marked = Screen();
        EXPECT_EQ(Renderer::backBuffer(), Renderer::BackBuffer::Unknown);
        if (loses) {
            // What a swap that hands over another buffer leaves: an old picture.
            SDL_SetRenderDrawColor(Renderer::sdl(), 10, 20, 30, 255);
            SDL_RenderClear(Renderer::sdl());
        }
        // Nothing in the scene has changed, yet this frame must be drawn: it settles the output's
        // kind and removes the mark.
        Renderer::RenderFrame();
        EXPECT_EQ(Renderer::backBuffer(), loses ? Renderer::BackBuffer::Lost : Renderer::BackBuffer::Kept);
        EXPECT_TRUE(Renderer::DrewLastFrame()) << "the marked pixel is drawn over";
        // Held before the WholeDraw calls below replace the screen.
        const Image after = Screen();
        EXPECT_EQ(DifferentPixels(marked, WholeDraw()), 1) << "one pixel was marked";
        EXPECT_EQ(DifferentPixels(after, WholeDraw()), 0) << (loses ? "lost" : "kept");

        // A small change later is drawn in part, and shows as a whole draw,
        // even where every present hands over an old picture.
        s->gameObject()->localPosition = {3, 2, 0};
        // Spoils the output once more, so the right picture can only come from the kept texture.
        if (loses) SDL_RenderClear(Renderer::sdl());
        Renderer::RenderFrame();
        ASSERT_TRUE(Renderer::DrewLastFrame());
        EXPECT_EQ(DifferentPixels(Screen(), WholeDraw()), 0) << (loses ? "lost" : "kept");
        // Clears the way for the second pass, whose sprite takes the same place.
        SceneObject::Destroy(s->gameObject());
        World::EndFramePhase();
    }
}

// Unknown is left to ProbedOutputTest. A Lost output is named KeptTexture, because the picture is
// then kept in a texture instead of in the output.
INSTANTIATE_TEST_SUITE_P(Outputs, KeptScreenTest,
                         ::testing::Values(Renderer::BackBuffer::Lost, Renderer::BackBuffer::Kept),
                         [](const auto& info) {
                             return std::string(info.param == Renderer::BackBuffer::Kept ? "KeptOutput" : "KeptTexture");
                         });

}  // namespace
}  // namespace kivvo
