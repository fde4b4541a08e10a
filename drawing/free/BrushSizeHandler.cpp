// A brush-size toggle.
#include "drawing/free/BrushSizeHandler.h"

#include "core/AudioClipName.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "painting/brush/LineConfig.h"
#include "painting/controls/detail/ControlServices.h"

namespace kivvo {

// Turns a toggle being switched on into the line's Scale; switching off leaves the last Scale in
// place.
void BrushSizeHandler::Start() {
    ui::Toggle* t = gameObject()->GetComponent<ui::Toggle>();
    m_Button = t;
    if (!t) {
        Log::Errorf("BrushSizeHandler needs a toggle on its object ({})", gameObject()->name());
        return;
    }
    // The handle is looked up on each change, so a call after this component is gone does nothing.
    t->onValueChanged.AddListener([h = Handle<BrushSizeHandler>(this)](bool on) {
        if (auto* self = h.Get()) self->OnSizeChanged(on);
    });
    // The new listener has missed a toggle that was already on, so its size is applied here.
    if (t->isOn()) OnSizeChanged(true);
}

void BrushSizeHandler::OnSizeChanged(bool isOn) {
    if (!isOn) return;
    ControlServices::PlaySFXUnlessPlaying(AudioClipName::ChoosePaintOrColor);
    if (LineConfig) LineConfig->Scale = ScaleValue;
    else Log::Errorf("LineConfig must be provided ({})", gameObject()->name());
}

}  // namespace kivvo
