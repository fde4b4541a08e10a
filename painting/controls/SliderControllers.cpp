// Sliders bound to the line configuration.
#include "painting/controls/SliderControllers.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "painting/brush/LineConfig.h"

namespace kivvo {

// Binds a slider to one number in both directions. A drag goes through OnValueChanged to the
// subclass's SetValue, while LateUpdate reads Value back and moves the slider if they differ.
// Subclasses supply only the two accessors, and the configuration stays the single source of the
// value.
void SliderValueBinder::Start() {
    ui::Slider* s = gameObject()->GetComponent<ui::Slider>();
    m_Slider = s;
    if (!s) {
        Log::Errorf("slider binder needs a slider on its object ({})", gameObject()->name());
        return;
    }
    s->onValueChanged.AddListener([h = Handle<SliderValueBinder>(this)](float v) {
        if (SliderValueBinder* self = h.Get()) self->OnValueChanged(v);
    });
}

void SliderValueBinder::LateUpdate() {
    ui::Slider* s = m_Slider.Get();
    if (!s) return;
    // NaN differs from every number, itself included, so without the finite check it would be
    // written to the slider every frame.
    float v = Value();
    // Without notifying: a value beyond the slider's range would otherwise
    // come back clamped and overwrite what the other control had set.
    if (std::isfinite(v) && v != s->value()) s->SetValueWithoutNotify(v);
}

// A missing configuration reads as 0, which sends the slider towards 0 instead of leaving it where
// it was.
float BrushAlphaSliderController::Value() const { return LineConfig ? LineConfig->Color.Alpha() : 0.0f; }
void BrushAlphaSliderController::SetValue(float v) {
    // An infinite or NaN value is dropped here, and the configuration keeps its last alpha.
    if (LineConfig && std::isfinite(v)) LineConfig->Color.SetAlpha(v);
}

float BrushHueSliderController::Value() const { return LineConfig ? LineConfig->Color.H() : 0.0f; }
void BrushHueSliderController::SetValue(float v) {
    if (LineConfig && std::isfinite(v)) LineConfig->Color.SetH(v);
}

float BrushSizeSliderController::Value() const { return LineConfig ? LineConfig->Scale : 0.0f; }
void BrushSizeSliderController::SetValue(float v) {
    if (LineConfig && std::isfinite(v)) LineConfig->Scale = v;
}

float BrushSpacingSliderController::Value() const { return LineConfig ? LineConfig->Spacing : 0.0f; }
void BrushSpacingSliderController::SetValue(float v) {
    if (LineConfig && std::isfinite(v)) LineConfig->Spacing = v;
}

}  // namespace kivvo
