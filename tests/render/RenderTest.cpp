// Cameras, the headless renderer, sprites, CPU images and screenshots.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/ImageRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Widgets.h"
#include "engine/image/Png.h"
#include "engine/storage/Config.h"
#include "engine/storage/FileOperations.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Checks camera conversions and the choice of the main camera, then renders small scenes without a
// window and checks pixels, upload counts, log lines and kept art. MakeCamera serves both
// fixtures; the headless one adds a 64 × 48 output and a red camera at one unit per pixel, so
// world (x, y) lies about 32 + x from the left and 24 − y from the top. Tests there set up
// objects, render directly or through Step once the hooks are installed, and read back the result.
// Pixels written into a shown Image are followed by MarkDirty with the same rectangle, which is
// what the renderer uploads.
Camera* MakeCamera(Vec3 at, float size, float rotation = 0) {
    SceneObject* o = SceneObject::Create("Camera");
    o->localPosition = at;
    o->localRotation = rotation;
    auto* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
}

class CameraTest : public test::EngineTest {};

TEST_F(CameraTest, WorldToScreenAndBack) {
    struct Case {
        const char* what;
        Vec3 camera;
        // Half the visible height in world units, and the camera's roll in degrees. Rolled by 90,
        // the camera sees world (1, 0) straight below the centre: 540 − 108 = 432.
        float size, rotation;
        // Fractions of the output as x, y, width, height. The right half has its centre at x 1440,
        // so one unit to the right lands on 1440 + 108 = 1548; the scale follows the height and
        // stays the same.
        Rect viewport;
        Vec3 world;
        // Pixels counted from the bottom left, y upwards: world y 2 gives 540 + 2 · 108 = 756.
        Vec2 screen;
    };
    // 1920 × 1080 output; size 5 shows 10 units over 1080 pixels: 108 pixels per unit.
    const Case cases[] = {
        {"centre", {0, 0, -10}, 5, 0, {0, 0, 1, 1}, {0, 0, 0}, {960, 540}},
        {"offset point", {0, 0, -10}, 5, 0, {0, 0, 1, 1}, {1, 2, 0}, {1068, 756}},
        {"moved camera", {10, -5, -10}, 5, 0, {0, 0, 1, 1}, {10, -5, 3}, {960, 540}},
        {"rolled 90 degrees", {0, 0, -10}, 5, 90, {0, 0, 1, 1}, {1, 0, 0}, {960, 432}},
        {"right half viewport", {0, 0, -10}, 5, 0, {0.5f, 0, 0.5f, 1}, {1, 0, 0}, {1548, 540}},
        {"page camera", {0, 0, -10}, 567, 0, {0, 0, 1, 1}, {661, 465, 0}, {960 + 661 * 540 / 567.0f, 540 + 465 * 540 / 567.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = MakeCamera(c.camera, c.size, c.rotation);
        cam->rect = c.viewport;
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.world.z - c.camera.z, 1e-4f) << "z is the distance in front of the camera";
        // s still carries its depth, which is how the world z comes back as well as x and y.
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-2f);
        EXPECT_NEAR(back.y, c.world.y, 1e-2f);
        EXPECT_NEAR(back.z, c.world.z, 1e-4f);
        // The cameras are orthographic, so the ray starts in the camera's own plane and runs
        // straight along z, whichever pixel is asked for.
        Ray ray = cam->ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(ray.origin.z, c.camera.z, 1e-4f);
        EXPECT_EQ(ray.direction, (Vec3{0, 0, 1}));
        // Each case removes its camera and runs a frame before the next one makes its own.
        SceneObject::Destroy(cam->gameObject());
        Step();
    }
}

