// Sound and analytics calls of the painting engine.
#include "painting/PaintingSound.h"

#include "core/GameDataContainer.h"
#include "core/GameTypes.h"
#include "core/SoundManager.h"
#include "services/AnalyticsManager.h"

namespace kivvo::PaintingSound {

// The manager is looked up at each call, never kept.
void PlaySFX(std::string_view clipName) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(clipName, false, 1.0f);
}

// The suffix is appended without a separator, so it must bring its own dash: "Farm" and
// "-undo-used" give "Farm-undo-used".
void ReportSceneProgress(std::string_view suffix) {
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
        std::string text(ToString(GameDataContainer::CurrentScene));
        text += suffix;
        analytics->TriggerProgressEvent(ProgressionStatus::Complete, text);
    }
}

}  // namespace kivvo::PaintingSound
