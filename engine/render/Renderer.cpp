// Window, renderer and the frame's drawing.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/IdlePace.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/render/RenderCalls.h"
#include "engine/render/RenderCommandList.h"
#include "engine/render/Texture.h"
#include "engine/render/Renderable.h"
#include "engine/render/detail/PngIo.h"

namespace kivvo {
namespace {

struct Overlay {
    int id;
    int order;
    std::function<void(SDL_Renderer*)> draw;
    std::function<void()> update;
};

struct RendererState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless output
    bool headless = true;
    bool vsync = false;
    bool videoInit = false;
    uint64_t generation = 0;
    int width = 0, height = 0;
    std::vector<Overlay> overlays;
    int nextOverlay = 1;
    int eventsHook = 0, renderHook = 0, presentHook = 0;
    std::vector<std::string> screenshots;
    SleepTimeout appliedSleep = SleepTimeout::SystemSetting;
    // Windowed runs keep the picture on screen while nothing in it changes.
    bool skipUnchanged = false;
    // The picture on screen, kept in a texture of the screen's size, and the
    // record of the frame it shows.
    SDL_Texture* keptScreen = nullptr;
    int keptWidth = 0, keptHeight = 0;
    RenderCalls::FrameRecord record;
    bool hasRecord = false;
    bool keptValid = false;  // the kept texture holds the picture on screen
    bool lastBig = false;    // the last drawn frame changed much of the screen
    uint64_t drawnPixels = 0;
    bool mustDraw = true;
    bool drewFrame = false;
    bool watching = false;
    uint64_t skippedFrames = 0;
    // Whether the output keeps the presented picture; while Unknown, the
    // first drawn frame is presented with a marked pixel, read back at the next.
    Renderer::BackBuffer backBuffer = Renderer::BackBuffer::Lost;
    bool probePresented = false;
};

// A colour no picture is likely to have in its corner, exact in 16-bit formats too.
constexpr Uint8 PROBE_RGB[3] = {248, 4, 248};

RendererState& S() {
    static RendererState s;
    return s;
}

void RefreshSize() {
    auto& s = S();
    int w = 0, h = 0;
    // A failed query or an empty output keeps the last good size, so Screen is never given a zero
    // from here.
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) == 0 && w > 0 && h > 0 && (w != s.width || h != s.height)) {
        // Open sets the width to 0 before its first call, so only later size changes are logged
        // here.
        if (s.width > 0) Log::Infof("Screen {} x {}", w, h);
        s.width = w;
        s.height = h;
        Screen::SetSize(w, h);
    }
}

void ApplySleepSetting() {
    auto& s = S();
    // SDL is called only when the setting differs from the one last applied, so this is cheap to
    // run every frame.
    if (!s.window || Screen::sleepTimeout() == s.appliedSleep) return;
    s.appliedSleep = Screen::sleepTimeout();
    if (s.appliedSleep == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void RenderCamera(Camera& cam) {
    auto& s = S();
    SDL_Renderer* r = s.renderer;
    SDL_Texture* target = nullptr;
    if (cam.targetTexture) {
        target = cam.targetTexture->sdl();
        if (!target) return;
    }
    RenderCalls::SetTarget(r, target);
    Vec2 out = cam.OutputSize();
    Rect pr = cam.pixelRect();
    SDL_Rect vp{int(std::lround(pr.x)), int(std::lround(out.y - pr.y - pr.height)), int(std::lround(pr.width)),
                int(std::lround(pr.height))};
    if (vp.w <= 0 || vp.h <= 0) return;
    RenderCalls::SetViewport(r, &vp);
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        SDL_Color c = Draw::ToSdl(cam.backgroundColor);
        RenderCalls::SetDrawBlendMode(r, SDL_BLENDMODE_NONE);
        RenderCalls::SetDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_Rect all{0, 0, vp.w, vp.h};
        RenderCalls::FillRect(r, &all);
    }
    thread_local std::vector<Renderable*> list;
    list.clear();
    for (Renderable* rd : Renderable::All()) {
        if (!rd->isActiveAndEnabled()) continue;
        int layer = rd->gameObject()->layer;
        if (layer < 0 || layer > 31 || !(cam.cullingMask & (1u << layer))) continue;
        list.push_back(rd);
    }
    // Sort keys are read once: position() walks the parents.
    thread_local std::vector<std::pair<float, Renderable*>> keyed;
    keyed.clear();
    for (Renderable* rd : list) keyed.emplace_back(rd->gameObject()->position().z, rd);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
        if (a.first != b.first) return a.first > b.first;
        return a.second->enableSerial() < b.second->enableSerial();
    });
    RenderContext ctx{r, cam.WorldToViewportPixels(), &cam};
    for (auto& [z, rd] : keyed) rd->Render(ctx);
    for (auto& cl : cam.commandLists()) cl->Execute(ctx);
    RenderCalls::SetViewport(r, nullptr);
    RenderCalls::SetTarget(r, nullptr);
}

