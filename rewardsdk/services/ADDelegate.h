#pragma once
// The ad layer's callback kinds. Each receives the placement name of the caller's request in `adUnitId`.
// DidClick, DidExit and DidReceive are declared for callers of other ad kinds and never invoked here.
#include <functional>
#include <string>

class ADDelegate {
 public:
  using DidShow = std::function<void(const std::string& adUnitId)>;
  using DidFail = std::function<void(const std::string& adUnitId)>;
  using DidHide = std::function<void(const std::string& adUnitId)>;
  using DidReward = std::function<void(const std::string& adUnitId)>;
  using DidClick = std::function<void(const std::string& adUnitId)>;
  using DidExit = std::function<void(const std::string& adUnitId)>;
  using DidReceive = std::function<void(const std::string& adUnitId)>;
};
