/*
 * Keeps at most one banner, one interstitial and one rewarded video in a single process-wide state
 * and passes the static calls on to them. An ad unit has to be set first, because that creates the
 * ad object; setting it again replaces the object. An interstitial or rewarded video is started
 * only when it is loaded, with the caller's callback hung on the object beforehand; otherwise the
 * caller is answered at once. Interstitials must also meet the display conditions, which counted
 * games feed and a finished interstitial resets.
 */
#include "monetisation/ads/ZentilAds.h"

#include "monetisation/ZentilAnalytics.h"
#include "monetisation/ZentilLogger.h"

namespace Zentil::Internal::Ads {

using Logger::ZentilLogger;
using ZentilInternal::ZentilAnalytics;

namespace {

constexpr const char* kTag = "ZentilAds";

// Sole owner of the ad objects; a null pointer means that no ad unit of that kind has been set
// since the start or the last Reset.
struct State {
  std::unique_ptr<BannerAd> _bannerAd;
  std::unique_ptr<InterstitialAd> _interstitialAd;
  // Shared with a running interstitial's completion, which resets the conditions it was shown under.
  std::shared_ptr<InterstitialAdDisplayConditions> _interstitialAdDisplayConditions;
  std::unique_ptr<RewardedVideoAd> _rewardedVideoAd;
};

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
State& state() {
  static State s;
  return s;
}

// Calls that need conditions before any were set get the defaults, so a counted game or a reset is kept.
InterstitialAdDisplayConditions& Conditions() {
  State& s = state();
  if (!s._interstitialAdDisplayConditions) {
    s._interstitialAdDisplayConditions = std::make_shared<InterstitialAdDisplayConditions>();
    ZentilLogger::Warn(kTag, "No interstitial ad display conditions were set, using the defaults. " +
                                 s._interstitialAdDisplayConditions->ToString());
  }
  return *s._interstitialAdDisplayConditions;
}

}  // namespace

void ZentilAds::SetAdUnit(AdUnitType adUnitType, const std::string& adUnit) {
  ZentilLogger::Log(kTag, "SetAdUnit : " + std::string(ToString(adUnitType)) + "; adUnit : " + adUnit);
  switch (adUnitType) {
    case AdUnitType::Banner: UpdateBannerAdUnit(adUnit); break;
    case AdUnitType::Interstitial: UpdateInterstitialAdUnit(adUnit); break;
    // Every type other than Banner and Interstitial lands here.
    default: UpdateRewardedVideoAdUnit(adUnit); break;
  }
}

void ZentilAds::UpdateBannerAdUnit(const std::string& adUnit) {
  State& s = state();
  // The old ad is destroyed and released before its successor is built, so two banners never exist
  // side by side. Callbacks set on the old object are not carried over.
  if (s._bannerAd) s._bannerAd->Destroy();
  s._bannerAd.reset();
  ZentilLogger::Log(kTag, "UpdateBannerAdUnit");
  s._bannerAd = std::make_unique<BannerAd>(adUnit);
}

void ZentilAds::UpdateInterstitialAdUnit(const std::string& adUnit) {
  State& s = state();
  if (s._interstitialAd) s._interstitialAd->Destroy();
  s._interstitialAd.reset();
  ZentilLogger::Log(kTag, "UpdateInterstitialAdUnit");
  s._interstitialAd = std::make_unique<InterstitialAd>(adUnit);
}

void ZentilAds::UpdateRewardedVideoAdUnit(const std::string& adUnit) {
  State& s = state();
  if (s._rewardedVideoAd) s._rewardedVideoAd->Destroy();
  s._rewardedVideoAd.reset();
  ZentilLogger::Log(kTag, "UpdateRewardedVideoAdUnit");
  s._rewardedVideoAd = std::make_unique<RewardedVideoAd>(adUnit);
}

void ZentilAds::SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                    int delayInSecondsBetweenInterstitialAds,
                                                    int maxGamesBetweenInterstitialAds) {
  ZentilLogger::Log(kTag, "Setting interstitial ad display conditions to : " +
                              std::to_string(delayInSecondsBeforeFirstInterstitialAd) + "s before the first interstitial, " +
                              std::to_string(delayInSecondsBetweenInterstitialAds) + "s OR " +
                              std::to_string(maxGamesBetweenInterstitialAds) + " max games between two interstitial ads.");
  // A new object rather than changed numbers: an interstitial still running holds the old one, so
  // its completion does not reset these conditions.
  state()._interstitialAdDisplayConditions = std::make_shared<InterstitialAdDisplayConditions>(
      delayInSecondsBeforeFirstInterstitialAd, delayInSecondsBetweenInterstitialAds, maxGamesBetweenInterstitialAds);
}

