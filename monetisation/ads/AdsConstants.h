#pragma once

namespace Zentil::Internal::Ads {

class AdsConstants {
 public:
  // A rewarded-video location (placement name) of the mediation service.
  static constexpr const char* REWARDVIDEO_LOCATION_GETDIAMOND = "getDiamond";
};

}  // namespace Zentil::Internal::Ads
