// How often interstitials come, the same in the three drawing scenes: every
// exit through a drawing scene's back button counts (GameDataContainer::
// AdCounter); the scene change after an exit asks for an interstitial once
// the count reached INTERSTETIAL_ADCOUNT; only a closed interstitial sets
// the count back to 0.
#pragma once

namespace kivvo::InterstitialFrequency {

// The child left a drawing scene with its back button.
void CountExit();
// Called at the scene change that follows (FadeInCompleted, no load running):
// asks the advert manager for an interstitial when the count is due. True
// when it asked.
bool ShowInterstatialAds();
// From the scene's OnCloseInterestitialAd.
void OnInterstitialClosed();

}  // namespace kivvo::InterstitialFrequency
