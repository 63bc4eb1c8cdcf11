#pragma once
// The reward SDK's advertisement layer as the game calls it. Until the mediation layer is built, no ad
// is ever ready: a show request is logged with its placement and fails at once through didFail.
#include <functional>
#include <string>
#include <string_view>

class Ad {
 public:
  // Each callback receives the placement name of the request.
  using DidFail = std::function<void(const std::string& adUnitId)>;
  using DidHide = std::function<void(const std::string& adUnitId)>;

  class Interstitial {
   public:
    static void Show(std::string_view sceneType, const DidFail& didFail = nullptr, const DidHide& didHide = nullptr);
  };
};
