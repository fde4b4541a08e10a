// One toggle of a brush-size list: switched on, it sets the line's Scale.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

class LineConfig;

class BrushSizeHandler : public Component {
public:
    float ScaleValue = 1.0f;
    Handle<kivvo::LineConfig> LineConfig;

    void OnSizeChanged(bool isOn);

protected:
    void Start() override;

private:
    Handle<ui::Toggle> m_Button;
};

}  // namespace kivvo
