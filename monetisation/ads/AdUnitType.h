/*
 * Names the three kinds of ad unit and gives each a text form.
 */
#pragma once
#include <string_view>

namespace Zentil::Internal::Ads {

enum class AdUnitType { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

constexpr std::string_view ToString(AdUnitType type) {
  switch (type) {
    case AdUnitType::Banner: return "Banner";
    case AdUnitType::Interstitial: return "Interstitial";
    case AdUnitType::RewardedVideo: return "RewardedVideo";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "RewardedVideo";
}

}  // namespace Zentil::Internal::Ads
