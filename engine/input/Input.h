// Input state for one frame, read from the platform's events in frame phase 1:
// touches (fingers) with phases, the mouse and its wheel, keys. Screen
// positions are pixels of the output from its bottom-left corner.
//
// Two bridges between mouse and touch, each switchable:
//  - mouseAsTouch (default on): the left mouse button is a finger, so the
//    touch-driven game works with a desktop mouse;
//  - simulateMouseWithTouches (default on): the first finger also moves and
//    presses the mouse (what DisableSimulateMouseAsTouch switches off).
// Escape is the device's back key.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/math/Vec.h"

namespace kivvo {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;          // small id, the lowest free when the finger went down
    Vec2 position;             // pixels from the bottom-left
    Vec2 deltaPosition;        // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class Input {
public:
    // Adds the phase 1 hook that reads the platform events.
    static void InstallHooks();
    static void RemoveHooks();

    // Phase 1: ages last frame's state, then reads every pending platform event.
    static void PollPlatformEvents();
    // The two halves of PollPlatformEvents, for tests that feed events directly.
    static void BeginFrame();
    static void ProcessEvent(const SDL_Event& event);

    // --- touches ---
    static int touchCount();
    // Touch `index` of this frame (a default touch for a bad index).
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // With multi-touch off only the first finger down is reported until it lifts.
    static void SetMultiTouchEnabled(bool enabled);
    static bool multiTouchEnabled();
    static void SetSimulateMouseWithTouches(bool enabled);
    static bool simulateMouseWithTouches();
    static void SetMouseAsTouch(bool enabled);
    static bool mouseAsTouch();
    // Ends every touch with phase Canceled (focus lost).
    static void CancelAllTouches();

    // --- mouse ---
    static Vec2 mousePosition();
    static bool GetMouseButton(MouseButton b);
    static bool GetMouseButtonDown(MouseButton b);
    static bool GetMouseButtonUp(MouseButton b);
    // True when this frame's mouse button state came from a real mouse.
    static bool mouseIsReal();
    // Wheel movement this frame in notches (y up).
    static Vec2 mouseScrollDelta();
    // The "Mouse ScrollWheel" axis: 0.1 per notch.
    static float scrollWheelAxis();

    // --- keys (SDL key codes, e.g. SDLK_ESCAPE) ---
    static bool GetKey(SDL_Keycode key);
    static bool GetKeyDown(SDL_Keycode key);
    static bool GetKeyUp(SDL_Keycode key);
    // The device's back key (Escape) went down this frame.
    static bool BackKeyDown();

    // Back to no touches, no keys, default switches (tests).
    static void Reset();
};

}  // namespace kivvo
