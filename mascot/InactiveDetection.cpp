// The inactivity timer.
#include "mascot/InactiveDetection.h"

#include <algorithm>

#include "engine/app/Random.h"
#include "engine/app/Time.h"
#include "engine/input/Input.h"

namespace kivvo::KivvoDrawingGame::Character {

namespace {
// A pointer was released this frame: the mouse's primary button, or any
// finger (on a phone the finger is the primary pointer, and with the mouse
// bridge off a lifted finger would not reach the mouse state).
bool PointerReleased() {
    if (Input::GetMouseButtonUp(MouseButton::Left)) return true;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return true;
    return false;
}
}  // namespace

void InactiveDetection::StartTracking() {
    m_Ignore = false;
    m_Timer = 0;
    DrawLimit();
}

void InactiveDetection::Stop() { m_Ignore = true; }

void InactiveDetection::DrawLimit() {
    float lo = m_RandomTimeRange.min, hi = m_RandomTimeRange.max + 1;
    if (!(lo == lo)) lo = 0;  // NaN
    if (!(hi == hi)) hi = lo;
    lo = std::max(lo, 0.0f);
    m_RandomTime = Random::Range(lo, std::max(lo, hi));
}

void InactiveDetection::Update() {
    if (m_Ignore) return;
    m_Timer += Time::deltaTime();
    if (PointerReleased()) {
        m_Timer = 0;
    } else if (m_Timer > m_RandomTime) {
        DrawLimit();
        m_Timer = 0;
        OnTimeComplete.Invoke();
    }
}

}  // namespace kivvo::KivvoDrawingGame::Character
