// Network interfaces from getifaddrs.
#include "engine/net/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

namespace kivvo::net {

// Folds the getifaddrs list into one entry per interface name, in the order first met, and tells
// whether an entry besides loopback is up.
std::vector<NetworkInterface> ListNetworkInterfaces() {
    std::vector<NetworkInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // getifaddrs lists an interface once per address family.
        auto known = std::find_if(out.begin(), out.end(), [&](const NetworkInterface& i) { return i.name == a->ifa_name; });
        NetworkInterface& i = known != out.end() ? *known : out.emplace_back(NetworkInterface{a->ifa_name});
        // Both flags must be set in the same entry, so IFF_UP without IFF_RUNNING does not count;
        // one such entry is enough.
        i.up = i.up || ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING));
        i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return out;
}

// An empty list gives false.
bool AnyNetworkUp(const std::vector<NetworkInterface>& interfaces) {
    return std::any_of(interfaces.begin(), interfaces.end(),
                       [](const NetworkInterface& i) { return i.up && !i.loopback; });
}

}  // namespace kivvo::net
