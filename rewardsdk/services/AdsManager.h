#pragma once
// The game's ad wrapper. Rewarded-video availability is asked of the ad mediation service directly; the
// operations that forward to the monetisation facade come with the facade.
class AdsManager {
 public:
  static bool IsRewardedVideoAvailable();
};
