/*
 * Builds event names and values and hands them to ProductAnalytics, logging design events on the
 * way. Starting a level raises the stored games-played count, and finishing one reads that count
 * to report it and any milestone, so OnGameStarted has to come before OnGameFinished. Ad outcomes
 * go through analyticsAds, which sends a design event and then writes a custom event to the log.
 */
#include "monetisation/ZentilAnalytics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "monetisation/ZentilDataManager.h"
#include "monetisation/ZentilLogger.h"
#include "ui/StoreRatingMgr.h"

namespace ZentilInternal {

using engine::ProductAnalytics;
using engine::ProgressionStatus;
using Zentil::Internal::Ads::AdUnitType;
using Zentil::Internal::Logger::ZentilLogger;

namespace {

constexpr const char* kTag = "ZentilAnalytics";
constexpr const char* kProgression01 = "Game";

// Strings come out bare, where dump() would put them in quotes; other kinds take their JSON text,
// such as 5 or true.
std::string ValueText(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The shortest text that reads back as the same float: 5, 0.25.
std::string FloatText(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator, so the string is built from the range that ends at `end`.
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

std::string ZentilAnalytics::LevelName(int level) {
  // Three digits are a minimum width; 16 bytes hold the 11 characters of the longest 32-bit int
  // and the terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", level);
  return std::string("level_") + digits;
}

void ZentilAnalytics::OnGameStarted(int level) {
  // Counts starts rather than finishes, so a level that is abandoned still moves the count towards
  // the next milestone.
  ZentilDataManager::SetGameCounut(ZentilDataManager::GameCounut() + 1);
  NewProgressionEvent(ProgressionStatus::Start, LevelName(level));
}

void ZentilAnalytics::OnGameFinished(int level, bool levelComplete) {
  NewProgressionEvent(levelComplete ? ProgressionStatus::Complete : ProgressionStatus::Fail, LevelName(level));
  const int count = ZentilDataManager::GameCounut();
  NewDesignEvent("GameCount", static_cast<float>(count));
  // GameCount goes out on every finish, the rest only at a listed count: 5 also sends
  // "GamesPlayed:5", 6 sends nothing more. A second finish without a start between them sees the
  // same count and repeats the milestone.
  if (std::find(GameCountsToTrackOn.begin(), GameCountsToTrackOn.end(), count) == GameCountsToTrackOn.end()) return;
  ZentilLogger::Log(kTag, "Sending " + std::to_string(count) + "_games_played event to Analytics.");
  NewDesignEvent("GamesPlayed:" + std::to_string(count));
  TrackFacebookCustomEvent("Game Played " + std::to_string(count), GetFBDefaultParam());
}

void ZentilAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression02) {
  ProductAnalytics::NewProgressionEvent(status, kProgression01, progression02);
}

void ZentilAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression02, int score) {
  ProductAnalytics::NewProgressionEvent(status, kProgression01, progression02, {}, score);
}

void ZentilAnalytics::NewDesignEvent(const std::string& eventName) {
  ZentilLogger::Log(kTag, "NewDesignEvent : " + eventName);
  ProductAnalytics::NewDesignEvent(eventName);
}

void ZentilAnalytics::NewDesignEvent(const std::string& eventName, float eventValue) {
  ZentilLogger::Log(kTag, "NewDesignEvent : " + eventName + " : " + FloatText(eventValue));
  ProductAnalytics::NewDesignEvent(eventName, eventValue);
}

void ZentilAnalytics::TrackAnalyticsCustomEvent(const std::string& eventName) { NewDesignEvent(eventName); }

// An empty object, unlike null JSON, passes the is_object test in TrackFacebookCustomEvent; until
// a property is added it yields no log line.
EventProperties ZentilAnalytics::GetFBDefaultParam() { return EventProperties::object(); }

void ZentilAnalytics::TrackFacebookCustomEvent(const std::string& eventName,
                                               const std::optional<EventProperties>& eventProperties) {
  if (!eventProperties || !eventProperties->is_object()) return;
  for (const auto& [key, value] : eventProperties->items())
    ZentilLogger::Log("TrackCustomEvent : EventName : {0} : Eventkey : {1} : EventValue : {2}",
                      std::vector<std::string>{eventName, key, ValueText(value)});
}

// A rewarded video that succeeds gives the design event "Ads:RewardedVideo:Success" and the custom
// event "RewardedVideo Success". A failure ends in ":Fail" in the first but " Failure" in the
// second. The placement appears only in the custom event's properties.
void ZentilAnalytics::analyticsAds(const std::string& placement, AdUnitType adType, bool isSuccess) {
  std::string designName = "Ads";
  std::string customName;
  if (adType == AdUnitType::RewardedVideo) {
    designName += ":RewardedVideo";
    customName = "RewardedVideo";
  } else if (adType == AdUnitType::Interstitial) {
    designName += ":Interstitial";
    customName = "Interstitial";
  }
  designName += isSuccess ? ":Success" : ":Fail";
  customName += isSuccess ? " Success" : " Failure";
  TrackAnalyticsCustomEvent(designName);
  EventProperties properties = GetFBDefaultParam();
  properties["Placement"] = placement;
  TrackFacebookCustomEvent(customName, properties);
}

void ZentilAnalytics::OnFsShown(Zentil::Internal::Ads::InterstitialAdPlacement placement, bool isSuccess) {
  analyticsAds(std::string(ToString(placement)), AdUnitType::Interstitial, isSuccess);
}

// Takes no outcome, so a call always reports success.
void ZentilAnalytics::OnRvShown(Zentil::Internal::Ads::RewardVideoPlacement placement) {
  analyticsAds(std::string(ToString(placement)), AdUnitType::RewardedVideo, true);
}

void ZentilAnalytics::TrackAttributionCustomEvent(const std::string& /*eventName*/) {}

// Matches the listed levels exactly: true at 5 and 25, false at 6 or 26.
bool ZentilAnalytics::IsNeedRateUsApp(int currentLevel) {
  return std::find(LevelToRateUS.begin(), LevelToRateUS.end(), currentLevel) != LevelToRateUS.end();
}

void ZentilAnalytics::RateUsApp() { StoreRatingMgr::Instance()->RateUsApp(); }

}  // namespace ZentilInternal
