// Feeds platform input events to the engine the way the platform does (SDL's
// event queue), for tests of input, pointer events and taps. Positions are
// output pixels from the top-left, as a window reports them.
#pragma once

#include <SDL.h>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace kivvo::test {

// Installs the input and pointer-event hooks for one test; removes them after.
class InputHooks {
public:
    InputHooks() {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::Reset();
        EventSystem::Reset();
        Input::InstallHooks();
        EventSystem::InstallHooks();
    }
    ~InputHooks() {
        Input::RemoveHooks();
        EventSystem::RemoveHooks();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::Reset();
        EventSystem::Reset();
    }
    InputHooks(const InputHooks&) = delete;
    InputHooks& operator=(const InputHooks&) = delete;
};

inline void PushFinger(Uint32 type, int finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / float(Screen::width());
    e.tfinger.y = y / float(Screen::height());
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}
inline void FingerDown(int finger, float x, float y) { PushFinger(SDL_FINGERDOWN, finger, x, y); }
inline void FingerMove(int finger, float x, float y) { PushFinger(SDL_FINGERMOTION, finger, x, y); }
inline void FingerUp(int finger, float x, float y) { PushFinger(SDL_FINGERUP, finger, x, y); }

inline void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

inline void PushWheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = int(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

// Screen point (bottom-left origin) of a window pixel.
inline Vec2 ScreenOf(float x, float y) { return {x, float(Screen::height()) - y}; }

}  // namespace kivvo::test
