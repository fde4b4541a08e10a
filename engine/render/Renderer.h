// The SDL2 window and renderer. The game opens a window with an accelerated
// renderer where there is one (software otherwise); headless runs and tests
// render with the software renderer into an SDL surface, no window needed.
//
// A frame (frame phase 7): every enabled camera in order of depth draws the
// renderables its culling mask admits (sorted by sorting order, then far to
// near), then its command lists; then the overlays (user-interface canvases)
// in order. Phase 9 takes requested screenshots, then presents. On a frame
// the loop does not draw (App::SetDrawOnRequest), phase 7 only runs the
// overlays' updates and phase 9 presents nothing; a screenshot request asks
// for its frame to be drawn.
//
// Coordinates: "screen" positions in the engine's API are pixels from the
// bottom-left corner of the output (as touch positions are); drawing calls
// get renderer pixels from the top-left (SDL's convention).
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "engine/image/Image.h"
#include "engine/math/Vec.h"

namespace kivvo {

struct RendererOptions {
    int width = 1920;
    int height = 1080;
    bool headless = true;     // software renderer on a surface, no window
    bool fullscreen = false;
    std::string title = "Kivvo Drawing & Coloring Game";
};

class Renderer {
public:
    // Opens the output and sets Screen's size to it. False with a log line when
    // no renderer can be made (the game then runs without drawing).
    static bool Open(const RendererOptions& options);
    static void Close();
    static bool IsOpen();
    static bool IsHeadless();
    // Changes the counter each time a renderer is opened (textures recreate on change).
    static uint64_t Generation();

    static SDL_Renderer* sdl();
    static SDL_Window* window();   // null when headless
    static int width();            // output size in pixels
    static int height();
    // True when the window's renderer waits for vertical sync on present.
    static bool HasVSync();
    // Full screen on the window's display (the desktop's resolution), or back
    // to the window. The new size reaches Screen in the next frame. False
    // (with a log line) when headless or refused by the system.
    static bool SetFullscreen(bool fullscreen);
    static bool IsFullscreen();

    // Adds the render (phase 7) and present (phase 9) hooks to the app loop.
    // Called once by the game; tests may call RenderFrame themselves.
    static void InstallHooks();
    static void RemoveHooks();

    // Draws every camera, then the overlays. Does nothing when closed.
    static void RenderFrame();
    // Frame phase 7: RenderFrame on a drawn frame (App::IsFrameDrawn), else
    // only the overlays' updates.
    static void RenderPhase();
    static void Present();

    // When on, a frame that would draw exactly the picture already on screen
    // is neither drawn nor presented, and a frame that changes draws again
    // only the rectangles that changed: into the output itself when it keeps
    // its picture between presents (BackBuffer::Kept), else into a texture
    // that keeps the screen, copied to the output whole (off by default; the
    // game turns it on for its window, where a still or nearly still screen
    // should cost little).
    static void SetSkipUnchangedFrames(bool skip);
    // Whether this frame's RenderFrame drew (and Present will present).
    static bool DrewLastFrame();
    static uint64_t SkippedFrameCount();
    // Screen pixels drawn again since the renderer opened, when frames are
    // skipped: a changed frame draws only the rectangle that changed.
    static uint64_t DrawnPixelCount();
    // The next frame is drawn whatever its fingerprint says.
    static void RequestDraw();

    // Whether the output still holds the last presented picture when the next
    // frame is drawn (a back buffer that swaps by copying does). When it does,
    // a frame that changes a little draws that part straight into it, with no
    // texture of the screen to copy over it whole on every present. A window
    // finds out on its first drawn frames (Unknown: a marked pixel is read back
    // after a present); headless output is taken as Lost unless a test says
    // otherwise. In the browser the canvas is cleared after each frame: Lost.
    enum class BackBuffer { Unknown, Kept, Lost };
    static void SetBackBuffer(BackBuffer b);
    static BackBuffer backBuffer();

    // Overlays draw after all cameras in ascending `order` (the UI canvases use
    // their sorting order). `update`, when given, runs in every render phase,
    // drawn or not, just before `draw` would: work the rest of the frame
    // depends on (a layout). Returns an id for RemoveOverlay.
    static int AddOverlay(int order, std::function<void(SDL_Renderer*)> draw, std::function<void()> update = {});
    static void RemoveOverlay(int id);
    static void SetOverlayOrder(int id, int order);

    // Reads the output's pixels into `out` (rows bottom-up, as Images are).
    static bool ReadPixels(Image& out);
    // Saves the output as PNG now (after the frame's render, before present).
    static bool SaveScreenshot(const std::string& path);
    // Saves the output as PNG at the end of this frame's render (phase 9); the
    // frame is drawn (App::RequestDraw).
    static void RequestScreenshot(const std::string& path);
};

}  // namespace kivvo