TEST_F(CameraTest, AspectAndMainCamera) {
    // 1080 / 1440 gives the 0.75 below; the pixel rectangle then halves the width, 540 / 1440 =
    // 0.375.
    Screen::SetSize(1080, 1440);
    Camera* a = MakeCamera({0, 0, -10}, 5);
    EXPECT_NEAR(a->aspect(), 0.75f, 1e-5f);
    a->SetPixelRect({0, 0, 540, 1440});
    EXPECT_NEAR(a->aspect(), 0.375f, 1e-5f);
    // A ratio set by hand wins over the one that follows from the rectangle.
    a->SetAspect(2);
    EXPECT_FLOAT_EQ(a->aspect(), 2);
    Camera* b = MakeCamera({0, 0, -10}, 5);
    EXPECT_EQ(Camera::main(), a) << "without a tag the first enabled camera";
    // The tag outranks the order of creation, but a disabled camera does not count even with the
    // tag, so the last check falls back to a.
    b->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
}

// The headless renderer draws into a surface of its own size.
class HeadlessRenderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RendererOptions o;
        o.width = 64;
        o.height = 48;
        ASSERT_TRUE(Renderer::Open(o));
        // Opening the renderer also sets the Screen size, which cameras use for their conversions.
        EXPECT_EQ(Screen::width(), 64);
        cam = MakeCamera({0, 0, -10}, 24);  // one world unit per pixel
        cam->backgroundColor = {1, 0, 0, 1};
    }
    void TearDown() override {
        Renderer::Close();
        EngineTest::TearDown();
    }
    // Images keep their bottom row first, so a row counted from the top is turned over: 0 reads
    // image row 47, and 24 reads row 23.
    Rgba8 PixelAt(int x, int yFromTop) {
        Image img;
        EXPECT_TRUE(Renderer::ReadPixels(img));
        return img.At(x, img.height() - 1 - yFromTop);
    }
    // One image pixel per world unit. A side of 20 at the origin covers x 22 to 41 on the screen.
    SpriteRenderer* Square(Rgba8 colour, Vec3 at, int side) {
        Image img(side, side, colour);
        auto* sr = SceneObject::Create("square")->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Whole(Texture::FromImage(img), 1);
        sr->gameObject()->localPosition = at;
        return sr;
    }
    Camera* cam = nullptr;
};

TEST_F(HeadlessRenderTest, SpritesDrawFarToNearOverTheClearColour) {
    Square({0, 0, 255, 255}, {0, 0, 5}, 20);       // far, blue
    // Covers x 32 to 41, inside the blue square's 22 to 41. Pixel 37 therefore tests which one is
    // on top, while pixel 28 sees blue alone.
    auto* near = Square({0, 255, 0, 255}, {5, 0, 1}, 10);  // near, green
    Renderer::RenderFrame();
    EXPECT_EQ(PixelAt(2, 2), (Rgba8{255, 0, 0, 255})) << "clear colour";
    EXPECT_EQ(PixelAt(28, 24), (Rgba8{0, 0, 255, 255})) << "world (−4, 0)";
    EXPECT_EQ(PixelAt(37, 24), (Rgba8{0, 255, 0, 255})) << "the nearer sprite on top";
    near->sortingOrder = -1;
    Renderer::RenderFrame();
    EXPECT_EQ(PixelAt(37, 24), (Rgba8{0, 0, 255, 255})) << "sorting order before depth";
    near->sortingOrder = 0;
    // Half of 255 is 127.5 for both green and blue, hence the tolerance of 2 for rounding.
    near->color = {1, 1, 1, 0.5f};
    Renderer::RenderFrame();
    Rgba8 mixed = PixelAt(37, 24);
    EXPECT_NEAR(mixed.g, 128, 2) << "tint alpha blends";
    EXPECT_NEAR(mixed.b, 127, 2);
}

