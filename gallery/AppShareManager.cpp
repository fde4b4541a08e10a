// The app's share service.
#include "gallery/AppShareManager.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/Config.h"

namespace kivvo {

// Builds share texts from settings and hands them to the system share sheet through one request
// object that is kept between calls. Awake claims the single instance and joins store prefixes and
// identifiers into two stored links, which ShareAppWithMessage later reads. An identifier changed
// after that reaches the texts only once PrepareLink runs again.
std::string ANDROID_URL() {
    return Config::GetString("share.androidStoreUrl", "https://play.google.com/store/apps/details?id=");
}
std::string IOS_URL() { return Config::GetString("share.iosStoreUrl", "https://apps.apple.com/us/app/id"); }
std::string DefaultAndroidAppIdentifier() {
    return Config::GetString("share.androidAppIdentifier", "com.Tarnwick.fennibarn");
}
int64_t DefaultIOSAppID() {
    double id = Config::GetNumber("share.iosAppId", 0);
    // Negative, NaN and too large settings all give 0. The bound lies just under 2^53, up to which
    // a double holds whole numbers exactly; a fraction is cut off, so 12.7 gives 12.
    return id >= 0 && id < 9.0e15 ? static_cast<int64_t>(id) : 0;
}

AppShareManager* AppShareManager::CreateDefault() {
    SceneObject* object = SceneObject::Create("AppShareManager");
    auto* manager = object->AddComponent<AppShareManager>();
    // Only pointers are compared, so a copy that lost the claim is not read here.
    return Instance() == manager ? manager : nullptr;
}

void AppShareManager::Awake() {
    if (!ClaimInstance(this)) return;
    PrepareLink();
}

void AppShareManager::OnDestroy() { ReleaseInstance(this); }

void AppShareManager::PrepareLink() {
    m_AndroidAppLink = ANDROID_URL() + AndroidAppIdentifier;
    m_IOSAppLink = IOS_URL() + std::to_string(iOSAppID);
}

void AppShareManager::ShareAppWithMessage(const std::string& message) {
    // The request still holds the picture of an earlier ShareImage, which would go out with this
    // text.
    m_ShareRequestObject.ClearFiles();
    m_ShareRequestObject.SetText(message + "\nAndroid Link : " + m_AndroidAppLink + "\nIOS link : " + m_IOSAppLink);
    m_ShareRequestObject.Share();
}

void AppShareManager::ShareImage(const std::string& filePath, const std::string& /*previousFilePath*/,
                                 const std::string& subject, const std::string& description) {
    m_ShareRequestObject.ClearFiles();
    m_ShareRequestObject.AddFile(filePath);
    m_ShareRequestObject.SetSubject(subject);
    m_ShareRequestObject.SetText(description);
    // Captures nothing, so a late result does not depend on the manager still existing.
    m_ShareRequestObject.SetCallback([](ShareResultKind result, const std::string& target) {
        Log::Info(std::string("Share result: ") + ShareResultKindName(result) + ", selected app: " + target);
    });
    m_ShareRequestObject.Share();
}

void AppShareManager::ShareMessageAndLink(const std::string& message, const std::string& link) {
    m_ShareRequestObject.SetText(message + "\n" + link);
    m_ShareRequestObject.Share();
}

}  // namespace kivvo
