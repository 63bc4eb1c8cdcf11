#pragma once
// Turns the facade's game and advertisement notifications into product analytics events: a progression
// event for each level started and finished ("Game", "level_007"), design events for the games-played
// counter, its milestones and the advertisement outcomes. The custom events named for the ad network's
// analytics are only written to the log, one line per property. Also says when the rating prompt is due.
#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/ProductAnalytics.h"
#include "monetisation/ads/AdUnitType.h"
#include "monetisation/ads/InterstitialAdPlacement.h"
#include "monetisation/ads/RewardVideoPlacement.h"

namespace ZentilInternal {

// Properties of a logged custom event, in the order they were added; values of any kind.
using EventProperties = nlohmann::ordered_json;

class ZentilAnalytics {
 public:
  static constexpr std::array<int, 5> GameCountsToTrackOn{2, 5, 10, 100, 1000};
  static constexpr std::array<int, 2> GameCountsToRateUS{10, 50};
  static constexpr std::array<int, 2> LevelToRateUS{5, 25};

  // "level_" and the level with at least three digits: level_007, level_1234.
  static std::string LevelName(int level);

  static void OnGameStarted(int level);
  static void OnGameFinished(int level, bool levelComplete);
  static void NewProgressionEvent(engine::ProgressionStatus status, const std::string& progression02);
  static void NewProgressionEvent(engine::ProgressionStatus status, const std::string& progression02, int score);
  static void NewDesignEvent(const std::string& eventName);
  static void NewDesignEvent(const std::string& eventName, float eventValue);
  static void TrackAnalyticsCustomEvent(const std::string& eventName);
  static EventProperties GetFBDefaultParam();
  // None logs nothing, and neither does an empty map.
  static void TrackFacebookCustomEvent(const std::string& eventName, const std::optional<EventProperties>& eventProperties);
  static void analyticsAds(const std::string& placement, Zentil::Internal::Ads::AdUnitType adType, bool isSuccess);
  static void OnFsShown(Zentil::Internal::Ads::InterstitialAdPlacement placement, bool isSuccess);
  static void OnRvShown(Zentil::Internal::Ads::RewardVideoPlacement placement);
  static void TrackAttributionCustomEvent(const std::string& eventName);
  static bool IsNeedRateUsApp(int currentLevel);
  static void RateUsApp();
};

}  // namespace ZentilInternal
