#pragma once
// Where in the game an interstitial is shown; analytics reports the value's name.
#include <string_view>

namespace Zentil::Internal::Ads {

enum class InterstitialAdPlacement { None = 0 };

constexpr std::string_view ToString(InterstitialAdPlacement) { return "None"; }

}  // namespace Zentil::Internal::Ads
