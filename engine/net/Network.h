#pragma once
// The engine's internet-reachability answer: whether a network other than loopback is up. It says nothing
// about whether a given server answers; requests report that themselves.
#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Network {
 public:
  static NetworkReachability InternetReachability();
  // Answers `reachability` instead of asking the system, until reset with none (tests of offline paths).
  static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);
};

}  // namespace engine
