#pragma once
// The engine's internet-reachability answer: whether a network other than loopback is up. It says nothing
// about whether a given server answers; requests report that themselves.
namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Network {
 public:
  static NetworkReachability InternetReachability();
};

}  // namespace engine
