#pragma once
// The reward SDK's advertisement layer as the game calls it. Until the mediation layer is built, no ad
// is ever ready: a show request is logged with its placement and fails at once through didFail.
// Rewarded videos run on the ad mediation service, started by Init with the configured ad key.
#include <functional>
#include <string>
#include <string_view>

class Ad {
 public:
  // Each callback receives the placement name of the request.
  using DidFail = std::function<void(const std::string& adUnitId)>;
  using DidHide = std::function<void(const std::string& adUnitId)>;
  using DidReward = std::function<void(const std::string& adUnitId)>;

  static constexpr const char* version = "2.1.0";
  static void Init(std::string_view adKey);
  static bool isInitialized();

  class Interstitial {
   public:
    static void Show(std::string_view sceneType, const DidFail& didFail = nullptr, const DidHide& didHide = nullptr);
  };

  // Only the latest request's callbacks hear the outcome. The reward is reported once both the reward
  // and the close have arrived, in either order, after didHide.
  class RewardVideo {
   public:
    static void Show(std::string_view sceneType, const DidReward& didReward = nullptr, const DidFail& didFail = nullptr,
                     const DidHide& didHide = nullptr);
    static bool HasRewardedVideo();
    static int getRewardedCount() { return HasRewardedVideo() ? 1 : 0; }
  };
};
