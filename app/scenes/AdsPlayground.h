// The advert playground: the house banner at the bottom of the screen and a
// back button that counts as leaving a drawing scene, so the interstitial
// rule (every third exit until one was shown and closed) can be tried and
// scripted without the drawing scenes. `m_AdCounterText` shows the count.
#pragma once

#include <string_view>

namespace kivvo {

class Scene;

inline constexpr std::string_view ADS_PLAYGROUND_SCENE = "AdsPlayground";

void BuildAdsPlayground(Scene& scene);

}  // namespace kivvo
