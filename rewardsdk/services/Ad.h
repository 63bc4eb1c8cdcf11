#pragma once
// The reward SDK's advertisement layer over the ad mediation service: interstitials, rewarded videos and
// banners shown under a placement name of the caller's choosing, which comes back in every callback and is
// never handed to the mediation. Each ad reports a funnel of tracking events (ADEventTracker). The root
// component sits on the persistent "Ad" object with one component per ad kind and forwards the app's
// pause state to the mediation.
//   Ad::Interstitial::Show("ins_passlevel", didFail, didHide);
//   Ad::RewardVideo::Show("reward_gem", didReward, didFail, didHide);
#include <string_view>

#include "engine/core/Component.h"
#include "rewardsdk/services/ADDelegate.h"
#include "rewardsdk/services/BannerAd.h"
#include "rewardsdk/services/InterstitialAd.h"
#include "rewardsdk/services/RewardVideoAd.h"

class Ad : public engine::Component {
 public:
  using DidShow = ADDelegate::DidShow;
  using DidFail = ADDelegate::DidFail;
  using DidHide = ADDelegate::DidHide;
  using DidReward = ADDelegate::DidReward;
  // The three ad components; their static operations act on the ones this layer made.
  using Interstitial = InterstitialAd;
  using RewardVideo = RewardVideoAd;
  using Banner = BannerAd;

  static constexpr const char* version = "2.1.0";
  static const char* Version() { return version; }

  static void Init(std::string_view adKey);
  static bool isInitialized() { return _isInitialized; }

  void OnApplicationPause(bool paused) override;
  // The layer belongs to the app that made it: another app starts it again.
  void OnDestroy() override { _isInitialized = false; }

 private:
  static inline bool _isInitialized = false;
};
