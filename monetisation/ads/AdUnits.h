#pragma once
// The three ad units of one platform. Settings fill them field by field; the constructor with the three
// units logs each.
#include <string>

namespace Zentil::Internal::Ads {

class AdUnits {
 public:
  AdUnits() = default;
  AdUnits(std::string bannerAdUnit, std::string interstitialAdUnit, std::string rewardedVideoAdUnit);

  std::string BannerAdUnit;
  std::string InterstitialAdUnit;
  std::string RewardedVideoAdUnit;
};

}  // namespace Zentil::Internal::Ads
