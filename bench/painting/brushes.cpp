// Brush costs on this machine: single swatches through our rasteriser next to
// the same swatches through pixman (the reference to beat), one input event
// of every shipped brush, and the flood fill of a whole colouring page.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/Paths.h"
#include "painting/brush/BrushContext.h"
#include "painting/brush/BrushLibrary.h"
#include "painting/brush/InputController.h"
#include "painting/brush/LineConfig.h"
#include "painting/canvas/CanvasController.h"
#include "painting/filters/MaterialCache.h"
#include "painting/filters/MeshUtil.h"
#include "painting/page/PageConfig.h"
#include "painting/raster/SwatchRasterizer.h"

#if defined(KIVVO_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace kivvo {
namespace {

// Page size in pixels, shared by our raster target, the pixman page and the blank brush page, so
// their per-pixel figures can be compared.
constexpr int W = 1322, H = 930;
const Color kTint{0.85f, 0.25f, 0.4f, 1.0f};

// Round soft swatch alpha (the shipped soft tip's profile), radius in texels.
float SoftAlpha(float dx, float dy, float size) {
    // size is the diameter, so r is 0 at the centre and 1 on the rim.
    float r = std::sqrt(dx * dx + dy * dy) / (size / 2);
    // Corners of the square lie beyond the rim. Clamping gives them alpha 0 and keeps the base of
    // the power below from going negative.
    float t = std::clamp(r, 0.0f, 1.0f);
    // A smoothstep falloff, then sharpened by the power: halfway out t and s are both 0.5 and
    // alpha is about 0.35, stored as 90 in the mask.
    float s = t * t * (3 - 2 * t);
    return std::pow(1 - s, 1.5f);
}

std::vector<uint8_t> SoftMask(int size) {
    std::vector<uint8_t> m(size_t(size) * size);
    // The centre lies between texels for an even size (9.5 for 20), which keeps the mask
    // symmetric.
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) m[size_t(y) * size + x] = uint8_t(std::lround(SoftAlpha(x - c, y - c, size) * 255));
    return m;
}

// White texels with the mask as alpha, so the tip brings no colour of its own and the tint comes
// from the mesh.
RasterTexture SoftTip(int size) {
    auto img = std::make_shared<Image>(size, size);
    std::vector<uint8_t> m = SoftMask(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img->At(x, y) = {255, 255, 255, m[size_t(y) * size + x]};
    return img;
}

// ------------------------------------------------------------ single swatches

void DrawOurs(benchmark::State& state, int size, int tipSize, float rotation) {
    Image page(W, H, {255, 255, 255, 255});
    Material material("soft", BlendMode::Alpha);
    material.SetTexture("_MainTex", SoftTip(tipSize));
    SwatchMesh mesh = MeshUtil::CreatePlaneMesh(float(size), float(size));
    MeshUtil::ChangeMeshColor(mesh, kTint);
    // The second member places the drawing origin at the page centre, (661, 465).
    const RasterTarget target{&page, {W / 2.0f, H / 2.0f}};
    // Centred on the page; an even size puts the unrotated swatch's texels on pixels.
    const Affine2 m = Affine2::TRS({size % 2 ? 0.5f : 0.0f, size % 2 ? 0.5f : 0.0f}, rotation, {1, 1});
    SwatchRasterizer::DrawMesh(target, mesh, m, material);  // prepares the tip once
    for (auto _ : state) {
        // Each pass blends over the result of the one before; the page is not cleared, so no
        // clearing cost enters the time.
        benchmark::DoNotOptimize(SwatchRasterizer::DrawMesh(target, mesh, m, material));
        benchmark::ClobberMemory();
    }
    // Counts the swatch's own area, also when it is rotated, the same way as the pixman runs do.
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}

// The tip has the size of the swatch, so texels map one to one; the rotated run instead shrinks a
// 256-texel tip to the swatch size.
void BM_Swatch(benchmark::State& state) { DrawOurs(state, int(state.range(0)), int(state.range(0)), 0); }
void BM_SwatchRotated(benchmark::State& state) { DrawOurs(state, int(state.range(0)), 256, 30.0f); }
BENCHMARK(BM_Swatch)->Arg(20)->Arg(100)->Arg(300);
BENCHMARK(BM_SwatchRotated)->Arg(100);

#if defined(KIVVO_HAVE_PIXMAN)
// pixman draws straight into bits, so bits must be declared before dst and must not be resized
// while dst exists.
struct PixmanPage {
    std::vector<uint32_t> bits = std::vector<uint32_t>(size_t(W) * H, 0xFFFFFFFFu);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, bits.data(), W * 4);
    pixman_image_t* solid = nullptr;
    PixmanPage() {
        // pixman takes 16-bit channels with colour premultiplied by alpha. At full alpha the tint
        // needs no multiplying: 0.85 becomes 55704.
        pixman_color_t c{uint16_t(kTint.r * 65535), uint16_t(kTint.g * 65535), uint16_t(kTint.b * 65535), 65535};
        solid = pixman_image_create_solid_fill(&c);
    }
    // The images are released here while bits is still alive, as members are destroyed after this
    // body.
    ~PixmanPage() {
        pixman_image_unref(solid);
        pixman_image_unref(dst);
    }
};