// The calls of one frame, from the cleared screen to the last overlay.
void DrawFrame(SDL_Renderer* r) {
    auto& s = S();
    RenderCalls::SetTarget(r, nullptr);
    RenderCalls::SetViewport(r, nullptr);
    RenderCalls::SetDrawColor(r, 0, 0, 0, 255);
    RenderCalls::Clear(r);
    for (Camera* cam : Camera::allCameras()) RenderCamera(*cam);
    RenderCalls::SetViewport(r, nullptr);
    auto overlays = s.overlays;
    std::stable_sort(overlays.begin(), overlays.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    for (auto& ov : overlays) ov.draw(r);
}

// The texture that keeps the picture on screen, made again for a new size.
// False when the renderer has no such textures: then every frame that changes
// is drawn whole, straight to the screen.
bool EnsureKeptScreen() {
    auto& s = S();
    if (s.keptScreen && s.keptWidth == s.width && s.keptHeight == s.height) return true;
    if (s.keptScreen) SDL_DestroyTexture(s.keptScreen);
    // The screen's own pixel format: blending into another one may round otherwise.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info{};
    if (s.surface) format = s.surface->format->format;
    else if (SDL_GetRendererInfo(s.renderer, &info) == 0 && info.num_texture_formats > 0) format = info.texture_formats[0];
    s.keptScreen = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_TARGET, s.width, s.height);
    s.keptWidth = s.width;
    s.keptHeight = s.height;
    s.keptValid = false;
    if (!s.keptScreen) {
        Log::Warningf("No texture keeps the screen ({}); changed frames are drawn whole", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(s.keptScreen, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(s.keptScreen, SDL_ScaleModeNearest);
    return true;
}

// The marked pixel of the last present, read back from the output.
bool ProbeKept(SDL_Renderer* r) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_Rect corner{0, 0, 1, 1};
    Uint8 px[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(r, &corner, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(px[i]) - int(PROBE_RGB[i])) > 8) return false;
    return true;
}

void MarkProbe(SDL_Renderer* r) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, PROBE_RGB[0], PROBE_RGB[1], PROBE_RGB[2], 255);
    SDL_Rect corner{0, 0, 1, 1};
    SDL_RenderFillRect(r, &corner);
}

// A window uncovered, resized or shown again needs its picture back even when
// the scene did not change.
int WatchWindowEvents(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT) {
        switch (e->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: S().mustDraw = true; break;
            default: break;
        }
    } else if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET) {
        S().mustDraw = true;
    }
    return 0;
}

}  // namespace

bool Renderer::Open(const RendererOptions& o) {
    Close();
    auto& s = S();
    s.headless = o.headless;
    int w = std::clamp(o.width, 16, 16384), h = std::clamp(o.height, 16, 16384);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (o.headless) {
        s.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s.surface) {
            Log::Errorf("Headless output {} x {} cannot be made: {}", w, h, SDL_GetError());
            return false;
        }
        s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Errorf("No video device: {}", SDL_GetError());
            return false;
        }
        s.videoInit = true;
        Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!s.window) {
            Log::Errorf("The window cannot be opened: {}", SDL_GetError());
            Close();
            return false;
        }
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!s.renderer) {
            Log::Warningf("No accelerated renderer ({}); drawing in software", SDL_GetError());
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!s.renderer) {
        Log::Errorf("No renderer can be made: {}", SDL_GetError());
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    ++s.generation;
    s.width = s.height = 0;
    RefreshSize();
    s.appliedSleep = SleepTimeout::SystemSetting;
    s.hasRecord = false;
    s.mustDraw = true;
    s.probePresented = false;
#ifdef __EMSCRIPTEN__
    s.backBuffer = BackBuffer::Lost;
#else
    s.backBuffer = o.headless ? BackBuffer::Lost : BackBuffer::Unknown;
#endif
    if (s.window && !s.watching) {
        SDL_AddEventWatch(WatchWindowEvents, nullptr);
        s.watching = true;
    }
    Log::Infof("Renderer '{}' open, {} x {}{}", info.name ? info.name : "?", s.width, s.height,
               o.headless ? " (headless)" : "");
    return true;
}

void Renderer::Close() {
    Texture::DropKeptAssets();  // while their SDL textures can still be destroyed
    auto& s = S();
    if (s.watching) SDL_DelEventWatch(WatchWindowEvents, nullptr);
    s.watching = false;
    if (s.keptScreen) SDL_DestroyTexture(s.keptScreen);
    s.keptScreen = nullptr;
    s.hasRecord = false;
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.surface) SDL_FreeSurface(s.surface);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.renderer = nullptr;
    s.surface = nullptr;
    s.window = nullptr;
    s.videoInit = false;
    s.screenshots.clear();
}

