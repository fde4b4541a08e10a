// Platform events → this frame's input state.
#include "engine/input/Input.h"

#include <algorithm>
#include <set>

#include "engine/app/App.h"
#include "engine/app/Screen.h"
#include "engine/log/Log.h"

namespace kivvo {
namespace {

// Key of a pointer source: SDL finger ids, or the mouse.
struct Source {
    // Keeps the mouse's fixed key {true, 0, 0} apart from a finger whose ids are both 0.
    bool mouse = false;
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    bool operator==(const Source&) const = default;
};

// An entry lives from PointerDown until the BeginFrame that follows the frame in which it was
// shown as Ended or Canceled.
struct TrackedTouch {
    Touch touch;
    Source source;
    bool endPending = false;   // lifted in the frame it began: reported Ended next frame
    bool primary = false;      // drives the simulated mouse
};

struct InputState {
    std::vector<TrackedTouch> tracked;
    std::vector<Touch> touches;       // this frame's view
    std::vector<Source> ignored;      // fingers refused while multi-touch is off
    bool multiTouch = true;
    bool simulateMouse = true;
    bool mouseAsTouch = true;
    Vec2 mouse;
    bool buttons[3] = {};
    bool down[3] = {};
    bool up[3] = {};
    bool mouseReal = true;
    Vec2 scroll;
    // held lasts until the key goes up; pressed and released are emptied at each BeginFrame.
    std::set<SDL_Keycode> held, pressed, released;
    // 0 means that no hook is installed.
    int hook = 0;
};

InputState& S() {
    static InputState s;
    return s;
}

// Ids are reused: with 0 and 2 in use the next touch gets 1. A finished touch keeps its id until
// BeginFrame removes it, so no two entries in one frame share an id.
int LowestFreeId() {
    for (int id = 0;; ++id) {
        bool used = false;
        for (auto& t : S().tracked) used |= t.touch.fingerId == id;
        if (!used) return id;
    }
}

// The pointer goes into the vector, so it must not be kept across a push_back or erase on tracked.
TrackedTouch* Find(const Source& src) {
    for (auto& t : S().tracked)
        if (t.source == src) return &t;
    return nullptr;
}

bool IsIgnored(const Source& src) {
    auto& ig = S().ignored;
    return std::find(ig.begin(), ig.end(), src) != ig.end();
}

// Window pixels (top-left origin) → output pixels from the bottom-left.
Vec2 FromWindow(Uint32 windowId, float x, float y) {
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // Window size and output size can differ: a 640 wide window on a 1280 wide output gives sx
        // = 2, so x 100 becomes 200. With no window or a zero size the scale stays 1.
        if (ww > 0 && wh > 0) sx = float(Screen::width()) / ww, sy = float(Screen::height()) / wh;
    }
    return {x * sx, float(Screen::height()) - y * sy};
}

// Normalized finger coordinates → output pixels from the bottom-left.
Vec2 FromNormalized(float x, float y) {
    // y runs downwards in the event, so 0.25 on an 800 pixel high output becomes 600.
    return {std::clamp(x, 0.0f, 1.0f) * Screen::width(), (1.0f - std::clamp(y, 0.0f, 1.0f)) * Screen::height()};
}

// press is +1 for down, -1 for up and 0 for a plain move. The down and up flags are raised just
// when the button really changes, so a repeated press gives no second edge.
void SetSimulatedMouse(Vec2 p, int press) {
    auto& s = S();
    s.mouse = p;
    s.mouseReal = false;
    if (press > 0 && !s.buttons[0]) s.buttons[0] = s.down[0] = true;
    if (press < 0 && s.buttons[0]) s.buttons[0] = false, s.up[0] = true;
}

void PointerDown(const Source& src, Vec2 p) {
    auto& s = S();
    // A second down from a source that is still listed must not create a duplicate entry.
    if (Find(src)) return;
    bool anyActive = false;
    // Finished touches still listed for this frame do not block a new one. A touch waiting in
    // endPending still has phase Began and does block it.
    for (auto& t : s.tracked) anyActive |= t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled;
    if (!s.multiTouch && anyActive) {
        // Remembered until its lift, where PointerUp drops it. Its moves find no tracked entry and
        // have no effect.
        s.ignored.push_back(src);
        return;
    }
    TrackedTouch t;
    t.source = src;
    t.touch.fingerId = LowestFreeId();
    t.touch.position = p;
    t.touch.phase = TouchPhase::Began;
    bool hasPrimary = false;
    for (auto& o : s.tracked) hasPrimary |= o.primary;
    // One finger at a time drives the simulated mouse; a second finger does not take over while
    // the first is listed. The mouse source is left out because ProcessEvent sets the mouse state
    // for it directly.
    t.primary = !src.mouse && !hasPrimary;
    s.tracked.push_back(t);
    if (t.primary && s.simulateMouse) SetSimulatedMouse(p, +1);
}

void PointerMove(const Source& src, Vec2 p) {
    TrackedTouch* t = Find(src);
    if (!t || t->endPending || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return;
    // Several moves in one frame add up: 3 and then 4 pixels give 7. BeginFrame sets the sum back
    // to zero.
    t->touch.deltaPosition += p - t->touch.position;
    t->touch.position = p;
    // A touch that moves in its first frame stays Began, or readers would miss its start.
    if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
    if (t->primary && S().simulateMouse) SetSimulatedMouse(p, 0);
}

void PointerUp(const Source& src, Vec2 p) {
    auto& s = S();
    // Refused fingers have no tracked entry, so their lift just clears the note.
    if (IsIgnored(src)) {
        s.ignored.erase(std::remove(s.ignored.begin(), s.ignored.end(), src), s.ignored.end());
        return;
    }
    TrackedTouch* t = Find(src);
    if (!t || t->endPending || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return;
    t->touch.deltaPosition += p - t->touch.position;
    t->touch.position = p;
    // A tap that starts and ends within one frame would otherwise hide its Began. Frame N shows
    // Began, frame N + 1 shows Ended, and the entry is gone in N + 2.
    if (t->touch.phase == TouchPhase::Began) t->endPending = true;
    else t->touch.phase = TouchPhase::Ended;
    if (t->primary && s.simulateMouse) SetSimulatedMouse(p, t->endPending ? 0 : -1);
}

// Must follow each change to tracked, since readers see just this copy. The order is that of
// arrival, and indices shift when an earlier touch is removed; fingerId is what stays the same.
void RebuildView() {
    auto& s = S();
    s.touches.clear();
    for (auto& t : s.tracked) s.touches.push_back(t.touch);
}

// The results index buttons, down and up. Other buttons give -1, which the caller skips.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

void Input::InstallHooks() {
    auto& s = S();
    // A second call must not add another hook, which would run BeginFrame twice per frame and lose
    // the first run's events.
    if (s.hook) return;
    // SDL's own bridges would double every pointer; ours are switchable.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    s.hook = App::AddHook(FramePhase::PlatformEvents, [] { PollPlatformEvents(); });
}

void Input::RemoveHooks() {
    if (S().hook) App::RemoveHook(S().hook);
    S().hook = 0;
}

void Input::PollPlatformEvents() {
    // Comes first so that last frame's one-frame state is cleared even when SDL events are not
    // running.
    BeginFrame();
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) ProcessEvent(e);
}

void Input::BeginFrame() {
    auto& s = S();
    auto& tr = s.tracked;
    // Finished touches are removed before the loop below turns pending lifts into Ended. In the
    // other order such a touch would vanish without being seen as Ended.
    tr.erase(std::remove_if(tr.begin(), tr.end(),
                            [](const TrackedTouch& t) {
                                return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
                            }),
             tr.end());
    for (auto& t : tr) {
        t.touch.deltaPosition = {};
        if (t.endPending) {
            t.endPending = false;
            t.touch.phase = TouchPhase::Ended;
            if (t.primary && s.simulateMouse) SetSimulatedMouse(t.touch.position, -1);
        } else {
            // Began and Moved last one frame; a move event later in this frame turns the phase
            // back to Moved.
            t.touch.phase = TouchPhase::Stationary;
        }
    }
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    // A press released in the frame after the simulated lift shows up this frame.
    s.scroll = {};
    s.pressed.clear();
    s.released.clear();
    RebuildView();
}

// Works on the state that BeginFrame prepared, and may run many times per frame: edges and deltas
// collect until the next BeginFrame.
void Input::ProcessEvent(const SDL_Event& e) {
    auto& s = S();
    switch (e.type) {
        case SDL_QUIT:
            App::RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAllTouches();
            // The game has one window: closing it ends the game, as the system ending it would.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) App::RequestQuit();
            break;
        case SDL_FINGERDOWN:
            PointerDown({false, e.tfinger.touchId, e.tfinger.fingerId}, FromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            PointerMove({false, e.tfinger.touchId, e.tfinger.fingerId}, FromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            PointerUp({false, e.tfinger.touchId, e.tfinger.fingerId}, FromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_MOUSEMOTION: {
            // SDL gives this id to mouse events it makes from touches. The finger events already
            // cover those, so they would count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = FromWindow(e.motion.windowID, float(e.motion.x), float(e.motion.y));
            s.mouse = p;
            s.mouseReal = true;
            // A mouse touch exists just between left press and release, so plain hovering moves no
            // touch.
            if (s.mouseAsTouch && (e.motion.state & SDL_BUTTON_LMASK)) PointerMove({true, 0, 0}, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = ButtonIndex(e.button.button);
            if (b < 0) break;
            Vec2 p = FromWindow(e.button.windowID, float(e.button.x), float(e.button.y));
            s.mouse = p;
            s.mouseReal = true;
            bool isDown = e.type == SDL_MOUSEBUTTONDOWN;
            // The edge tests compare with the old button state, so they must run before buttons[b]
            // is overwritten.
            if (isDown && !s.buttons[b]) s.down[b] = true;
            if (!isDown && s.buttons[b]) s.up[b] = true;
            s.buttons[b] = isDown;
            if (b == 0 && s.mouseAsTouch) {
                if (isDown) PointerDown({true, 0, 0}, p);
                else PointerUp({true, 0, 0}, p);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Wheel events within a frame add up. A flipped device reports reversed signs, which
            // the factor turns back.
            s.scroll += Vec2{e.wheel.preciseX, e.wheel.preciseY} *
                        (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so holding a key gives one GetKeyDown, not a stream of them.
            if (!e.key.repeat) {
                s.pressed.insert(e.key.keysym.sym);
                s.held.insert(e.key.keysym.sym);
            }
            break;
        case SDL_KEYUP:
            // A key pressed and released within one frame is in both pressed and released but no
            // longer in held, so code that polls GetKey alone misses it.
            s.released.insert(e.key.keysym.sym);
            s.held.erase(e.key.keysym.sym);
            break;
        default:
            break;
    }
    // Done after each event, so a caller that feeds events directly sees the result at once.
    RebuildView();
}

int Input::touchCount() { return int(S().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= int(t.size())) {
        // A bad index is logged and answered with a default Touch, so callers need to check
        // touchCount first.
        Log::Warningf("GetTouch({}) with {} touches", index, t.size());
        return {};
    }
    return t[size_t(index)];
}

// Refers to the live list, which is rebuilt by the next event or frame. Copy it to keep it longer.
const std::vector<Touch>& Input::touches() { return S().touches; }

// Turning it off does not end touches already running; it just refuses new ones while another is
// active.
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetSimulateMouseWithTouches(bool enabled) { S().simulateMouse = enabled; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::SetMouseAsTouch(bool enabled) { S().mouseAsTouch = enabled; }
bool Input::mouseAsTouch() { return S().mouseAsTouch; }

// Canceled shows until the next BeginFrame removes the entries. Late moves and lifts from these
// fingers then find a finished entry or none and do nothing.
void Input::CancelAllTouches() {
    for (auto& t : S().tracked) {
        t.endPending = false;
        t.touch.phase = TouchPhase::Canceled;
    }
    S().ignored.clear();
    RebuildView();
}

Vec2 Input::mousePosition() { return S().mouse; }
// The enum value is used as an index without a check, so it must be 0, 1 or 2. The same holds for
// the two getters below.
bool Input::GetMouseButton(MouseButton b) { return S().buttons[int(b)]; }
bool Input::GetMouseButtonDown(MouseButton b) { return S().down[int(b)]; }
bool Input::GetMouseButtonUp(MouseButton b) { return S().up[int(b)]; }
bool Input::mouseIsReal() { return S().mouseReal; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }
// A scroll of 1 in y reads as 0.1, and -3 as -0.3.
float Input::scrollWheelAxis() { return S().scroll.y * 0.1f; }

bool Input::GetKey(SDL_Keycode key) { return S().held.count(key) > 0; }
bool Input::GetKeyDown(SDL_Keycode key) { return S().pressed.count(key) > 0; }
bool Input::GetKeyUp(SDL_Keycode key) { return S().released.count(key) > 0; }
bool Input::BackKeyDown() { return GetKeyDown(SDLK_ESCAPE); }

// Puts the switches back to their defaults as well. The hook id is carried over: without it
// RemoveHooks could not remove the hook, and InstallHooks would add a second one.
void Input::Reset() {
    int hook = S().hook;
    S() = InputState{};
    S().hook = hook;
}

}  // namespace kivvo
