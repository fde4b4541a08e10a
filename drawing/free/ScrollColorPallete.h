// The scrolling colour palette: each time it is shown it sweeps once through
// its scroll range (0 → 1 in SCROLL_ANIMATION_TIME seconds), and it plays a
// soft sound while the child scrolls it.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

class ScrollColorPallete : public Component {
public:
    // Found among the children / the scroll view's children when not set.
    Handle<ui::ScrollRect> m_ScrollView;
    Handle<ui::Scrollbar> m_Scrollbar;
    float m_LastScrollValue = 0;

    // Listener of the scroll bar's value.
    void OnScroll(float value);

protected:
    void OnEnable() override;

private:
    Routine ResetScroll();
    RoutineHandle m_ResetRoutine;
};

}  // namespace kivvo
