/*
 * Answers whether a network is up, either from a value set by hand or by walking the system's
 * interface list. While the override is set, the system is not asked at all.
 */
#include "engine/net/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {
namespace {
std::optional<NetworkReachability> g_override;
}

void Network::SetReachabilityOverride(std::optional<NetworkReachability> reachability) { g_override = reachability; }

NetworkReachability Network::InternetReachability() {
  if (g_override) return *g_override;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* it = interfaces; it && !up; it = it->ifa_next) {
    // Entries without an address cannot count as an IP network, and loopback is up even on an
    // offline machine.
    if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK)) continue;
    const bool running = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
    const int family = it->ifa_addr->sa_family;
    up = running && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(interfaces);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace engine
