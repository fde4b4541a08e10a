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

void FadeInFadeOut::OnDestroy() { ReleaseInstance(this); }

void FadeInFadeOut::FadeInScreen(SceneName nextScene) {
    FadeInOutCoroutine.Stop();
    FadeInOutCoroutine = StartRoutine(Fade(FADE_IN_ALPHA, true, nextScene));
}

void FadeInFadeOut::FadeOutScreen() {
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
}

Routine FadeInFadeOut::Fade(float endAlpha, bool fadeIn, SceneName nextScene) {
    if (!m_FadeImage) Log::Error("FadeInFadeOut has no fade image; the scene changes without a fade");
    // Without an image the start alpha is simply the opposite of the target; the loop then only
    // keeps the time, and the event still arrives.
    Color start = m_FadeImage ? m_FadeImage->color : Color{0, 0, 0, 1 - endAlpha};
    Color end = start;
    end.a = endAlpha;
    // The first pass has t = 0, so a fade takes at least one frame.
    for (float t = 0; t <= FADE_TIME; t += Time::deltaTime()) {
        SetImageColor(Color::Lerp(start, end, Clamp01(t)));
        co_await EndOfFrame{};
    }
    // Comes before the event, so listeners find the screen fully covered or fully clear.
    SetImageColor(end);
    if (fadeIn) FadeInCompleted::Trigger(nextScene);
    else FadeOutCompleted::Trigger();
}

}  // namespace kivvo
