// The two loading indicators.
#include "core/Loading.h"

#include "core/FrameLoading.h"
#include "engine/app/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"

namespace kivvo {

namespace {
// Shows, hides and turns the two loading indicators through a pair of shared helpers. Visibility
// lives in the active flags of the picture and backdrop objects, not in a field: showing or hiding
// sets both flags, and the per-frame update reads the backdrop's flag to decide whether the
// picture turns. An empty handle makes the helpers skip that part.
void SetShown(const Handle<SceneObject>& image, const Handle<SceneObject>& background, bool shown) {
    if (image) image->SetActive(shown);
    if (background) background->SetActive(shown);
}

// Frame time scales the step, so the speed does not depend on the frame rate: at -100 degrees per
// second, a 0.02 s frame adds -2 degrees.
void Spin(const Handle<SceneObject>& image, const Handle<SceneObject>& background, float speed) {
    if (background && background->activeSelf() && image) image->localRotation += speed * Time::deltaTime();
}
}  // namespace

namespace Corvane::LoadingManager {

Loading* Loading::CreateDefault() {
    if (Loading* existing = Instance()) return existing;
    Canvas* canvas = ui::CreateCanvas("Loading", LOADING_CANVAS_ORDER);
    SceneObject* back = ui::CreateUIObject("Background", canvas->gameObject());
    back->GetComponent<RectTransform>()->Stretch();
    back->AddComponent<ui::Image>()->color = {0.17f, 0.14f, 0.25f, 0.6f};
    SceneObject* spinner = ui::CreateUIObject("Spinner", canvas->gameObject());
    spinner->GetComponent<RectTransform>()->sizeDelta = {200, 200};
    auto* picture = spinner->AddComponent<ui::Image>();
    picture->sprite = Sprite::Whole(Texture::LoadAsset("ui/loading/spinner.png"));
    picture->raycastTarget = false;
    // The component sits on the canvas object while Show and Hide switch the two objects made
    // above, so hiding does not deactivate the component itself.
    return canvas->gameObject()->AddConfigured<Loading>([&](Loading& l) {
        l.m_Background = back;
        l.m_Image = spinner;
    });
}

void Loading::Awake() { ClaimInstance(this, DuplicatePolicy::DestroyObject); }
// A Show called before Start has run is undone here.
void Loading::Start() { Hide(); }
void Loading::OnDestroy() { ReleaseInstance(this); }
void Loading::Show() { SetShown(m_Image, m_Background, true); }
void Loading::Hide() { SetShown(m_Image, m_Background, false); }
void Loading::Update() { Spin(m_Image, m_Background, LOADING_SPEED); }

}  // namespace Corvane::LoadingManager

namespace KivvoDrawingGame {

void FrameLoading::Show() { SetShown(m_Image, m_Background, true); }
void FrameLoading::Hide() { SetShown(m_Image, m_Background, false); }
void FrameLoading::Update() { Spin(m_Image, m_Background, LOADING_SPEED); }

}  // namespace KivvoDrawingGame
}  // namespace kivvo
