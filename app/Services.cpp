// Process-wide services.
#include "app/Services.h"

#include "core/SoundManager.h"
#include "services/AnalyticsManager.h"

namespace kivvo {

void CreateProcessServices() {
    if (!SoundManager::HasInstance()) SoundManager::CreateDefault();
    if (!AnalyticsManager::HasInstance()) AnalyticsManager::CreateDefault();
}

}  // namespace kivvo
