// The main loop: one call of RunFrame runs the fixed frame phases
//   1 platform events → input   2 pointer events   3 Start   4 Update
//   5 update-phase routines     6 LateUpdate       7 render
//   8 end-of-frame routines     9 scene loads, deferred destroys, present, Time
// Subsystems that live above engine/object (input, ui, render) plug into the
// phases through hooks, so the loop runs with or without a window. At the end
// of phase 1, when the screen's shape changed, the scenes hear of it
// (IScreenShapeListener in Screen.h).
#pragma once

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

    // Phase being run now (for asserts), or -1 between frames.
    static int CurrentPhase();
};

}  // namespace kivvo
