// Build-version label.
#include "core/ApplicationVersion.h"

#include "engine/ui/Graphic.h"

namespace kivvo {

// Fills the build-version label from KIVVO_VERSION when this instance claims the singleton; a copy
// that fails to claim it leaves its text untouched.
std::string ApplicationVersion::VersionString() { return KIVVO_VERSION; }

void ApplicationVersion::Awake() {
    if (!ClaimInstance(this)) return;
    ui::Text* text = m_VersionText.Get();
    if (!text) return;
    if (m_ShowVersion) text->text = "Build Version " + VersionString();
    else text->gameObject()->SetActive(false);
}

}  // namespace kivvo