TEST_F(HeadlessRenderTest, CulledLayersAndCameraTargets) {
    auto* s = Square({0, 0, 255, 255}, {0, 0, 0}, 8);
    s->gameObject()->layer = 3;
    // Layer n is bit n of the mask, so this camera draws every layer but 3.
    cam->cullingMask = ~(1u << 3);
    Renderer::RenderFrame();
    EXPECT_EQ(PixelAt(32, 24), (Rgba8{255, 0, 0, 255}));

    cam->cullingMask = 0xFFFFFFFFu;
    auto target = Texture::CreateTarget(16, 16);
    // Size 8 shows 16 units over 16 pixels, again one unit per pixel inside the target.
    Camera* offscreen = MakeCamera({0, 0, -10}, 8);
    offscreen->targetTexture = target;
    offscreen->backgroundColor = {0, 1, 0, 1};
    // Puts this camera ahead of the main one, so the target is filled before the sprite showing it
    // is drawn in the same frame.
    offscreen->depth = -1;
    auto* shown = SceneObject::Create("target view")->AddComponent<SpriteRenderer>();
    shown->sprite = Sprite::Whole(target, 1);
    shown->gameObject()->localPosition = {-20, 0, -1};
    shown->gameObject()->layer = 4;
    // Keeps the sprite that shows the target out of the target's own picture.
    offscreen->cullingMask = ~(1u << 4);
    Renderer::RenderFrame();
    // The view is centred on x 12 and covers 4 to 19. The 8-wide square takes 8 to 15 of that, so
    // pixel 12 is blue and pixel 5 shows the target's green.
    EXPECT_EQ(PixelAt(12, 24), (Rgba8{0, 0, 255, 255})) << "the square seen through the target camera";
    EXPECT_EQ(PixelAt(12 - 7, 24), (Rgba8{0, 255, 0, 255})) << "the target's own clear colour";
}

TEST_F(HeadlessRenderTest, MeshesAndRotatedSprites) {
    auto* m = SceneObject::Create("mesh")->AddComponent<MeshRenderer>();
    m->mesh->AddQuad({-4, -4}, {4, 4}, {1, 1, 0, 1});
    // Turned by 45 degrees, the square reaches 4 · √2 ≈ 5.66 units from its centre along each
    // axis. Row 19 lies about 4.5 units up, beyond the upright edge at 4 but inside the turned
    // corner.
    m->gameObject()->localRotation = 45;
    m->gameObject()->localPosition = {10, 0, 0};
    Renderer::RenderFrame();
    EXPECT_EQ(PixelAt(42, 19), (Rgba8{255, 255, 0, 255})) << "a corner of the rotated square reaches up";
    EXPECT_EQ(PixelAt(46, 20), (Rgba8{255, 0, 0, 255})) << "where the unrotated corner would be";
}

// A page-sized texture drawn over most of a screen: the software renderer's
// own triangle blitter misplaces (or reads past) texels at this size, so the
// upright page must take the copy path and a turned one be drawn in pieces.
TEST_F(HeadlessRenderTest, PageSizedTexturesSampleTheirOwnTexelsUprightAndTurned) {
    RendererOptions o;
    o.width = 1600;
    o.height = 1400;
    // Replaces the 64 × 48 output of SetUp. The camera belongs to the scene and carries over, so
    // only its size and colour need changing.
    ASSERT_TRUE(Renderer::Open(o));
    cam->orthographicSize = 700;  // one world unit per pixel; the turned page stays on screen
    cam->backgroundColor = {0, 0, 1, 1};
    // Red runs with the page's x, green with its y (from the bottom row up).
    constexpr int W = 1322, H = 930;
    Image picture(W, H);
    // Each texel's colour tells its place, so a misplaced one reads as a wrong colour. Blue stays
    // 0 against the blue background, which makes a gap between drawn pieces show up too.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) picture.At(x, y) = {uint8_t(x * 255 / (W - 1)), uint8_t(y * 255 / (H - 1)), 0, 255};
    auto* page = SceneObject::Create("page")->AddComponent<MeshRenderer>();
    page->texture = Texture::FromImage(picture);
    // The page is drawn at 1200 × 844, about 0.91 of its texture size. Turned by 30 degrees its
    // corners reach about 731 across and 665 up, within the 800 and 700 available.
    const Vec2 half{600, 422};
    page->mesh->AddQuad(-half, half);
    for (float turn : {0.0f, 30.0f}) {
        SCOPED_TRACE(testing::Message() << "turned " << turn << " degrees");
        page->gameObject()->localRotation = turn;
        Renderer::RenderFrame();
        Image shot;
        ASSERT_TRUE(Renderer::ReadPixels(shot));
        const float c = std::cos(turn * 3.14159265f / 180), s = std::sin(turn * 3.14159265f / 180);
        int wrong = 0, checked = 0;
        // Stops at 0.9 of the half size, away from the edges, where the page mixes with the
        // background.
        for (float fx = -0.9f; fx <= 0.9f; fx += 0.05f)
            for (float fy = -0.9f; fy <= 0.9f; fy += 0.05f) {
                const Vec2 local{fx * half.x, fy * half.y};
                const Vec2 world{local.x * c - local.y * s, local.x * s + local.y * c};
                // (800, 700) is the middle of the output, where the page's centre stands. Both y
                // axes run upwards, so no flip is needed.
                const Rgba8 got = shot.At(int(std::lround(800 + world.x)), int(std::lround(700 + world.y)));
                // Maps −1..1 to 0..255: fx −0.9 expects 12.75 and fx 0 expects 127.5.
                const float wantR = (fx + 1) * 0.5f * 255, wantG = (fy + 1) * 0.5f * 255;
                ++checked;
                // 6 levels of red are about 31 texels along x, so this catches displaced pieces
                // and leaves room for filtering and rounding.
                if (std::fabs(got.r - wantR) > 6 || std::fabs(got.g - wantG) > 6 || got.b != 0) {
                    // Prints the first three bad points; wrong goes on counting the rest.
                    if (wrong++ < 3)
                        ADD_FAILURE() << "page (" << fx << ", " << fy << "): rgb " << int(got.r) << " " << int(got.g)
                                      << " " << int(got.b) << ", expected about " << wantR << " " << wantG << " 0";
                }
            }
        EXPECT_EQ(wrong, 0) << "of " << checked << " points";
    }
}

