// The more-games panel's spinner.
#include "parent/LoadingIndicator.h"

#include "engine/app/Time.h"
#include "engine/object/SceneObject.h"

namespace kivvo {

void LoadingIndicator::Awake() {
    // Only an empty Instance slot is claimed, so waking a second spinner never replaces the
    // current one.
    if (!HasInstance()) ClaimInstance(this, DuplicatePolicy::Keep, false);
}

void LoadingIndicator::OnDestroy() { ReleaseInstance(this); }

void LoadingIndicator::Show() {
    if (m_Image) m_Image->SetActive(true);
    if (m_Background) m_Background->SetActive(true);
}

void LoadingIndicator::Hide() {
    if (m_Image) m_Image->SetActive(false);
    if (m_Background) m_Background->SetActive(false);
}

bool LoadingIndicator::IsShown() const { return m_Background && m_Background->activeSelf(); }

void LoadingIndicator::Update() {
    // Scaling by frame time keeps the speed the same at any frame rate: a 0.02 s frame adds -100 *
    // 0.02 = -2 degrees.
    if (m_Background && m_Background->activeSelf() && m_Image)
        m_Image->localRotation += LOADING_SPEED * Time::deltaTime();
}

}  // namespace kivvo
