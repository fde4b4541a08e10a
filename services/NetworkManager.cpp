// Connectivity check.
#include "services/NetworkManager.h"

#include "engine/log/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/storage/Config.h"

namespace kivvo {

// Answers connectivity checks in two stages: the interface list can say no at once, otherwise a
// GET decides later. CreateDefault sets the probe address in the configuring callback; Awake
// claims the instance, and OnDestroy releases it only for the copy that claimed it.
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

void NetworkManager::CheckInternetConnection(std::function<void(bool)> callback) {
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    if (!callback) callback = [](bool) {};
    std::vector<net::NetworkInterface> interfaces = m_ListInterfaces ? m_ListInterfaces() : net::ListNetworkInterfaces();
    if (!net::AnyNetworkUp(interfaces)) {
        callback(false);
        return;
    }
    net::HttpClient& http = m_Http ? *m_Http : net::HttpClient::Shared();
    http.Get(m_ProbeUrl, [callback = std::move(callback)](const net::HttpResponse& r) {
        if (!r.Completed()) Log::Infof("No internet connection: {}", r.error);
        // The answer is only whether the request completed; no status code is looked at here.
        callback(r.Completed());
    });
}

}  // namespace kivvo
