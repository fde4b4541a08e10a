// Panel animator: timed states and triggers.
#include "engine/tween/Animator.h"

#include <algorithm>

#include "engine/app/Time.h"

namespace kivvo {

namespace {
// Plays one state at a time: Enter() poses its start, Update() advances it and follows its next
// name, and SetTrigger() jumps elsewhere. States are looked up by name when needed, so links and
// triggers may name states added later. Before any state is entered the current index is -1 and
// Update() does nothing.
const std::string kNoState;
}

void Animator::AddState(State state) { m_States.push_back(std::move(state)); }

void Animator::AddTrigger(const std::string& trigger, const std::string& toState) {
    m_Triggers.emplace_back(trigger, toState);
}

void Animator::SetTrigger(const std::string& trigger) {
    if (!isActiveAndEnabled()) return;
    // The first trigger of that name decides, even if its target is unknown.
    for (auto& [name, to] : m_Triggers)
        if (name == trigger) {
            if (int i = IndexOf(to); i >= 0) Enter(i);
            return;
        }
}

const std::string& Animator::GetCurrentStateName() const {
    return m_Current >= 0 ? m_States[size_t(m_Current)].name : kNoState;
}

void Animator::OnEnable() {
    if (!m_States.empty()) Enter(0);
}

void Animator::Update() {
    if (m_Current < 0) return;
    // Zero-length states chained one after another settle within one frame;
    // the bound stops a cycle of them from spinning.
    for (int guard = 0; guard < 16 && m_Current >= 0; ++guard) {
        State& s = m_States[size_t(m_Current)];
        if (m_Time < s.duration) {
            m_Time += Time::deltaTime();
            // Time past the end is cut off for the pose and not carried over: Enter() restarts the
            // next state at 0.
            if (s.pose) s.pose(Easing::Ease(s.ease, std::min(m_Time, s.duration), 0, 1, s.duration));
            if (m_Time < s.duration) return;
        }
        int next = s.next.empty() ? -1 : IndexOf(s.next);
        // An unknown next name acts like an empty one: the state holds its last pose.
        if (next < 0) return;
        Enter(next);
        if (m_States[size_t(next)].duration > 0) return;
    }
}

void Animator::Enter(int index) {
    m_Current = index;
    m_Time = 0;
    State& s = m_States[size_t(index)];
    if (s.pose) s.pose(s.duration > 0 ? Easing::Ease(s.ease, 0, 0, 1, s.duration) : 1.0f);
}

int Animator::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == name) return int(i);
    return -1;
}

}  // namespace kivvo
