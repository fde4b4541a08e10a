// The parental gate: one overlay for the whole run that keeps small children
// out of the parent section, the parents' gallery and outside links. Callers
// ask Show(onUnlock) and hear yes or no; see ParentalLock for the challenge.
// The first manager becomes Instance and survives scene loads; a later copy
// destroys its own object.
#pragma once

#include "engine/object/Scene.h"
#include "engine/ui/Widgets.h"
#include "parent/ParentalLock.h"

namespace kivvo {

class ParentalGateManager : public Component, public Singleton<ParentalGateManager> {
public:
    // Every digit press, before it is compared (screens play a key sound).
    static inline ui::Event<int> OnNumberButtonClicked;
    // The close key was pressed (after the caller heard false).
    static inline ui::Event<> CloseButtonClicked;

    // --- scene set-up ---
    Handle<ParentalLock> m_ParentalLock;
    Color m_HighlightedNumberTextColor{1, 0.92156863f, 0.015686275f, 1};

    // Shows a fresh challenge; onUnlock(true) once it is solved, onUnlock(false)
    // on a wrong key or on close; at most once per showing.
    void Show(ParentalLock::Callback onUnlock);
    bool IsShown() const;

    // The process's gate: the existing instance, or a new canvas (over the
    // scenes, under the loading indicator and the fader) with the panel of
    // assets/parent/gate/: the challenge text `m_RandomNumberText`, digit keys
    // `OnNumberButtonClicked/0` … `/9` and the close key `OnCloseButtonClicked`.
    static ParentalGateManager* CreateDefault();
    static constexpr int GATE_CANVAS_ORDER = 800;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kivvo
