// Sharing through the system share sheet: the app itself (a message with the
// two store links), one picture with subject and message, or a message and a
// link. One process-wide service with one reused share request. The store
// addresses and the app's identifiers are settings (assets/config/share.json).
#pragma once

#include <cstdint>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Scene.h"
#include "engine/platform/ShareSheet.h"

namespace kivvo {

// Store page prefixes ("…/store/apps/details?id=", "…/us/app/id"), from the
// settings; the parents' gallery builds its share texts from the same values.
std::string ANDROID_URL();
std::string IOS_URL();
// The identifiers the settings give ("com.Tarnwick.fennibarn" by default).
std::string DefaultAndroidAppIdentifier();
int64_t DefaultIOSAppID();
// The store lines that follow a share message: "\nAndroid Link : " + link and
// "\nIOS link : " + link, each only when its identifier is set (an empty
// Android identifier, an iOS id of 0), so no message carries a dead link.
std::string StoreLinkLines(const std::string& androidAppLink, const std::string& iosAppLink);

class AppShareManager : public Component, public Singleton<AppShareManager> {
public:
    // Builds the "AppShareManager" object; null when an instance exists (the
    // copy destroys its object).
    static AppShareManager* CreateDefault();

    // --- scene set-up, before Awake ---
    std::string AndroidAppIdentifier = DefaultAndroidAppIdentifier();
    int64_t iOSAppID = DefaultIOSAppID();

    // Text only: message + StoreLinkLines. `done` (may be empty) learns on the
    // main thread whether the share sheet opened.
    void ShareAppWithMessage(const std::string& message, ShareResultCallback done = {});
    // One file with subject and text; `previousFilePath` takes no part. The
    // result is logged, then handed to `done` (may be empty).
    void ShareImage(const std::string& filePath, const std::string& previousFilePath, const std::string& subject,
                    const std::string& description, ShareResultCallback done = {});
    // message + "\n" + link.
    void ShareMessageAndLink(const std::string& message, const std::string& link);
    // Rebuilds the two store links from the prefixes and identifiers; a link
    // whose identifier is not set stays empty.
    void PrepareLink();

    const std::string& AndroidAppLink() const { return m_AndroidAppLink; }
    const std::string& IOSAppLink() const { return m_IOSAppLink; }
    const ShareRequest& Request() const { return m_ShareRequestObject; }

    void Awake() override;
    void OnDestroy() override;

private:
    ShareRequest m_ShareRequestObject;
    std::string m_AndroidAppLink, m_IOSAppLink;
};

}  // namespace kivvo
