// The rate-us service.
#include "parent/RateUsManager.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/platform/LinkOpener.h"
#include "engine/storage/Config.h"

namespace kivvo {

// Opens the app's store page for rating. The link is the configured store prefix followed by the
// app identifier, joined in Start and kept for later requests; a request that finds it empty
// builds it first.
std::string RateUsManager::ANDROID_LINK() {
    return Config::GetString("store.androidStoreUrl", "https://play.google.com/store/apps/details?id=");
}

std::string RateUsManager::DefaultAndroidAppIdentifier() {
    return Config::GetString("store.androidAppIdentifier", "com.Tarnwick.fennibarn");
}

int64_t RateUsManager::DefaultIOSAppID() {
    // Store ids are positive and well inside double's exact integers; 0: not set.
    return Config::GetInt("store.iosAppId", 0, 0, int64_t(1) << 52);
}

RateUsManager* RateUsManager::CreateDefault() {
    // Reuses the registered instance, so repeated calls don't create a second service object.
    if (RateUsManager* existing = Instance()) return existing;
    return SceneObject::Create("RateUsManager")->AddComponent<RateUsManager>();
}

void RateUsManager::Awake() { ClaimInstance(this); }

void RateUsManager::Start() { m_AppRatingLink = ANDROID_LINK() + AndroidAppIdentifier; }

void RateUsManager::OnDestroy() { ReleaseInstance(this); }

bool RateUsManager::OnRateUs() {
    // Asked for in the frame the service was made, before its start.
    if (m_AppRatingLink.empty()) Start();
    return LinkOpener::Open(m_AppRatingLink);
}

void RateusTest::OnRateApp() {
    if (RateUsManager* rate = RateUsManager::Instance()) rate->OnRateUs();
    else Log::Error("Rate us: no rate-us service");
}

}  // namespace kivvo
