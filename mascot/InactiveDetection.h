// The inactivity timer of a scene: counts the seconds since the child last
// lifted a finger (or released the mouse) and, once a randomly drawn limit is
// passed, calls its listeners and draws a new limit. Screens pause it while
// something else holds the child's attention and resume it afterwards. It is
// paused when created.
#pragma once

#include "engine/object/Component.h"
#include "engine/ui/Widgets.h"

namespace kivvo::KivvoDrawingGame::Character {

// A range of seconds, set in the scene.
struct RandomFloat {
    float min = 0;
    float max = 0;
};

class InactiveDetection : public Component {
public:
    // Called each time the limit is passed; add and remove listeners by id.
    ui::Event<> OnTimeComplete;

    // --- scene set-up ---
    RandomFloat m_RandomTimeRange{5, 10};

    // --- state ---
    float m_Timer = 0;       // seconds since the last reset
    bool m_Ignore = true;    // paused
    float m_RandomTime = 0;  // the current limit, seconds

    // Resumes, restarts the count and draws a new limit from [min, max + 1].
    void StartTracking();
    // Pauses (the count is kept until the next StartTracking).
    void Stop();
    bool IsTracking() const { return !m_Ignore; }

protected:
    // Frame phase 4: counts, restarts at a pointer release, fires at the limit.
    void Update() override;

private:
    void DrawLimit();
};

}  // namespace kivvo::KivvoDrawingGame::Character

namespace kivvo {
using KivvoDrawingGame::Character::InactiveDetection;
using KivvoDrawingGame::Character::RandomFloat;
}  // namespace kivvo
