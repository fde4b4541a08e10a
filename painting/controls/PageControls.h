// Buttons that change the page or the scene, the full-screen switch, and a
// toggle whose graphic hides while it is on.
#pragma once

#include <memory>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"
#include "painting/page/PagePath.h"

namespace kivvo {

class CanvasController;
class IPageConfig;

// Click: the canvas shows PageConfig.
class SetActivePageconfig : public Component, public IPointerClickHandler {
public:
    Handle<CanvasController> BrushwellCanvas;
    std::shared_ptr<IPageConfig> PageConfig;

    void OnPointerClick(PointerEventData& e) override;
};

// On awake: a blank page of the screen's size in pixels, files in FullScreenBlankDemo/0.
class SetFullScreenImage : public Component {
public:
    Handle<CanvasController> _canvasController;
    static PagePath DefaultPath();

protected:
    void Awake() override;
};

// Click: no page handed over, then the named scene loads at once (no fade).
class OpenSceneOnClickController : public Component, public IPointerClickHandler {
public:
    std::string SceneName;

    void OnPointerClick(PointerEventData& e) override;
};

// Its button switches between window and full screen at the current size.
class FullScreenButtonController : public Component {
public:
    void OnButtonClick();

protected:
    void Start() override;
};

// Shows the toggle's target graphic while off, hides it while on.
class DisableToggleGraphicThenOn : public Component {
public:
    void OnToggleChange(bool v);

protected:
    void Start() override;

private:
    Handle<ui::Toggle> m_Toggle;
};

}  // namespace kivvo
