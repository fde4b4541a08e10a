// Sound and analytics for the canvas controls.
#include "painting/controls/detail/ControlServices.h"

#include "core/SoundManager.h"
#include "services/AnalyticsManager.h"

namespace kivvo::ControlServices {

// Both helpers look up their manager on each call instead of keeping a pointer, and skipping a
// clip that is still sounding keeps several controls changed by one tap from stacking it.
void PlaySFXUnlessPlaying(std::string_view clipName) {
    SoundManager* sound = SoundManager::Instance();
    if (!sound || sound->IsSFXPlaying(clipName)) return;
    sound->PlaySFX(clipName, false, 1.0f);
}

void ReportProgressStart(std::string_view name) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->TriggerProgressEvent(ProgressionStatus::Start, name);
}

}  // namespace kivvo::ControlServices