bool Renderer::IsOpen() { return S().renderer != nullptr; }
bool Renderer::IsHeadless() { return S().headless; }
uint64_t Renderer::Generation() { return S().generation; }
SDL_Renderer* Renderer::sdl() { return S().renderer; }
SDL_Window* Renderer::window() { return S().window; }
int Renderer::width() { return S().width; }
int Renderer::height() { return S().height; }
bool Renderer::HasVSync() { return S().vsync; }

bool Renderer::SetFullscreen(bool fullscreen) {
    SDL_Window* w = S().window;
    if (!w) return false;
    if (SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warningf("Full screen cannot be switched {}: {}", fullscreen ? "on" : "off", SDL_GetError());
        return false;
    }
    Log::Infof("Full screen {}", fullscreen ? "on" : "off");
    return true;
}

bool Renderer::IsFullscreen() {
    SDL_Window* w = S().window;
    return w && (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Renderer::InstallHooks() {
    auto& s = S();
    if (s.renderHook) return;
    // After the input layer has read this frame's window events: the new size
    // is known before the pointer events of the frame.
    s.eventsHook = App::AddHook(FramePhase::PlatformEvents, [] {
        if (S().renderer) RefreshSize();
    });
    s.renderHook = App::AddHook(FramePhase::Render, [] { RenderPhase(); });
    s.presentHook = App::AddHook(FramePhase::Present, [] { Present(); });
}

void Renderer::RemoveHooks() {
    auto& s = S();
    if (s.eventsHook) App::RemoveHook(s.eventsHook);
    if (s.renderHook) App::RemoveHook(s.renderHook);
    if (s.presentHook) App::RemoveHook(s.presentHook);
    s.eventsHook = s.renderHook = s.presentHook = 0;
}

// The overlays' work of every render phase, drawn or not (layouts), once a frame.
static void UpdateOverlays() {
    auto overlays = S().overlays;
    std::stable_sort(overlays.begin(), overlays.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    for (auto& ov : overlays)
        if (ov.update) ov.update();
}

void Renderer::RenderPhase() {
    auto& s = S();
    if (App::IsFrameDrawn()) {
        RenderFrame();
        return;
    }
    // A frame nobody looks at: only what the next frames depend on.
    s.drewFrame = false;
    if (!s.renderer) return;
    RefreshSize();
    ApplySleepSetting();
    UpdateOverlays();
}

void Renderer::RenderFrame() {
    auto& s = S();
    s.drewFrame = false;
    if (!s.renderer) return;
    RefreshSize();
    ApplySleepSetting();
    UpdateOverlays();
    SDL_Renderer* r = s.renderer;
    if (!s.skipUnchanged) {
        RenderCalls::SetScreen(nullptr, nullptr);
        DrawFrame(r);
        s.drewFrame = true;
        return;
    }
    // Walk the frame once without drawing; compared with the frame on screen,
    // it tells what must be drawn again.
    RenderCalls::FrameRecord record;
    RenderCalls::BeginRecord(s.width, s.height);
    DrawFrame(r);
    RenderCalls::EndRecord(record);
    if (s.probePresented) {
        s.probePresented = false;
        const bool keeps = ProbeKept(r);
        s.backBuffer = keeps ? BackBuffer::Kept : BackBuffer::Lost;
        Log::Infof("The output {} its picture from one present to the next", keeps ? "keeps" : "does not keep");
        // The marked pixel, or a picture that is gone, is drawn over whole.
        s.mustDraw = true;
    }
    // Drawn straight into an output that keeps its picture, else into the kept texture.
    const bool direct = s.backBuffer == BackBuffer::Kept;
    if (direct && s.keptScreen) {
        SDL_DestroyTexture(s.keptScreen);
        s.keptScreen = nullptr;
        s.keptValid = false;
    }
    const bool kept = direct || EnsureKeptScreen();
    std::vector<SDL_Rect> damage{{0, 0, s.width, s.height}};
    if (s.hasRecord && !s.mustDraw) damage = RenderCalls::Damage(s.record, record);
    s.record = std::move(record);
    s.hasRecord = true;
    s.mustDraw = false;
    if (damage.empty() && s.screenshots.empty()) {
        ++s.skippedFrames;
        return;
    }
    uint64_t area = 0;
    for (const SDL_Rect& d : damage) area += uint64_t(d.w) * uint64_t(d.h);
    // Past a third of the screen one whole draw costs less than drawing the
    // parts again and then copying the kept screen: a second such frame in a
    // row (a screen that keeps moving) goes straight to the window. A single
    // one still goes to the kept screen, which the small changes after it need.
    const uint64_t screen = uint64_t(s.width) * uint64_t(s.height);
    const bool big = area * 3 >= screen;
    const bool straight = !kept || (big && s.lastBig);
    s.lastBig = big;
    if (direct) {
        // The output still shows the last frame: only the damage is drawn over it.
        for (const SDL_Rect& d : damage) {
            RenderCalls::SetScreen(nullptr, &d);
            DrawFrame(r);
            s.drawnPixels += uint64_t(d.w) * uint64_t(d.h);
        }
        RenderCalls::SetScreen(nullptr, nullptr);
    } else if (!straight) {
        // Only the damaged parts of the kept screen are drawn again (all of
        // it when a whole frame went straight to the window since).
        if (!s.keptValid) damage = {{0, 0, s.width, s.height}};
        for (const SDL_Rect& d : damage) {
            RenderCalls::SetScreen(s.keptScreen, &d);
            DrawFrame(r);
            s.drawnPixels += uint64_t(d.w) * uint64_t(d.h);
        }
        RenderCalls::SetScreen(nullptr, nullptr);
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetViewport(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderCopy(r, s.keptScreen, nullptr, nullptr);
        s.keptValid = true;
    } else {
        RenderCalls::SetScreen(nullptr, nullptr);
        DrawFrame(r);
        s.drawnPixels += screen;
        s.keptValid = false;
    }
    s.drewFrame = true;
}

void Renderer::Present() {
    auto& s = S();
    if (!s.renderer) {
        IdlePace::EndFrame(false);
        return;
    }
    // A screenshot asked for after the render phase of a frame that was not
    // drawn: the picture is drawn now rather than saved stale.
    if (!s.drewFrame && !s.screenshots.empty()) RenderFrame();
    IdlePace::EndFrame(s.drewFrame);
    if (!s.drewFrame) return;
    auto shots = std::move(s.screenshots);
    s.screenshots.clear();
    for (auto& path : shots) SaveScreenshot(path);
    if (s.skipUnchanged && s.backBuffer == BackBuffer::Unknown && !s.probePresented) {
        MarkProbe(s.renderer);
        s.probePresented = true;
    }
    SDL_RenderPresent(s.renderer);
}

void Renderer::SetSkipUnchangedFrames(bool skip) {
    S().skipUnchanged = skip;
    S().probePresented = false;
    S().hasRecord = false;
    S().lastBig = false;
    S().mustDraw = true;
}
uint64_t Renderer::DrawnPixelCount() { return S().drawnPixels; }
bool Renderer::DrewLastFrame() { return S().drewFrame; }
uint64_t Renderer::SkippedFrameCount() { return S().skippedFrames; }
void Renderer::RequestDraw() { S().mustDraw = true; }
void Renderer::SetBackBuffer(BackBuffer b) {
    S().backBuffer = b;
    S().probePresented = false;
    S().mustDraw = true;
}
Renderer::BackBuffer Renderer::backBuffer() { return S().backBuffer; }

int Renderer::AddOverlay(int order, std::function<void(SDL_Renderer*)> draw, std::function<void()> update) {
    int id = S().nextOverlay++;
    S().overlays.push_back({id, order, std::move(draw), std::move(update)});
    return id;
}

void Renderer::RemoveOverlay(int id) {
    auto& o = S().overlays;
    o.erase(std::remove_if(o.begin(), o.end(), [id](const Overlay& x) { return x.id == id; }), o.end());
}

void Renderer::SetOverlayOrder(int id, int order) {
    for (auto& o : S().overlays)
        if (o.id == id) o.order = order;
}

bool Renderer::ReadPixels(Image& out) {
    auto& s = S();
    if (!s.renderer) return false;
    // Reading takes pixels from the current target, so any render texture must be unbound first.
    // The caller's target and viewport are not restored.
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_RenderSetViewport(s.renderer, nullptr);
    int w = s.width, h = s.height;
    std::vector<uint8_t> rows(size_t(w) * h * 4);
    if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), w * 4) != 0) {
        Log::Errorf("The screen cannot be read: {}", SDL_GetError());
        return false;
    }
    out.Resize(w, h);
    // SDL returns the top row first and Image keeps the bottom row first: with h = 1080, row 0
    // goes to row 1079.
    for (int y = 0; y < h; ++y) std::memcpy(out.Row(h - 1 - y), rows.data() + size_t(y) * w * 4, size_t(w) * 4);
    // The screen is opaque; the clear of a render target may leave alpha below 255.
    for (int i = 0; i < w * h; ++i) out.Data()[i].a = 255;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    Image img;
    if (!ReadPixels(img)) return false;
    if (!detail::WritePngFile(path, img)) return false;
    Log::Infof("Screenshot {}", path);
    return true;
}

void Renderer::RequestScreenshot(const std::string& path) {
    S().screenshots.push_back(path);
    App::RequestDraw();
}

}  // namespace kivvo