void ZentilAds::ShowBanner(std::function<void()> onBannerDisplayed) {
  BannerAd* banner = state()._bannerAd.get();
  if (!banner) return;
  ZentilLogger::Log(kTag, "Showing banner ...");
  if (onBannerDisplayed) {
    // The callback already on the banner is moved into the new one and runs first, so a listener
    // set through bannerAd() is kept. It has to be in place before Show.
    banner->OnAdShown = [before = std::move(banner->OnAdShown), after = std::move(onBannerDisplayed)] {
      if (before) before();
      after();
    };
  }
  banner->Show();
}

void ZentilAds::HideBanner() {
  BannerAd* banner = state()._bannerAd.get();
  if (!banner) return;
  ZentilLogger::Log(kTag, "Hiding banner ...");
  banner->Hide();
}

void ZentilAds::ShowInterstitial(InterstitialAdPlacement placement, std::function<void()> onComplete) {
  InterstitialAd* interstitial = state()._interstitialAd.get();
  std::string message;
  // The order matters: the null check guards IsLoaded, and the conditions come last, so defaults
  // are not created while there is nothing to show. A message left empty means that the ad may be
  // shown.
  if (!interstitial) message = "No registered interstitial ad unit.";
  else if (!interstitial->IsLoaded()) message = "Interstitial ad is not loaded yet.";
  else if (!Conditions().AreConditionsMet()) message = "Interstitial ad display conditions not met.";
  if (message.empty()) {
    ZentilLogger::Log(kTag, "Displaying an interstitial ad ...");
    // Shown or failed, the conditions are reset before the caller hears of it.
    std::shared_ptr<InterstitialAdDisplayConditions> conditions = state()._interstitialAdDisplayConditions;
    // The conditions cannot be null here, since the last check went through Conditions(). The
    // copied pointer keeps them alive if they are replaced or Reset runs before the ad is over.
    interstitial->OnComplete = [before = std::move(interstitial->OnComplete), conditions,
                                after = std::move(onComplete)] {
      if (before) before();
      conditions->InterstitialDisplayed();
      if (after) after();
    };
    interstitial->Show(placement);
    return;
  }
  ZentilLogger::Log(kTag, message);
  // Runs inside the call itself, so callers must be ready for onComplete before ShowInterstitial
  // returns.
  if (onComplete) {
    ZentilLogger::Log(kTag, "No Displaying an interstitial ad ... onComplete");
    onComplete();
  }
}

void ZentilAds::ShowRewardedVideo(RewardVideoPlacement placement, std::function<void(bool)> onComplete,
                                  const std::string& location) {
  RewardedVideoAd* video = state()._rewardedVideoAd.get();
  std::string message;
  if (!video) message = "No registered rewarded video ad unit.";
  else if (!video->IsLoaded()) message = "Rewarded video ad is not loaded yet.";
  if (message.empty()) {
    ZentilLogger::Log(kTag, "Displaying a rewarded video ad ...");
    // Replaces the earlier callback instead of chaining it as the interstitial does; an empty
    // onComplete leaves the ad's present one in place.
    if (onComplete) video->OnComplete = std::move(onComplete);
    // Reported ahead of Show, so it records the request to show and not a confirmed display.
    ZentilAnalytics::OnRvShown(placement);
    video->Show(location);
    return;
  }
  ZentilLogger::Log(kTag, message);
  if (onComplete) onComplete(false);
}

// Looks at loading only. ShowInterstitial can still decline on account of the display conditions
// when this is true.
bool ZentilAds::IsInterstitialAvailable() {
  const InterstitialAd* interstitial = state()._interstitialAd.get();
  return interstitial && interstitial->IsLoaded();
}

bool ZentilAds::IsRewardedVideoAvailable() {
  const RewardedVideoAd* video = state()._rewardedVideoAd.get();
  return video && video->IsLoaded();
}

void ZentilAds::OnGamePlayed() { Conditions().GamePlayed(); }

void ZentilAds::ResetInterstitialAd() {
  // Without this check the next line would create default conditions although there is no
  // interstitial.
  if (!state()._interstitialAd) return;
  Conditions().InterstitialDisplayed();
}

// These pointers stay owned by the state and are valid only until the ad unit is set again or
// Reset runs.
BannerAd* ZentilAds::bannerAd() { return state()._bannerAd.get(); }
InterstitialAd* ZentilAds::interstitialAd() { return state()._interstitialAd.get(); }
RewardedVideoAd* ZentilAds::rewardedVideoAd() { return state()._rewardedVideoAd.get(); }
InterstitialAdDisplayConditions* ZentilAds::interstitialAdDisplayConditions() {
  return state()._interstitialAdDisplayConditions.get();
}

void ZentilAds::Reset() {
  State& s = state();
  if (s._bannerAd) s._bannerAd->Destroy();
  if (s._interstitialAd) s._interstitialAd->Destroy();
  if (s._rewardedVideoAd) s._rewardedVideoAd->Destroy();
  // Releases the ad objects, which were destroyed above while still owned, and this state's share
  // of the conditions.
  s = State{};
}

}  // namespace Zentil::Internal::Ads
