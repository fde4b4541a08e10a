// Brush buttons, colour toggles and buttons, pattern toggles.
#include "painting/controls/BrushControls.h"

#include <string>

#include "core/AppEvents.h"
#include "core/AudioClipName.h"
#include "core/GameDataContainer.h"
#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "painting/brush/LineConfig.h"
#include "painting/controls/detail/ControlServices.h"

namespace kivvo {
namespace {

// These widgets write one brush, colour or pattern picture into the line configuration they refer
// to. A toggle that is on when the scene starts is applied directly from Start, since it raises no
// change by itself; later changes come through pointer clicks or toggle listeners. A missing
// configuration is logged in Start and its writes are skipped, so the widget goes on working
// without it. The two toggle classes also apply their value again when they are enabled after a
// pause.
std::string ObjectName(const Component& c) { return c.gameObject() ? c.gameObject()->name() : std::string("?"); }

void LogMissingLineConfig(const Component& c) { Log::Errorf("LineConfig must be provided ({})", ObjectName(c)); }

}  // namespace

// ---------------------------------------------------------------- brush button

void ChangeBrushOnClickController::Start() {
    if (!LineConfig) LogMissingLineConfig(*this);
    if (!Brush) Log::Errorf("Brush could not be null here ({})", ObjectName(*this));
    ui::Toggle* toggle = gameObject()->GetComponent<ui::Toggle>();
    if (!toggle) return;
    // The Standard button switches its own toggle on even if the scene left it off, so a brush is
    // chosen without a tap. This path skips the sound, the analytics and the change to white that
    // OnClick makes.
    if (toggle->isOn() || m_BrushType == BrushType::Standard) {
        toggle->SetIsOn(true);
        if (LineConfig) LineConfig->Brush = Brush;
        BrushSelection::Trigger(m_BrushType);
    }
}

void ChangeBrushOnClickController::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    // A brush button whose toggle or button is switched off does not react.
    if (auto* s = gameObject()->GetComponent<ui::Selectable>(); s && !s->IsInteractable()) return;
    OnClick();
}

// The selection event goes out last, when the configuration already holds the new brush. Without a
// configuration the sound, the analytics and the event still happen.
void ChangeBrushOnClickController::OnClick() {
    kivvo::LineConfig* config = LineConfig.Get();
    if (config && (m_BrushType == BrushType::Glitter || m_BrushType == BrushType::Rainbow ||
                   m_BrushType == BrushType::Stamp))
        config->Color.SetColor({1, 1, 1, 1});
    ControlServices::PlaySFXUnlessPlaying(AudioClipName::ChoosePaintOrColor);
    std::string event(ToString(GameDataContainer::CurrentScene));
    event += ToString(m_BrushType);
    event += "-used";
    ControlServices::ReportProgressStart(event);
    if (config) config->Brush = Brush;
    BrushSelection::Trigger(m_BrushType);
}

// ---------------------------------------------------------------- colour toggle

void BrushColorToggleController::Start() { Hook(); }

// OnEnable can run before Start; m_Toggle is still empty then, so the first hooking is left to
// Start.
void BrushColorToggleController::OnEnable() {
    // Start hooks the first time; later enables hook again after OnDisable.
    if (m_Toggle) Hook();
}

void BrushColorToggleController::OnDisable() {
    // The listener captures a plain this, so it must not stay on the toggle while this component
    // is disabled. Setting the id to 0 marks it as unhooked and lets Hook add it again.
    if (ui::Toggle* t = m_Toggle.Get(); t && m_ListenerId) t->onValueChanged.RemoveListener(m_ListenerId);
    m_ListenerId = 0;
}

void BrushColorToggleController::Hook() {
    ui::Toggle* t = gameObject()->GetComponent<ui::Toggle>();
    m_Toggle = t;
    if (!t) {
        Log::Errorf("BrushColorToggleController needs a toggle on its object ({})", ObjectName(*this));
        return;
    }
    // A non-zero id means the listener is already in place, so calling Hook twice does not make
    // one change run twice.
    if (!m_ListenerId) m_ListenerId = t->onValueChanged.AddListener([this](bool v) { OnValueChanged(v); });
    // Start and each later enable therefore also play the sound and publish the event when the
    // toggle is on.
    if (t->isOn()) OnValueChanged(true);
}

void BrushColorToggleController::OnValueChanged(bool) {
    ColorSelection::Trigger();
    ControlServices::PlaySFXUnlessPlaying(AudioClipName::ChoosePaintOrColor);
    if (kivvo::LineConfig* config = LineConfig.Get()) config->Color.SetColor(Color);
    else LogMissingLineConfig(*this);
    if (ui::Text* label = ColorNameText.Get()) label->text = ColorName;
}

// ---------------------------------------------------------------- colour button

void ChangeColorOnClickController::Start() {
    if (!LineConfig) LogMissingLineConfig(*this);
}

// The click handler checks for a disabled component itself; a missing configuration makes the
// click do nothing.
void ChangeColorOnClickController::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    if (kivvo::LineConfig* config = LineConfig.Get()) config->Color.SetColor(Color);
}

// ---------------------------------------------------------------- pattern toggle

void ChangeLineTextureOnClickController::Start() {
    if (!LineConfig) LogMissingLineConfig(*this);
    ui::Toggle* t = gameObject()->GetComponent<ui::Toggle>();
    m_Toggle = t;
    if (!t) {
        Log::Errorf("ChangeLineTextureOnClickController needs a toggle on its object ({})", ObjectName(*this));
        return;
    }
    // Written straight into the configuration rather than through OnPointerClick, so opening the
    // scene makes no sound.
    if (t->isOn() && LineConfig) LineConfig->Texture = Texture;
    if (!m_Hooked) {
        // This listener stays registered while the component is disabled, hence the check on each
        // call. The handle gives null once the component is gone, where a captured this would
        // dangle.
        t->onValueChanged.AddListener([h = Handle<ChangeLineTextureOnClickController>(this)](bool isOn) {
            if (auto* self = h.Get(); self && self->isActiveAndEnabled()) self->OnPointerClick(isOn);
        });
        m_Hooked = true;
    }
}

// Catches up on a toggle that was switched on while this component was disabled, when the listener
// ignored the change.
void ChangeLineTextureOnClickController::OnEnable() {
    if (ui::Toggle* t = m_Toggle.Get(); t && t->isOn() && LineConfig) LineConfig->Texture = Texture;
}

// Switching off leaves the texture in place, so in a group the order of the off and on calls does
// not matter.
void ChangeLineTextureOnClickController::OnPointerClick(bool isOn) {
    if (!isOn) return;
    ControlServices::PlaySFXUnlessPlaying(AudioClipName::ChoosePaintOrColor);
    if (LineConfig) LineConfig->Texture = Texture;
}

}  // namespace kivvo
