// Screen fades.
#include "core/FadeInFadeOut.h"

#include "core/AppEvents.h"
#include "engine/app/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

// Moves the fade image's alpha to an end value over several frames, then publishes the event that
// lets the scene change go on. Both public fades stop the running routine before they start a new
// one, so one routine at a time writes the colour and an interrupted fade publishes nothing. Alpha
// and tap blocking change together in SetImageColor.
void FadeInFadeOut::Awake() {
    // A later copy stays in its scene, unused through Instance.
    ClaimInstance(this, DuplicatePolicy::Keep);
}

void FadeInFadeOut::Start() {
    // Writes the colour back unchanged, to bring raycastTarget in line with the alpha the scene
    // set.
    if (m_FadeImage) SetImageColor(m_FadeImage->color);
}

void FadeInFadeOut::OnDestroy() {
    m_Layer.Reset();
    ReleaseInstance(this);
}

void FadeInFadeOut::BlockInput(bool on) {
    if (!on) m_Layer.Reset();
    else if (!m_Layer) m_Layer = InputRouter::Push(InputLayer::Fader, nullptr, {}, "FadeInFadeOut");
}

void FadeInFadeOut::FadeInScreen(SceneName nextScene) {
    // From the request on: a tap or the back key in the frames before the
    // screen darkens would act on a scene that is already leaving.
    BlockInput(true);
    FadeInOutCoroutine.Stop();
    FadeInOutCoroutine = StartRoutine(Fade(FADE_IN_ALPHA, true, nextScene));
}

void FadeInFadeOut::FadeOutScreen() {
    // Revealing a screen that is not covered changes nothing a finger could act on.
    if (m_FadeImage && m_FadeImage->color.a > 0) BlockInput(true);
    FadeInOutCoroutine.Stop();
    FadeInOutCoroutine = StartRoutine(Fade(FADE_OUT_ALPHA, false, SceneName::None));
}

FadeInFadeOut* FadeInFadeOut::CreateDefault() {
    if (FadeInFadeOut* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("FadeInFadeOut", FADE_CANVAS_ORDER);
    SceneObject* imageObject = ui::CreateUIObject("Fade image", canvas->gameObject());
    imageObject->GetComponent<RectTransform>()->Stretch();
    auto* image = imageObject->AddComponent<ui::Image>();
    image->color = {0, 0, 0, 0};
    image->raycastTarget = false;
    return canvas->gameObject()->AddConfigured<FadeInFadeOut>([image](FadeInFadeOut& f) { f.m_FadeImage = image; });
}

void FadeInFadeOut::SetImageColor(Color c) {
    ui::Image* image = m_FadeImage.Get();
    if (!image) return;
    image->color = c;
    // While the screen is covered at all, taps must not reach what is under it.
    image->raycastTarget = c.a > 0;
    if (c.a > 0) BlockInput(true);
}

Routine FadeInFadeOut::Fade(float endAlpha, bool fadeIn, SceneName nextScene) {
    if (!m_FadeImage) Log::Error("FadeInFadeOut has no fade image; the scene changes without a fade");
    Color start = m_FadeImage ? m_FadeImage->color : Color{0, 0, 0, 1 - endAlpha};
    Color end = start;
    end.a = endAlpha;
    for (float t = 0; t <= FADE_TIME; t += Time::deltaTime()) {
        SetImageColor(Color::Lerp(start, end, Clamp01(t)));
        co_await EndOfFrame{};
    }
    SetImageColor(end);
    if (end.a <= 0) BlockInput(false);
    if (fadeIn) FadeInCompleted::Trigger(nextScene);
    else FadeOutCompleted::Trigger();
}

}  // namespace kivvo
