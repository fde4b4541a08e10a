// Interstitial frequency over the shared exit counter.
#include "services/InterstitialFrequency.h"

#include "core/Constants.h"
#include "core/GameDataContainer.h"
#include "services/AdvertisementManager.h"

namespace kivvo::InterstitialFrequency {

// Shares one exit count between the scenes; past the limit, each further call asks again until a
// close resets it.
void CountExit() { GameDataContainer::AdCounter += 1; }

bool ShowInterstatialAds() {
    if (GameDataContainer::AdCounter < Constants::INTERSTETIAL_ADCOUNT) return false;
    AdvertisementManager* manager = AdvertisementManager::Instance();
    if (!manager) return false;
    manager->ShowInterstitial();
    // True means asked, not shown: adverts may be off or none loaded.
    return true;
}

void OnInterstitialClosed() { GameDataContainer::AdCounter = 0; }

}  // namespace kivvo::InterstitialFrequency
