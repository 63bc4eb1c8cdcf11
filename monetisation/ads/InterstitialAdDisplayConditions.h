#pragma once
// Whether an interstitial may be shown now: on a fresh install not before a delay since the app started;
// after that once a delay has passed since the last one OR a number of games was played since. Times are
// the engine's unscaled seconds since start. The first-launch key is written as soon as conditions are
// made, so the first-interstitial delay applies only in the first run of an install.
#include <string>

namespace Zentil::Internal::Ads {

class InterstitialAdDisplayConditions {
 public:
  static constexpr int DefaultDelayInSecondsBeforeFirstInterstitialAdAd = 60;
  static constexpr int DefaultDelayInSecondsBetweenInterstitialAds = 60;
  static constexpr int DefaultMaxGamesBetweenInterstitialAds = 3;
  static constexpr const char* PrefsFirstAppLaunch = "ZentilSauce.Interstitial.FirstAppLaunch";

  InterstitialAdDisplayConditions();
  InterstitialAdDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd, int delayInSecondsBetweenInterstitialAds,
                                  int maxGamesPlayedBetweenInterstitials);

  // Logs how it decided.
  bool AreConditionsMet() const;
  void GamePlayed();
  void InterstitialDisplayed();
  std::string ToString() const;

  bool firstInterstitialDisplayed() const { return _firstInterstitialDisplayed; }
  int gamesPlayedSinceLastInterstitial() const { return _gamesPlayedSinceLastInterstitial; }
  float lastInterstitialTime() const { return _lastInterstitialTime; }

 private:
  static float Now();

  int _delayInSecondsBeforeFirstInterstitialAd = DefaultDelayInSecondsBeforeFirstInterstitialAdAd;
  int _delayInSecondsBetweenInterstitialAds = DefaultDelayInSecondsBetweenInterstitialAds;
  int _maxGamesPlayedBetweenInterstitials = DefaultMaxGamesBetweenInterstitialAds;
  bool _firstInterstitialDisplayed = false;
  int _gamesPlayedSinceLastInterstitial = 0;
  float _lastInterstitialTime = -1.0f;
};

}  // namespace Zentil::Internal::Ads
