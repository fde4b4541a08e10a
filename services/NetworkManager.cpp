// Connectivity check.
#include "services/NetworkManager.h"

#include <cctype>

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/Config.h"

namespace kivvo {

// Builds the single checker from the configuration and answers in two steps: the interface list
// can give a quick no, otherwise a GET of m_ProbeUrl decides. Awake claims the instance, and
// OnDestroy gives it back only if this object held it. A check changes no member, so several may
// overlap.
NetworkManager* NetworkManager::CreateDefault() {
    SceneObject* object = SceneObject::Create("NetworkManager");
    auto* manager = object->AddConfigured<NetworkManager>(
        [](NetworkManager& m) { m.m_ProbeUrl = Config::GetString("network.probeUrl", GOOGLE_URL); });
    return Instance() == manager ? manager : nullptr;
}

void NetworkManager::Awake() {
    if (!ClaimInstance(this)) return;
    m_IsInstance = true;
}

void NetworkManager::OnDestroy() {
    if (m_IsInstance) ReleaseInstance(this);
}

namespace {
// A probe address on this machine (127.0.0.0/8, localhost, [::1]) needs no
// network interface but loopback.
bool IsLoopbackAddress(const std::string& url) {
    size_t start = url.find("://");
    if (start == std::string::npos) return false;
    start += 3;
    std::string host;
    if (start < url.size() && url[start] == '[') {
        size_t end = url.find(']', start);
        if (end == std::string::npos) return false;
        host = url.substr(start + 1, end - start - 1);
    } else {
        // For localhost:8080 the cut falls at the colon. With no delimiter, npos minus start
        // exceeds the text left, and substr stops at its end.
        host = url.substr(start, url.find_first_of(":/?#", start) - start);
    }
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}
}  // namespace

void NetworkManager::CheckInternetConnection(std::function<void(bool)> callback) {
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    if (!callback) callback = [](bool) {};
    std::vector<net::NetworkInterface> interfaces = m_ListInterfaces ? m_ListInterfaces() : net::ListNetworkInterfaces();
    if (!IsLoopbackAddress(m_ProbeUrl) && !net::AnyNetworkUp(interfaces)) {
        callback(false);
        return;
    }
    net::HttpClient& http = m_Http ? *m_Http : net::HttpClient::Shared();
    // Completed() alone decides the answer; the response's status is not looked at here.
    http.Get(m_ProbeUrl, [callback = std::move(callback)](const net::HttpResponse& r) {
        if (!r.Completed()) Log::Infof("No internet connection: {}", r.error);
        callback(r.Completed());
    });
}

}  // namespace kivvo
