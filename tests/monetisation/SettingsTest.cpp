/*
 * Checks how a ZentilSettings record is filled from JSON: a complete record, records with one
 * damaged field, the game's own record from Load(), and a value that is no object at all. The
 * tests judge two things together, the fields read and the log lines caught by the fixture,
 * because a damaged field must be both defaulted and reported.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FacadeFixture.h"
#include "monetisation/ZentilSettings.h"

namespace {

using ZentilInternal::ZentilSettings;

class SettingsTest : public facadetest::FacadeFixture {};

// Builds a new record on each call, so a test may damage its copy without spoiling the next case.
// The empty iOS units still count as complete: an empty text is a present field of the right type
// and gives no log line.
nlohmann::json Complete() {
  return {{"AnalyticsAndroidGameKey", "ag"}, {"AnalyticsAndroidSecretKey", "as"}, {"AnalyticsIosGameKey", "ig"},
          {"AnalyticsIosSecretKey", "is"},   {"MediationIOSAppKey", "mi"},        {"MediationAndroidAppKey", "ma"},
          {"AttributionApiKey", "aa"},       {"InstallAttributionKey", "ia"},     {"IOSAppID", "1"},
          {"AppleID", "2"},                  {"AndroidID", "com.example"},
          {"AndroidAdUnits", {{"BannerAdUnit", "b"}, {"InterstitialAdUnit", "i"}, {"RewardedVideoAdUnit", "r"}}},
          {"IOSAdUnits", {{"BannerAdUnit", ""}, {"InterstitialAdUnit", ""}, {"RewardedVideoAdUnit", ""}}}};
}

TEST_F(SettingsTest, ACompleteRecordIsReadFieldByFieldWithoutALogLine) {
  const ZentilSettings s = ZentilSettings::FromJson(Complete());
  EXPECT_EQ(s.AnalyticsAndroidSecretKey, "as");
  EXPECT_EQ(s.AndroidID, "com.example");
  EXPECT_EQ(s.AndroidAdUnits.InterstitialAdUnit, "i");
  EXPECT_EQ(LinesWith("ZentilSettings"), 0);
}

TEST_F(SettingsTest, AMissingOrWrongTypedFieldKeepsItsDefaultWithOneLineAndNeverShowsAValue) {
  // spoil damages one place, field reads back the member that must then be empty, and named is the
  // text the log line must hold. A whole unit group of the wrong type is reported once under its
  // own name, not once per unit.
  struct Case {
    const char* why;
    std::function<void(nlohmann::json&)> spoil;
    std::function<std::string(const ZentilSettings&)> field;
    const char* named;
  } cases[] = {
      {"missing", [](nlohmann::json& j) { j.erase("AnalyticsIosGameKey"); },
       [](const ZentilSettings& s) { return s.AnalyticsIosGameKey; }, "\"AnalyticsIosGameKey\" is missing"},
      {"a number", [](nlohmann::json& j) { j["AnalyticsAndroidSecretKey"] = 1234567; },
       [](const ZentilSettings& s) { return s.AnalyticsAndroidSecretKey; }, "\"AnalyticsAndroidSecretKey\" must be a text"},
      {"a unit of the wrong type", [](nlohmann::json& j) { j["AndroidAdUnits"]["BannerAdUnit"] = true; },
       [](const ZentilSettings& s) { return s.AndroidAdUnits.BannerAdUnit; }, "\"AndroidAdUnits.BannerAdUnit\" must be a text"},
      {"units not an object", [](nlohmann::json& j) { j["IOSAdUnits"] = "units"; },
       [](const ZentilSettings& s) { return s.IOSAdUnits.RewardedVideoAdUnit; }, "\"IOSAdUnits\" must be an object"},
  };
  for (const Case& c : cases) {
    // The counts below are per case, so lines of the case before must go first.
    logLines.Clear();
    nlohmann::json json = Complete();
    c.spoil(json);
    const ZentilSettings s = ZentilSettings::FromJson(json);
    EXPECT_EQ(c.field(s), "") << c.why;
    EXPECT_EQ(LinesWith("ZentilSettings"), 1) << c.why;
    EXPECT_EQ(LinesWith(c.named), 1) << c.why;
    // The number planted by the second case; its log line may name the field and the expected
    // type, but not the value found.
    EXPECT_EQ(LinesWith("1234567"), 0) << "values are never logged";
    EXPECT_EQ(s.AndroidID, "com.example") << "the other fields are read: " << c.why;
  }
}

TEST_F(SettingsTest, TheGamesRecordLoadsWithoutComplaint) {
  const ZentilSettings s = ZentilSettings::Load();
  EXPECT_EQ(LinesWith("ZentilSettings"), 0);
  EXPECT_FALSE(s.AnalyticsAndroidGameKey.empty());
  EXPECT_TRUE(s.AndroidAdUnits.BannerAdUnit.empty()) << "the game registers no ad units";
}

TEST_F(SettingsTest, ARecordThatIsNoObjectGivesTheDefaults) {
  // An array is well-formed JSON, so what is refused here is the kind of the top-level value.
  const ZentilSettings s = ZentilSettings::FromJson(nlohmann::json::array());
  EXPECT_TRUE(s.AndroidID.empty());
  EXPECT_EQ(LinesWith("not an object"), 1);
}

}  // namespace
