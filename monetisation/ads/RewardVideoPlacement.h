#pragma once
// Where in the game a rewarded video is shown; analytics reports the value's name.
#include <string_view>

namespace Zentil::Internal::Ads {

enum class RewardVideoPlacement { None = 0, FreeGetDiamond = 1 };

constexpr std::string_view ToString(RewardVideoPlacement placement) {
  return placement == RewardVideoPlacement::FreeGetDiamond ? "FreeGetDiamond" : "None";
}

}  // namespace Zentil::Internal::Ads
