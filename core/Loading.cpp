// The two loading indicators.
#include "core/Loading.h"

#include "core/FrameLoading.h"
#include "engine/app/Time.h"

namespace kivvo {

namespace {
void SetShown(const Handle<SceneObject>& image, const Handle<SceneObject>& background, bool shown) {
    if (image) image->SetActive(shown);
    if (background) background->SetActive(shown);
}

void Spin(const Handle<SceneObject>& image, const Handle<SceneObject>& background, float speed) {
    if (background && background->activeSelf() && image) image->localRotation += speed * Time::deltaTime();
}
}  // namespace

namespace Corvane::LoadingManager {

void Loading::Awake() { ClaimInstance(this, DuplicatePolicy::DestroyObject); }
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
