/*
 * Builds the settings record from JSON field by field, so that one bad entry costs only that
 * entry. Load fetches the document and hands it to FromJson, which walks a table of text keys and
 * then reads the two ad unit objects. Text and Units share one rule: a field is written only after
 * its entry was found with the right type, so until then it keeps what it held before.
 */
#include "monetisation/ZentilSettings.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace ZentilInternal {
namespace {

// The lookup uses key alone; where is only a prefix for the log line. With "AndroidAdUnits." and
// "BannerAdUnit" the line names AndroidAdUnits.BannerAdUnit.
void Text(const nlohmann::json& json, const std::string& where, const char* key, std::string& out) {
  auto it = json.find(key);
  if (it == json.end()) {
    engine::log::Warn("ZentilSettings: \"{}{}\" is missing, keeping the default", where, key);
    return;
  }
  // Reading a number or a null as a string would throw, so the type is checked first. An empty
  // text passes and is stored.
  if (!it->is_string()) {
    engine::log::Error("ZentilSettings: \"{}{}\" must be a text, keeping the default", where, key);
    return;
  }
  out = it->get<std::string>();
}

void Units(const nlohmann::json& json, const char* key, Zentil::Internal::Ads::AdUnits& out) {
  auto it = json.find(key);
  if (it == json.end()) {
    engine::log::Warn("ZentilSettings: \"{}\" is missing, keeping the default", key);
    return;
  }
  if (!it->is_object()) {
    engine::log::Error("ZentilSettings: \"{}\" must be an object of three ad units, keeping the default", key);
    return;
  }
  const std::string where = std::string(key) + ".";
  Text(*it, where, "BannerAdUnit", out.BannerAdUnit);
  Text(*it, where, "InterstitialAdUnit", out.InterstitialAdUnit);
  Text(*it, where, "RewardedVideoAdUnit", out.RewardedVideoAdUnit);
}

}  // namespace

ZentilSettings ZentilSettings::FromJson(const nlohmann::json& json) {
  ZentilSettings s;
  if (!json.is_object()) {
    engine::log::Error("ZentilSettings: not an object, using the defaults");
    return s;
  }
  // Pairs each key with the address of its field in s, so the table is only usable while s lives.
  const std::pair<const char*, std::string*> texts[] = {
      {"AnalyticsAndroidGameKey", &s.AnalyticsAndroidGameKey},
      {"AnalyticsAndroidSecretKey", &s.AnalyticsAndroidSecretKey},
      {"AnalyticsIosGameKey", &s.AnalyticsIosGameKey},
      {"AnalyticsIosSecretKey", &s.AnalyticsIosSecretKey},
      {"MediationIOSAppKey", &s.MediationIOSAppKey},
      {"MediationAndroidAppKey", &s.MediationAndroidAppKey},
      {"AttributionApiKey", &s.AttributionApiKey},
      {"InstallAttributionKey", &s.InstallAttributionKey},
      {"IOSAppID", &s.IOSAppID},
      {"AppleID", &s.AppleID},
      {"AndroidID", &s.AndroidID},
  };
  for (const auto& [key, field] : texts) Text(json, "", key, *field);
  Units(json, "AndroidAdUnits", s.AndroidAdUnits);
  Units(json, "IOSAdUnits", s.IOSAdUnits);
  return s;
}

ZentilSettings ZentilSettings::Load() {
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(RESOURCE_PATH);
  if (!json) {
    engine::log::Error("ZentilSettings: the record \"{}\" cannot be read, using the defaults", RESOURCE_PATH);
    return {};
  }
  return FromJson(*json);
}

}  // namespace ZentilInternal
