// The rate-us service: opens the app's page in the Android store, where the
// parent can rate it. One process-wide service: the first RateUsManager
// becomes Instance and survives scene loads; a later copy destroys its own
// object. The store prefix and the identifiers are settings
// (assets/config/store.json).
#pragma once

#include <cstdint>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Scene.h"

namespace kivvo {

class RateUsManager : public Component, public Singleton<RateUsManager> {
public:
    // The Android store page prefix, ending in "/store/apps/details?id=".
    static std::string ANDROID_LINK();
    // The identifiers the settings give ("com.Tarnwick.fennibarn" by default).
    static std::string DefaultAndroidAppIdentifier();
    static int64_t DefaultIOSAppID();

    // The "RateUsManager" object: the existing instance when there is one.
    static RateUsManager* CreateDefault();

    // --- scene set-up, before Awake ---
    std::string AndroidAppIdentifier = DefaultAndroidAppIdentifier();
    int64_t iOSAppID = DefaultIOSAppID();

    // ANDROID_LINK() + AndroidAppIdentifier, made at start.
    std::string m_AppRatingLink;

    // Opens the store page (through the link opener); false when the link
    // could not be handed over (refused, or no browser).
    bool OnRateUs();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// A bench component for trying the store page from a button.
class RateusTest : public Component {
public:
    void OnRateApp();
    // The native iOS rating sheet does not exist on this platform.
    void OnIOSNativeRateApp() {}
};

}  // namespace kivvo
