// The colour palette's sweep when shown, and its scroll sound.
#include "drawing/free/ScrollColorPallete.h"

#include <cmath>

#include "core/AudioClipName.h"
#include "core/Constants.h"
#include "engine/app/Time.h"
#include "engine/object/SceneObject.h"
#include "painting/controls/detail/ControlServices.h"

namespace kivvo {
namespace {

// Half the page popups' threshold: palette scrolls are short.
constexpr float SCROLL_SOUND_THRESHOLD = 0.001f;

}  // namespace

// Handles that are already set are kept. The listener is added only when the bar is first found
// here, so showing the palette again does not stack up listeners.
void ScrollColorPallete::OnEnable() {
    if (!m_ScrollView) m_ScrollView = gameObject()->GetComponentInChildren<ui::ScrollRect>(true);
    if (!m_Scrollbar) {
        if (ui::ScrollRect* view = m_ScrollView.Get()) {
            m_Scrollbar = view->gameObject()->GetComponentInChildren<ui::Scrollbar>(true);
            if (ui::Scrollbar* bar = m_Scrollbar.Get())
                bar->onValueChanged.AddListener([h = Handle<ScrollColorPallete>(this)](float v) {
                    if (auto* self = h.Get()) self->OnScroll(v);
                });
        }
    }
    // Hiding and showing again quickly could leave an older sweep running, so it is stopped first.
    m_ResetRoutine.Stop();
    m_ResetRoutine = StartRoutine(ResetScroll());
}

Routine ScrollColorPallete::ResetScroll() {
    co_await NextFrame{};
    ui::Scrollbar* bar = m_Scrollbar.Get();
    if (!bar) co_return;
    bar->SetValue(0);
    m_LastScrollValue = 0;
    // The sweep runs 0 → 1 at twice the elapsed time: SCROLL_ANIMATION_TIME (0.5) seconds.
    for (float t = 0;; t += Time::deltaTime()) {
        float v = t / Constants::SCROLL_ANIMATION_TIME;
        if (v >= 1) break;
        // The bar may have been destroyed during the wait, so it is fetched anew for each step.
        if ((bar = m_Scrollbar.Get()) == nullptr) co_return;
        bar->SetValue(v);
        m_LastScrollValue = v;
        co_await EndOfFrame{};
    }
    // The loop leaves before writing a value of 1 or more, so the exact end is set here.
    if ((bar = m_Scrollbar.Get()) != nullptr) bar->SetValue(1);
    m_LastScrollValue = 1;
}

void ScrollColorPallete::OnScroll(float value) {
    float previous = m_LastScrollValue;
    // Stored even when the step is too small for a sound, so each step is measured from the last
    // value: 0.5 to 0.5005 stays silent.
    m_LastScrollValue = value;
    if (std::fabs(value - previous) < SCROLL_SOUND_THRESHOLD) return;
    ui::ScrollRect* view = m_ScrollView.Get();
    ui::Scrollbar* vertical = view ? view->verticalScrollbar.Get() : nullptr;
    if (!vertical || !vertical->gameObject()->activeInHierarchy()) return;
    ControlServices::PlaySFXUnlessPlaying(AudioClipName::ColorScrollUI);
}

}  // namespace kivvo
