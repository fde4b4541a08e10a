// The app's share service.
#include "gallery/AppShareManager.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/Config.h"

namespace kivvo {

// Store links are built from the settings and sent, with messages and pictures, through one share
// request that is used again for each share. Awake claims the single instance and then prepares
// the two links; ShareAppWithMessage appends the stored links without rebuilding them, so a
// changed identifier shows only after another PrepareLink call. An empty link string stands for an
// identifier that is not set.
std::string ANDROID_URL() {
    return Config::GetString("share.androidStoreUrl", "https://play.google.com/store/apps/details?id=");
}
std::string IOS_URL() { return Config::GetString("share.iosStoreUrl", "https://apps.apple.com/us/app/id"); }
std::string DefaultAndroidAppIdentifier() {
    return Config::GetString("share.androidAppIdentifier", "com.Tarnwick.fennibarn");
}
int64_t DefaultIOSAppID() {
    // Store ids are positive and well inside double's exact integers; 0: not set.
    return Config::GetInt("share.iosAppId", 0, 0, int64_t(1) << 52);
}

std::string StoreLinkLines(const std::string& androidAppLink, const std::string& iosAppLink) {
    std::string lines;
    if (!androidAppLink.empty()) lines += "\nAndroid Link : " + androidAppLink;
    if (!iosAppLink.empty()) lines += "\nIOS link : " + iosAppLink;
    return lines;
}

AppShareManager* AppShareManager::CreateDefault() {
    SceneObject* object = SceneObject::Create("AppShareManager");
    auto* manager = object->AddComponent<AppShareManager>();
    // The claim is made in Awake, so this comparison relies on Awake having run by the time
    // AddComponent returns.
    return Instance() == manager ? manager : nullptr;
}

void AppShareManager::Awake() {
    // A component that loses the claim leaves with both links still empty.
    if (!ClaimInstance(this)) return;
    PrepareLink();
}

void AppShareManager::OnDestroy() { ReleaseInstance(this); }

void AppShareManager::PrepareLink() {
    m_AndroidAppLink = AndroidAppIdentifier.empty() ? std::string() : ANDROID_URL() + AndroidAppIdentifier;
    // An id of 12345 gives the iOS prefix followed by 12345; 0 or a negative id gives an empty
    // string.
    m_IOSAppLink = iOSAppID > 0 ? IOS_URL() + std::to_string(iOSAppID) : std::string();
}

void AppShareManager::ShareAppWithMessage(const std::string& message, ShareResultCallback done) {
    // The request outlives each share, so a file added by an earlier ShareImage would go out with
    // this text if it stayed.
    m_ShareRequestObject.ClearFiles();
    m_ShareRequestObject.SetText(message + StoreLinkLines(m_AndroidAppLink, m_IOSAppLink));
    m_ShareRequestObject.SetCallback(std::move(done));
    m_ShareRequestObject.Share();
}

void AppShareManager::ShareImage(const std::string& filePath, const std::string& /*previousFilePath*/,
                                 const std::string& subject, const std::string& description,
                                 ShareResultCallback done) {
    m_ShareRequestObject.ClearFiles();
    m_ShareRequestObject.AddFile(filePath);
    m_ShareRequestObject.SetSubject(subject);
    m_ShareRequestObject.SetText(description);
    // The wrapper takes over the caller's function and logs the result even when that function is
    // empty.
    m_ShareRequestObject.SetCallback([done = std::move(done)](ShareResultKind result, const std::string& target) {
        Log::Info(std::string("Share result: ") + ShareResultKindName(result) + ", selected app: " + target);
        if (done) done(result, target);
    });
    m_ShareRequestObject.Share();
}

void AppShareManager::ShareMessageAndLink(const std::string& message, const std::string& link) {
    m_ShareRequestObject.SetText(message + "\n" + link);
    m_ShareRequestObject.Share();
}

}  // namespace kivvo
