/*
 * Makes a set of three ad units from given texts and logs each one.
 */
#include "monetisation/ads/AdUnits.h"

#include "monetisation/ZentilLogger.h"

namespace Zentil::Internal::Ads {

using Logger::ZentilLogger;

AdUnits::AdUnits(std::string bannerAdUnit, std::string interstitialAdUnit, std::string rewardedVideoAdUnit)
    : BannerAdUnit(std::move(bannerAdUnit)),
      InterstitialAdUnit(std::move(interstitialAdUnit)),
      RewardedVideoAdUnit(std::move(rewardedVideoAdUnit)) {
  // The members are logged rather than the parameters, whose texts have already been moved away in
  // the initialiser list.
  ZentilLogger::Log("AdUnits", "BannerAdUnit :" + BannerAdUnit);
  ZentilLogger::Log("AdUnits", "InterstitialAdUnit :" + InterstitialAdUnit);
  ZentilLogger::Log("AdUnits", "RewardedVideoAdUnit :" + RewardedVideoAdUnit);
}

}  // namespace Zentil::Internal::Ads
