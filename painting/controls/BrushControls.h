// Widgets that set the line configuration: brush buttons, colour toggles and
// buttons, pattern-texture toggles. Each sits on its widget's object; its
// references are set when the scene is built.
#pragma once

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "painting/raster/Material.h"

namespace kivvo {

class Brush;
class LineConfig;

// Click: white for Glitter, Rainbow and Stamp, "ChoosePaintOrColor", analytics
// "<Scene><Brush>-used", then the brush and BrushSelection. At start the
// Standard button (and any button whose toggle is on) applies its brush.
class ChangeBrushOnClickController : public Component, public IPointerClickHandler {
public:
    BrushType m_BrushType = BrushType::None;
    Handle<kivvo::LineConfig> LineConfig;
    std::shared_ptr<kivvo::Brush> Brush;

    void OnPointerClick(PointerEventData& e) override;
    // What a click does.
    void OnClick();

protected:
    void Start() override;
};

// A colour toggle: every value change (on or off) publishes ColorSelection,
// plays "ChoosePaintOrColor" and sets the line colour, so in a group the
// toggle switched on last must run last (the toolkit keeps that order).
class BrushColorToggleController : public Component {
public:
    Handle<kivvo::LineConfig> LineConfig;
    std::string ColorName;
    Handle<ui::Text> ColorNameText;
    kivvo::Color Color{1, 1, 1, 1};

    void OnValueChanged(bool isOn);
    ui::Toggle* toggle() const { return m_Toggle.Get(); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Hook();
    Handle<ui::Toggle> m_Toggle;
    int m_ListenerId = 0;
};

// Click: sets the line colour; no sound, no event.
class ChangeColorOnClickController : public Component, public IPointerClickHandler {
public:
    Handle<kivvo::LineConfig> LineConfig;
    kivvo::Color Color{1, 1, 1, 1};

    void OnPointerClick(PointerEventData& e) override;

protected:
    void Start() override;
};

// A pattern toggle: while on, the line's Texture is this toggle's picture.
class ChangeLineTextureOnClickController : public Component {
public:
    Handle<kivvo::LineConfig> LineConfig;
    RasterTexture Texture;

    void OnPointerClick(bool isOn);

protected:
    void Start() override;
    void OnEnable() override;

private:
    Handle<ui::Toggle> m_Toggle;
    bool m_Hooked = false;
};

}  // namespace kivvo