TEST_F(HeadlessRenderTest, ImagesUploadOnlyWhatChanged) {
    Image picture(32, 16, {255, 255, 255, 255});
    auto* r = SceneObject::Create("page")->AddComponent<ImageRenderer>();
    r->source = [&picture] { return &picture; };
    Renderer::RenderFrame();
    EXPECT_EQ(PixelAt(32, 24), (Rgba8{255, 255, 255, 255}));
    // Taken after the first frame, which had to upload the full picture, so later differences show
    // just the changes.
    uint64_t before = Texture::UploadedPixelCount();
    Renderer::RenderFrame();
    EXPECT_EQ(Texture::UploadedPixelCount(), before) << "nothing changed, nothing uploaded";
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.At(x, y) = {0, 0, 0, 255};
    picture.MarkDirty({0, 0, 3, 2});
    Renderer::RenderFrame();
    // The marked rectangle is 3 × 2, so 6 pixels. The base count still holds because the frame
    // between uploaded nothing.
    EXPECT_EQ(Texture::UploadedPixelCount() - before, 6u);
    // The page covers x 16 to 47 and rows 16 to 31 from the top, so (16, 31) is image pixel (0,
    // 0). Row 29 is image row 2, just above the two painted rows.
    EXPECT_EQ(PixelAt(16, 31), (Rgba8{0, 0, 0, 255})) << "image row 0 is the bottom row";
    EXPECT_EQ(PixelAt(16, 29), (Rgba8{255, 255, 255, 255}));
}

