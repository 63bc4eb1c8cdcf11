/*
 * Decides whether an interstitial is due, from the engine clock and a count of games. Until the
 * first ad of a fresh install only the clock since start matters; afterwards either enough time or
 * enough games will do. The object only answers and keeps count: the caller must report each
 * finished game through GamePlayed and each ad through InterstitialDisplayed, or the answers rest
 * on old figures. A stored preference key tells a fresh install from a later run.
 */
#include "monetisation/ads/InterstitialAdDisplayConditions.h"

#include <charconv>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "monetisation/ZentilLogger.h"

namespace Zentil::Internal::Ads {

using Logger::ZentilLogger;

namespace {

constexpr const char* kTag = "InterstitialAdDisplayConditions";

// The shortest text that reads back as the same float: 30, 59.5, 75.01667.
std::string Seconds(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars reports a buffer that is too small through its error code instead of throwing; the
  // fixed six-decimal form then stands in.
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

InterstitialAdDisplayConditions::InterstitialAdDisplayConditions()
    : InterstitialAdDisplayConditions(DefaultDelayInSecondsBeforeFirstInterstitialAdAd,
                                      DefaultDelayInSecondsBetweenInterstitialAds,
                                      DefaultMaxGamesBetweenInterstitialAds) {}

InterstitialAdDisplayConditions::InterstitialAdDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                                 int delayInSecondsBetweenInterstitialAds,
                                                                 int maxGamesPlayedBetweenInterstitials)
    : _delayInSecondsBeforeFirstInterstitialAd(delayInSecondsBeforeFirstInterstitialAd),
      _delayInSecondsBetweenInterstitialAds(delayInSecondsBetweenInterstitialAds),
      _maxGamesPlayedBetweenInterstitials(maxGamesPlayedBetweenInterstitials),
      _firstInterstitialDisplayed(engine::Prefs::HasKey(PrefsFirstAppLaunch)) {
  // Must come after the initialiser list has looked for the key; written earlier, it would make
  // each install look like an old one. Only the key's presence is read here, not the 0.
  engine::Prefs::SetInt(PrefsFirstAppLaunch, 0);
}

float InterstitialAdDisplayConditions::Now() { return static_cast<float>(engine::Time::unscaledTime()); }

bool InterstitialAdDisplayConditions::AreConditionsMet() const {
  const float t = Now();
  if (!_firstInterstitialDisplayed) {
    const auto delay = static_cast<float>(_delayInSecondsBeforeFirstInterstitialAd);
    // Exactly the delay is enough: with the default of 60, 59.5 is refused and 60 passes. Games
    // played are not considered at this stage.
    if (t < delay) {
      ZentilLogger::Log(kTag, "Not showing interstitial (only played " + Seconds(t) + "s / " + Seconds(delay) +
                                  "s before first interstitial).");
      return false;
    }
    ZentilLogger::Log(kTag, "Showing first interstitial after " + Seconds(t) + "s / " + Seconds(delay) + "s");
    return true;
  }
  // Before any ad in a later run the last time is still -1, so since is one second more than the
  // clock: at t = 59 it is 59 - (-1) = 60, which meets the default delay.
  const float since = t - _lastInterstitialTime;
  const auto between = static_cast<float>(_delayInSecondsBetweenInterstitialAds);
  ZentilLogger::Log(kTag, "Time since last interstitial ad : " + Seconds(since) + "s / " + Seconds(between) + "s");
  ZentilLogger::Log(kTag, "Games played since last interstitial ad : " + std::to_string(_gamesPlayedSinceLastInterstitial) +
                              " / " + std::to_string(_maxGamesPlayedBetweenInterstitials));
  if (since >= between) {
    ZentilLogger::Log(kTag, "Time since last interstitial is OK to display a new one.");
    return true;
  }
  // Reached only when too little time has passed. With the defaults, 45 seconds and 3 games give
  // true, 45 seconds and 2 games give false. A maximum of 0 is met at once, even with no game
  // played.
  if (_gamesPlayedSinceLastInterstitial >= _maxGamesPlayedBetweenInterstitials) {
    ZentilLogger::Log(kTag, "Games played since last interstitial is OK to display a new one.");
    return true;
  }
  ZentilLogger::Log(kTag, "Conditions are not met, not showing an interstitial.");
  return false;
}

void InterstitialAdDisplayConditions::GamePlayed() { ++_gamesPlayedSinceLastInterstitial; }

// Starts both measures afresh, so time and games count from this ad. It also ends the first-ad
// stage, and games played during that stage are dropped.
void InterstitialAdDisplayConditions::InterstitialDisplayed() {
  _gamesPlayedSinceLastInterstitial = 0;
  _firstInterstitialDisplayed = true;
  _lastInterstitialTime = Now();
}

std::string InterstitialAdDisplayConditions::ToString() const {
  return "Interstitial display conditions = " + std::to_string(_delayInSecondsBeforeFirstInterstitialAd) +
         "s before the first interstitial, " + std::to_string(_delayInSecondsBetweenInterstitialAds) + "s OR " +
         std::to_string(_maxGamesPlayedBetweenInterstitials) + " max games between two interstitial ads.";
}

}  // namespace Zentil::Internal::Ads
