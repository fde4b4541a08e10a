// Sliders bound to the line configuration: moving the slider sets the value
// at once; a value changed elsewhere moves the slider after that frame.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

class LineConfig;

class SliderValueBinder : public Component {
public:
    virtual float Value() const = 0;
    virtual void SetValue(float value) = 0;

    void OnValueChanged(float newValue) { SetValue(newValue); }
    ui::Slider* slider() const { return m_Slider.Get(); }

protected:
    void Start() override;
    // After every frame's updates: the slider follows Value.
    void LateUpdate() override;

private:
    Handle<ui::Slider> m_Slider;
};

// Alpha of the line colour (alpha only).
class BrushAlphaSliderController : public SliderValueBinder {
public:
    Handle<kivvo::LineConfig> LineConfig;
    float Value() const override;
    void SetValue(float value) override;
};

// Hue of the line colour (R, G, B follow).
class BrushHueSliderController : public SliderValueBinder {
public:
    Handle<kivvo::LineConfig> LineConfig;
    float Value() const override;
    void SetValue(float value) override;
};

// LineConfig.Scale.
class BrushSizeSliderController : public SliderValueBinder {
public:
    Handle<kivvo::LineConfig> LineConfig;
    float Value() const override;
    void SetValue(float value) override;
};

// LineConfig.Spacing.
class BrushSpacingSliderController : public SliderValueBinder {
public:
    Handle<kivvo::LineConfig> LineConfig;
    float Value() const override;
    void SetValue(float value) override;
};

}  // namespace kivvo
