// What the device says about its network: the interfaces and whether any
// besides loopback is up. No addresses or hardware identifiers are kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kivvo::net {

struct NetworkInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
};

using InterfaceLister = std::function<std::vector<NetworkInterface>()>;

// The system's interfaces (getifaddrs); empty when they cannot be listed.
std::vector<NetworkInterface> ListNetworkInterfaces();
// True when some interface other than loopback is up.
bool AnyNetworkUp(const std::vector<NetworkInterface>& interfaces);

}  // namespace kivvo::net
