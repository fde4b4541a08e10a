// The connectivity check: answers, through a callback, whether the device can
// reach the internet now. With no network interface up (other than loopback)
// the answer is false at once, inside the call; otherwise a GET of the probe
// address decides, and the callback runs on the main thread when it has
// finished. Several checks may run at once, each answered exactly once.
// The first NetworkManager becomes Instance and survives scene loads; a later
// copy destroys its object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/HttpClient.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/object/Component.h"
#include "engine/object/Scene.h"

namespace kivvo {

class NetworkManager : public Component, public Singleton<NetworkManager> {
public:
    // The probe page when the configuration names none ("network.probeUrl").
    static constexpr std::string_view GOOGLE_URL = "https://www.google.com/";

    // Builds the "NetworkManager" object with the configured probe address.
    // Null when an instance already exists.
    static NetworkManager* CreateDefault();

    // --- scene set-up, before Awake ---
    std::string m_ProbeUrl{GOOGLE_URL};
    // Null: the shared client and the system's interface list.
    std::shared_ptr<net::HttpClient> m_Http;
    net::InterfaceLister m_ListInterfaces;

    void CheckInternetConnection(std::function<void(bool)> callback);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool m_IsInstance = false;
};

}  // namespace kivvo
