#pragma once
// The facade's settings record, "ZentilSettings" under the game's resources: the product analytics keys
// per platform, the ad mediation app keys, the attribution keys, the store identifiers and the ad units
// per platform. A field that is missing or of the wrong type keeps its default (empty), with one log line
// naming it; values are never logged.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "monetisation/ads/AdUnits.h"

namespace ZentilInternal {

class ZentilSettings {
 public:
  static constexpr const char* RESOURCE_PATH = "ZentilSettings";

  std::string AnalyticsAndroidGameKey;
  std::string AnalyticsAndroidSecretKey;
  std::string AnalyticsIosGameKey;
  std::string AnalyticsIosSecretKey;
  std::string MediationIOSAppKey;
  std::string MediationAndroidAppKey;
  std::string AttributionApiKey;
  std::string InstallAttributionKey;
  std::string IOSAppID;
  std::string AppleID;
  std::string AndroidID;
  Zentil::Internal::Ads::AdUnits AndroidAdUnits;
  Zentil::Internal::Ads::AdUnits IOSAdUnits;

  static ZentilSettings FromJson(const nlohmann::json& json);
  // The record from the resources; the defaults, with a log line, when it is missing or malformed.
  static ZentilSettings Load();
};

}  // namespace ZentilInternal