TEST_F(HeadlessRenderTest, ScreenshotHoldsWhatWasDrawn) {
    Square({0, 0, 255, 255}, {0, 0, 0}, 10);
    Renderer::RenderFrame();
    auto path = (DataDir() / "shot.png").string();
    ASSERT_TRUE(Renderer::SaveScreenshot(path));
    auto decoded = Png::DecodeFile(path);
    ASSERT_TRUE(decoded);
    const Image& read = *decoded;
    // Must hold before the pixel reads below, which assume the output's size.
    ASSERT_EQ(read.width(), 64);
    EXPECT_EQ(read.At(32, 24), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(read.At(1, 1), (Rgba8{255, 0, 0, 255}));
}

TEST_F(HeadlessRenderTest, InterfaceDrawsOverTheCamerasWithTheGameFont) {
    // Without a font the letter count below would fail for a reason that has nothing to do with
    // drawing.
    ASSERT_FALSE(Font::ResolvePath(false).empty());
    Canvas* canvas = ui::CreateCanvas("UI");
    // The same as the output, so the 40 × 20 panel covers exactly x 12 to 51 and rows 14 to 33,
    // the area counted below.
    canvas->referenceResolution = {64, 48};
    SceneObject* panel = ui::CreateUIObject("Panel", canvas->gameObject());
    panel->GetComponent<RectTransform>()->sizeDelta = {40, 20};
    panel->AddComponent<ui::Image>()->color = {1, 1, 1, 1};
    SceneObject* label = ui::CreateUIObject("Label", panel);
    label->GetComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<ui::Text>();
    text->text = "Hi";
    text->fontSize = 16;
    text->color = {0, 0, 0, 1};
    Renderer::RenderFrame();
    Image img;
    ASSERT_TRUE(Renderer::ReadPixels(img));
    int dark = 0, red = 0;
    for (int y = 14; y < 34; ++y)
        for (int x = 12; x < 52; ++x) {
            Rgba8 p = img.At(x, y);
            // Tests red and green together, so neither the white panel nor the red background
            // counts as dark; a comparison adds 0 or 1.
            dark += p.r < 100 && p.g < 100;
            red += p == Rgba8{255, 0, 0, 255};
        }
    EXPECT_GT(dark, 15) << "the letters are drawn";
    EXPECT_EQ(red, 0) << "the panel covers the camera's clear colour";
    EXPECT_EQ(PixelAt(2, 2), (Rgba8{255, 0, 0, 255})) << "outside the panel the camera shows";
}

// Frames drawn on request only: the frames between leave the screen alone but
// keep the layout current and the picture's changes for the next drawn frame.
TEST_F(HeadlessRenderTest, UndrawnFramesKeepTheirWorkForTheNextDrawnOne) {
    // Lets the App's frames, run here by Step, do the drawing, where the other tests call
    // RenderFrame themselves.
    Renderer::InstallHooks();
    App::SetDrawOnRequest(true);
    Image picture(32, 16, {255, 255, 255, 255});
    auto* page = SceneObject::Create("page")->AddComponent<ImageRenderer>();
    page->source = [&picture] { return &picture; };
    Canvas* canvas = ui::CreateCanvas("UI");
    canvas->referenceResolution = {64, 48};

    App::RequestDraw();
    Step();
    EXPECT_EQ(PixelAt(32, 24), (Rgba8{255, 255, 255, 255}));
    const int64_t drawn = App::DrawnFrameCount();
    const uint64_t uploaded = Texture::UploadedPixelCount();

    // Two changes far apart, on two frames nobody looks at.
    picture.At(0, 0) = {0, 0, 0, 255};
    picture.MarkDirty({0, 0, 1, 1});
    Step();
    picture.At(31, 15) = {0, 0, 255, 255};
    // The two marks are single pixels in opposite corners, set on different undrawn frames. Losing
    // either one would leave its corner white in the screenshot.
    picture.MarkDirty({31, 15, 1, 1});
    // Half the output size, so the layout must give the canvas a scale of 2 although nothing is
    // drawn.
    canvas->referenceResolution = {32, 24};
    Step();
    EXPECT_EQ(App::DrawnFrameCount(), drawn);
    EXPECT_EQ(Texture::UploadedPixelCount(), uploaded) << "nothing uploaded for an undrawn frame";
    // This is image pixel (0, 0), already black in the picture but still white on the screen.
    EXPECT_EQ(PixelAt(16, 31), (Rgba8{255, 255, 255, 255})) << "the screen still holds the last drawn frame";
    EXPECT_FLOAT_EQ(canvas->gameObject()->localScale.x, 2) << "the layout ran on the undrawn frame";

    // A screenshot asks for its frame: both changes show.
    const auto path = (DataDir() / "after.png").string();
    Renderer::RequestScreenshot(path);
    Step();
    EXPECT_EQ(App::DrawnFrameCount(), drawn + 1);
    auto shot = Png::DecodeFile(path);
    ASSERT_TRUE(shot);
    // Rows count from the bottom here. The page's lower left corner is (16, 16), and its last
    // pixel (31, 15) lands on (47, 31).
    EXPECT_EQ(shot->At(16, 16), (Rgba8{0, 0, 0, 255})) << "the first change, bottom-left of the page";
    EXPECT_EQ(shot->At(47, 31), (Rgba8{0, 0, 255, 255})) << "the second change, top-right of the page";
    Step();
    EXPECT_EQ(App::DrawnFrameCount(), drawn + 1) << "the request was for one frame";

    App::SetDrawOnRequest(false);
    Step();
    EXPECT_EQ(App::DrawnFrameCount(), drawn + 2) << "every frame draws again";
    Renderer::RemoveHooks();
}

TEST_F(HeadlessRenderTest, MissingPictureIsNullWithALogLine) {
    // Has to exist before the loads, so that it catches the lines they log.
    LogCapture log;
    EXPECT_EQ(Texture::Load((DataDir() / "none.png").string()), nullptr);
    // A path that climbs out with ".." is turned down with its own log line, while the plain
    // missing file is reported by name.
    EXPECT_EQ(Texture::LoadAsset("../outside.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "none.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));
    Renderer::RenderFrame();  // nothing to draw, nothing breaks
}

// Scene art is kept decoded after its last user lets go, the most recently
// asked first, up to the byte budget: a scene opened again decodes nothing.
TEST_F(HeadlessRenderTest, AssetArtOutlivesItsLastUserWithinTheBudget) {
    // Four bytes per pixel, the measure in which the budget is counted.
    const auto bytes = [](const std::shared_ptr<Texture>& t) { return size_t(t->width()) * size_t(t->height()) * 4; };
    // Loads a config holding the given budget, then drops what was kept before, so each part
    // starts with nothing kept.
    const auto budget = [&](int64_t b) {
        auto file = DataDir() / "config.json";
        WriteFileAtomic(file, "{\"render\": {\"keptAssetBytes\": " + std::to_string(b) + "}}");
        Config::Load(file);
        Texture::DropKeptAssets();
    };
    // Weak pointers watch the textures without being users of them, so expired() tells whether
    // something else still holds one.
    std::weak_ptr<Texture> a, b;
    size_t aBytes = 0, bBytes = 0;
    {
        auto ta = Texture::LoadAsset("home/belt_tile.png");
        auto tb = Texture::LoadAsset("home/gallery_bunting.png");
        ASSERT_TRUE(ta && tb);
        a = ta;
        b = tb;
        aBytes = bytes(ta);
        bBytes = bytes(tb);
    }
    ASSERT_FALSE(a.expired()) << "kept with the default budget";
    // The same pointer, not merely an equal picture, proves that the kept texture is handed out.
    EXPECT_EQ(Texture::LoadAsset("home/belt_tile.png"), a.lock()) << "handed out again, not decoded again";

    // Room for both but one byte: asking for A then B lets A go.
    budget(int64_t(aBytes + bBytes) - 1);
    // The returned pointer dies at the end of the statement, so from here only the kept store can
    // hold the texture. B is asked last, and keeping it pushes the sum one byte over, so A goes.
    a = Texture::LoadAsset("home/belt_tile.png");
    b = Texture::LoadAsset("home/gallery_bunting.png");
    EXPECT_TRUE(a.expired());
    EXPECT_FALSE(b.expired());
    EXPECT_EQ(Texture::KeptAssetBytes(), bBytes);

    budget(0);
    b = Texture::LoadAsset("home/gallery_bunting.png");
    EXPECT_TRUE(b.expired()) << "a budget of 0 keeps nothing";
    EXPECT_EQ(Texture::KeptAssetBytes(), 0u);

    // Leaves the test's budget of 0 behind, so that art is kept again and there is something for
    // Close to let go.
    Config::Load();
    b = Texture::LoadAsset("home/gallery_bunting.png");
    ASSERT_FALSE(b.expired());
    // TearDown closes again afterwards, so Close runs twice in this test.
    Renderer::Close();
    EXPECT_TRUE(b.expired()) << "a closed renderer keeps no art";
    EXPECT_EQ(Texture::KeptAssetBytes(), 0u);
}

}  // namespace
}  // namespace kivvo