void BM_PixmanSwatch(benchmark::State& state) {
    const int size = int(state.range(0));
    PixmanPage page;
    std::vector<uint8_t> mask = SoftMask(size);
    // pixman wants row strides in multiples of four bytes, so rows are padded: 20 stays 20, while
    // 21 would become 24.
    const int stride = (size + 3) & ~3;
    std::vector<uint8_t> padded(size_t(stride) * size);
    for (int y = 0; y < size; ++y) std::copy_n(&mask[size_t(y) * size], size, &padded[size_t(y) * stride]);
    // The image borrows the memory of padded, which therefore has to outlive it.
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, size, size, reinterpret_cast<uint32_t*>(padded.data()), stride);
    const int x = W / 2 - size / 2, y = H / 2 - size / 2;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, page.solid, m, page.dst, 0, 0, 0, 0, x, y, size, size);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(m);
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}

void BM_PixmanSwatchRotated(benchmark::State& state) {
    const int size = int(state.range(0)), tip = 256;
    PixmanPage page;
    std::vector<uint8_t> mask = SoftMask(tip);
    // A width of 256 is already a multiple of four, so the mask is used without padding.
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, tip, tip, reinterpret_cast<uint32_t*>(mask.data()), tip);
    // Destination → tip: scale 256/size, rotate back by 30°, about the page centre.
    const double th = 30.0 * 3.14159265358979 / 180.0, k = double(tip) / size, cx = W / 2.0, cy = H / 2.0;
    pixman_f_transform ft{};
    ft.m[0][0] = std::cos(th) * k;
    ft.m[0][1] = std::sin(th) * k;
    // The offsets in this column send the page centre (661, 465) to the tip centre (128, 128): the
    // centre is rotated and scaled like any point, then subtracted from 128.
    ft.m[0][2] = tip / 2.0 - (std::cos(th) * cx + std::sin(th) * cy) * k;
    ft.m[1][0] = -std::sin(th) * k;
    ft.m[1][1] = std::cos(th) * k;
    ft.m[1][2] = tip / 2.0 - (-std::sin(th) * cx + std::cos(th) * cy) * k;
    ft.m[2][2] = 1;
    pixman_transform_t t;
    // pixman samples with a 16.16 fixed-point matrix, so the floating-point one is converted once
    // before timing.
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(m, &t);
    pixman_image_set_filter(m, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Half the side of the box around the rotated square: for size 100, 100 × (0.866 + 0.5) / 2 is
    // 68.3, rounded up to 69, so 138 × 138 pixels are composited.
    const int half = int(std::ceil(size * (std::cos(th) + std::sin(th)) / 2));
    const int x = int(cx) - half, y = int(cy) - half;
    for (auto _ : state) {
        // The mask origin equals the destination origin because the transform expects page
        // coordinates. Passing 0, 0 would sample the wrong part of the tip.
        pixman_image_composite32(PIXMAN_OP_OVER, page.solid, m, page.dst, 0, 0, x, y, x, y, 2 * half, 2 * half);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(m);
    state.SetItemsProcessed(state.iterations() * int64_t(size) * size);
}
BENCHMARK(BM_PixmanSwatch)->Arg(20)->Arg(100)->Arg(300);
BENCHMARK(BM_PixmanSwatchRotated)->Arg(100);
#endif

// ------------------------------------------------------------ brushes

// A canvas at the origin on a page of its own and a plain input controller.
struct BrushBench {
    std::filesystem::path dir;
    // These three point at components of world objects; the bench does not delete them, and they
    // must not be used after World::Reset.
    CanvasController* canvas = nullptr;
    LineConfig* line = nullptr;
    InputController* input = nullptr;

    explicit BrushBench(std::shared_ptr<IPageConfig> page = nullptr) {
        Log::SetConsoleEnabled(false);
        Time::UseSteppedClock(1.0f / 60.0f);
        // A fixed seed gives brushes that draw random numbers the same sequence on each run.
        Random::Seed(7);
        // mkdtemp writes the unique name into this buffer, so it has to be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/kivvo-bench-brushes-XXXXXX";
        dir = mkdtemp(pattern);
        Paths::InitDataFolder(dir.string());
        Paths::InitAssetsFolder();
        World::Reset();
        if (!page) page = std::make_shared<BlankPageConfig>(PagePath("BlankPages/bench", 0), W, H);
        canvas = SceneObject::Create("Canvas")->AddConfigured<CanvasController>([&](CanvasController& c) {
            c._startPageConfig = page;
            c.DefaultBGColor = {1, 1, 1, 1};
        });
        SceneObject* o = SceneObject::Create("Input");
        line = o->AddComponent<LineConfig>();
        input = o->AddComponent<InputController>();
        input->Canvas = canvas;
    }
    ~BrushBench() {
        // Order matters: queued writes finish before their folder is deleted, and the world goes
        // before the cached materials its components may use.
        FileWriter::Shared().Drain();
        World::Reset();
        MaterialCache::PurgeCache();
        // The overload with an error code does not throw for a file system error, which a
        // destructor must not let escape.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// One input event moving 60 page pixels, back and forth across the page so the
// line never ends; the frame that follows (mesh release) is not timed.
void BM_ContinueLine(benchmark::State& state, const char* brushName) {
    BrushBench bench;
    // Loaded after the bench is built, because its constructor sets the assets folder.
    bench.line->Brush = BrushLibrary::Get(brushName);
    if (!bench.line->Brush) {
        state.SkipWithError("brush did not load");
        return;
    }
    bench.line->Scale = float(state.range(0));
    bench.line->Color.SetColor({0.9f, 0.3f, 0.2f, 1});
    float x = -540, dir = 60, y = 0;
    // The finger id 0 ties this call to the ContinueLine and EndLine calls below.
    bench.input->BeginLine(bench.line, 0, {x, y}, false);
    for (auto _ : state) {
        x += dir;
        // At an edge the step is reversed and applied twice: from 540, x goes to 600, then back to
        // 480. y moves on by 37, or returns to -200 once above 200, so the passes do not all cover
        // the same row.
        if (x > 540 || x < -540) {
            dir = -dir;
            x += 2 * dir;
            y = y > 200 ? -200 : y + 37;
        }
        // The |x| term bends each pass into a shallow V, 54 higher at the edges than in the
        // middle, so the stroke is not purely horizontal.
        bench.input->ContinueLine(0, {x, y + std::fabs(x) * 0.1f}, false);
        state.PauseTiming();
        App::RunFrame();
        state.ResumeTiming();
    }
    bench.input->EndLine(0, {x, y});
}

void RegisterBrushes() {
    // Registered at run time so that one function serves all eight brushes. The names are string
    // literals, so the stored pointers stay valid. The arguments 1 and 3 become the line's Scale.
    for (const char* name : {"Standard", "Crayon", "Glitter", "Rainbow", "Stamp", "Eraser", "Neon", "FloodFill"})
        benchmark::RegisterBenchmark((std::string("BM_ContinueLine/") + name).c_str(), BM_ContinueLine, name)
            ->Arg(1)
            ->Arg(3)
            ->Unit(benchmark::kMicrosecond);
}
// The initialiser runs before main, so the brushes are registered by the time the benchmarks are
// started; the comma expression just supplies a value to store.
const int kRegistered = (RegisterBrushes(), 0);

// The flood-fill brush lifted on a 1322 × 930 colouring page: one page-sized
// swatch with the region test (the undo snapshot of the tap is not included).
void BM_FloodFillPage(benchmark::State& state) {
    // The page in the next line is built before the BrushBench constructor body runs, so the
    // assets folder has to be set here already.
    Paths::InitAssetsFolder();
    BrushBench bench(std::make_shared<PageConfig>(PageConfigPathInfo(PagePath("pages/boat", 0))));
    bench.line->Brush = BrushLibrary::Get("FloodFill");
    if (!bench.line->Brush || !bench.canvas->RegionTexture) {
        state.SkipWithError("flood fill brush or region picture missing");
        return;
    }
    // In page pixels from the centre, so within the half extents of 661 × 465.
    const Vec2 sky{-500, 400};
    int i = 0;
    for (auto _ : state) {
        // Red steps through seven values, 0 to 6/7, so consecutive fills differ in colour.
        bench.line->Color.SetColor({float(i++ % 7) / 7.0f, 0.5f, 0.8f, 1});
        // A fresh context per pass takes one point and applies its filters directly, without
        // BeginLine or EndLine; building the context is part of the time.
        BrushContext context(bench.canvas, bench.line, bench.input);
        context.ResetBrushContext();
        context.AddPoint(sky);
        context.ApplyFilters(true);
    }
    // Counts the whole page, however much of it the filled region covers.
    state.SetItemsProcessed(state.iterations() * int64_t(W) * H);
}
BENCHMARK(BM_FloodFillPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kivvo
