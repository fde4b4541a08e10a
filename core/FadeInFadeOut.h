// The screen fader: a full-screen image whose alpha is the fade level
// (0 transparent, 1 opaque). Fading in covers the screen and then publishes
// FadeInCompleted with the next scene; fading out reveals it and publishes
// FadeOutCompleted. The fade factor is the elapsed time in seconds itself
// (not divided by FADE_TIME), so the alpha moves at most 15 % of the way
// during the loop and jumps to the end value after it.
//
// While a fade runs or the screen is covered at all, the fader is the top
// input layer: no touch and no back key reaches anything under it.
#pragma once

#include "core/GameTypes.h"
#include "engine/input/InputRouter.h"
#include "engine/object/Scene.h"
#include "engine/ui/Graphic.h"

namespace kivvo {

class FadeInFadeOut : public Component, public Singleton<FadeInFadeOut> {
public:
    static constexpr float FADE_TIME = 0.15f;
    static constexpr float FADE_IN_ALPHA = 1;
    static constexpr float FADE_OUT_ALPHA = 0;

    // Set by the scene; its red, green and blue are kept.
    Handle<ui::Image> m_FadeImage;
    RoutineHandle FadeInOutCoroutine;

    // Stops a running fade and fades to opaque; then FadeInCompleted(nextScene).
    void FadeInScreen(SceneName nextScene);
    // Stops a running fade and fades to transparent; then FadeOutCompleted.
    void FadeOutScreen();

    // The process's fader: the existing instance, or a new top-most canvas
    // with a full-screen black image, transparent to begin with.
    static FadeInFadeOut* CreateDefault();
    // Sorting order of the default fader's canvas (above every other canvas).
    static constexpr int FADE_CANVAS_ORDER = 1000;

    // True while the fader takes the input (a fade runs or the screen is covered).
    bool IsBlockingInput() const { return m_Layer.IsUp(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine Fade(float endAlpha, bool fadeIn, SceneName nextScene);
    void SetImageColor(Color c);
    void BlockInput(bool on);

    LayerHandle m_Layer;
};

}  // namespace kivvo
