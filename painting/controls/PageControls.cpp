// Page and scene buttons, the full-screen switch, hiding a toggle's graphic.
#include "painting/controls/PageControls.h"

#include <SDL.h>

#include "engine/app/Screen.h"
#include "engine/log/Log.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Renderer.h"
#include "painting/canvas/CanvasController.h"
#include "painting/page/PageConfig.h"

namespace kivvo {

// These components turn a click, a toggle change or the scene's start into a call on the canvas,
// the scene loader or the window. Each checks what it needs when it is used or hooked, logs what
// is missing and returns without acting. Listeners hold a handle to their component, so a call
// arriving after its destruction is dropped.
void SetActivePageconfig::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    CanvasController* canvas = BrushwellCanvas.Get();
    if (!canvas || !PageConfig) {
        Log::Errorf("SetActivePageconfig needs a canvas and a page ({})", gameObject()->name());
        return;
    }
    canvas->SetActivePageConfig(PageConfig);
}

PagePath SetFullScreenImage::DefaultPath() { return PagePath("FullScreenBlankDemo", 0); }

void SetFullScreenImage::Awake() {
    CanvasController* canvas = _canvasController.Get();
    if (!canvas) {
        Log::Errorf("SetFullScreenImage needs a canvas ({})", gameObject()->name());
        return;
    }
    // The screen size is read once, here; a later change of the window does not resize this page.
    canvas->SetActivePageConfig(std::make_shared<BlankPageConfig>(DefaultPath(), Screen::width(), Screen::height()));
}

void OpenSceneOnClickController::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    // With no selected page, a canvas in the next scene falls back to its own start page. The
    // selection is dropped even if the scene name turns out to be unknown.
    AppData::SelectedPageConfig.reset();
    if (!World::IsSceneRegistered(SceneName)) {
        Log::Errorf("no scene named \"{}\" to open", SceneName);
        return;
    }
    World::LoadSceneAsync(SceneName);
}

void FullScreenButtonController::Start() {
    ui::Button* button = gameObject()->GetComponent<ui::Button>();
    if (!button) {
        Log::Errorf("FullScreenButtonController needs a button on its object ({})", gameObject()->name());
        return;
    }
    button->onClick.AddListener([h = Handle<FullScreenButtonController>(this)] {
        if (auto* self = h.Get()) self->OnButtonClick();
    });
}

void FullScreenButtonController::OnButtonClick() {
    SDL_Window* window = Renderer::window();
    if (!window) return;  // headless: there is no window to switch
    // SDL's desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this one test
    // recognises both kinds of full screen.
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowSize(window, Screen::width(), Screen::height());
    // Passing 0 returns to a window. SDL reports failure with a non-zero result; the window then
    // keeps its mode and only a warning is logged.
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warningf("full screen switch refused: {}", SDL_GetError());
}

void DisableToggleGraphicThenOn::Start() {
    ui::Toggle* t = gameObject()->GetComponent<ui::Toggle>();
    m_Toggle = t;
    if (!t) {
        Log::Errorf("DisableToggleGraphicThenOn needs a toggle on its object ({})", gameObject()->name());
        return;
    }
    t->onValueChanged.AddListener([h = Handle<DisableToggleGraphicThenOn>(this)](bool v) {
        if (auto* self = h.Get()) self->OnToggleChange(v);
    });
}

void DisableToggleGraphicThenOn::OnToggleChange(bool v) {
    ui::Toggle* t = m_Toggle.Get();
    if (!t) return;
    // Deactivates the graphic's whole object, so its children disappear with it. A toggle without
    // a target graphic is left alone.
    if (ui::Graphic* g = t->targetGraphic.Get()) g->gameObject()->SetActive(!v);
}

}  // namespace kivvo
