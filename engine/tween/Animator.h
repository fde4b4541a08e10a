// A small keyframe-free animator for panels: named states, each a timed pose
// (a function of the eased progress 0..1) that may lead on to another state
// when it ends, and named triggers that jump to a state. Whenever its object
// becomes active it starts over in its first state, so a panel shown again
// plays its entrance again.
//
// Frame phase: Update (4) advances the running state by Time::deltaTime().
// A trigger takes effect at once (the new state's first pose is applied in
// the call), so code that fires a trigger and reads the state sees the new one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/tween/Easing.h"

namespace kivvo {

class Animator : public Component {
public:
    struct State {
        std::string name;
        float duration = 0;                 // seconds; 0 poses the end at once
        TweenType ease = TweenType::Linear;
        std::function<void(float)> pose;    // eased progress 0..1 (may be empty)
        std::string next;                   // entered when the state ends (empty: stay)
    };

    // The first state added is the entry state.
    void AddState(State state);
    // `trigger` jumps to `toState` from any state.
    void AddTrigger(const std::string& trigger, const std::string& toState);
    // Fires a trigger. Unknown names and an inactive animator do nothing
    // (an inactive object's animator does not run).
    void SetTrigger(const std::string& trigger);

    // The running state's name (empty before the first activation).
    const std::string& GetCurrentStateName() const;
    bool IsInState(const std::string& name) const { return GetCurrentStateName() == name; }
    // Seconds spent in the running state.
    float StateTime() const { return m_Time; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Enter(int index);
    int IndexOf(const std::string& name) const;

    std::vector<State> m_States;
    std::vector<std::pair<std::string, std::string>> m_Triggers;
    int m_Current = -1;
    float m_Time = 0;
};

}  // namespace kivvo
