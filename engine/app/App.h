// The main loop: one call of RunFrame runs the fixed frame phases
//   1 platform events → input   2 pointer events   3 Start   4 Update
//   5 update-phase routines     6 LateUpdate       7 render
//   8 end-of-frame routines     9 scene loads, deferred destroys, present, Time
// Subsystems that live above engine/object (input, ui, render) plug into the
// phases through hooks, so the loop runs with or without a window. At the end
// of phase 1, when the screen's shape changed, the scenes hear of it
// (IScreenShapeListener in Screen.h).
//
// Drawing on request: a headless run can leave out the drawing of frames whose
// picture nobody looks at (SetDrawOnRequest). The render hooks still run every
// frame and ask IsFrameDrawn(); what they must keep up to date (layouts) they
// do either way, and what only a picture needs (texture uploads) they leave
// marked until the next drawn frame, so the game runs the same with or without
// the pictures. A frame is drawn when someone asked for it before its render
// phase (RequestDraw: a screenshot, a pixel read). Windowed runs draw every
// frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kivvo {

enum class FramePhase { PlatformEvents, PointerEvents, Render, Present };

class App {
public:
    // Adds a hook called in `phase`; hooks run in the order added. Returns an id
    // for RemoveHook.
    static int AddHook(FramePhase phase, std::function<void()> hook);
    // The same, run before the hooks already there (input that must be seen
    // by the input layer in the same frame, when that layer is installed).
    static int AddFirstHook(FramePhase phase, std::function<void()> hook);
    static void RemoveHook(int id);

    static void RunFrame();
    static void RunFrames(int count);

    static void RequestQuit();
    static bool IsQuitRequested();
    // Forgets a quit request (tests that run several games in one process).
    static void ResetQuit();
    // Ends the process-wide work: drains the file writer, destroys every scene.
    static void Shutdown();

    // On: a frame is drawn only when RequestDraw was called for it. Off (the
    // default): every frame is drawn.
    static void SetDrawOnRequest(bool on);
    static bool IsDrawOnRequest();
    // This frame's picture is used: draw it. From phase 8 on, the request is
    // for the next frame.
    static void RequestDraw();
    // Whether this frame draws its picture (decided when phase 7 starts; before
    // that, whether it will as things stand).
    static bool IsFrameDrawn();
    // Frames drawn since start-up.
    static int64_t DrawnFrameCount();

    // Phase being run now (for asserts), or -1 between frames.
    static int CurrentPhase();
};

}  // namespace kivvo
