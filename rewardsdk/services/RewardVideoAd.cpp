/*
 * Turns the mediation's rewarded-video events into tracker reports and into the callbacks of the
 * latest Show. Awake publishes the instance and subscribes; Show then stores its callbacks and
 * scene type on that one component, where the event handlers read them when the outcome arrives. A
 * request that cannot start goes through Fail before Show returns, and a show-failed event reaches
 * the same method later.
 */
#include "rewardsdk/services/RewardVideoAd.h"

#include "engine/log/Log.h"
#include "engine/net/Network.h"
#include "engine/platform/AdMediation.h"
#include "rewardsdk/services/ADEventTracker.h"

void RewardVideoAd::Awake() {
  s_instance = this;
  // Gives reports a code to carry until the first availability event replaces it.
  mRequestCode = ADEventTracker::NewRequestCode();
  auto& e = engine::AdMediation::events();
  m_subscriptions.On(e.rewardedOpened, [](RewardVideoAd& ad) {
    engine::log::Info("rewarded video opened: {}", ad.mCacheSceneType);
    ADEventTracker::OnImpression(ad.mAdType, ad.mRequestCode);
  });
  m_subscriptions.On(e.rewardedClosed, [](RewardVideoAd& ad) {
    engine::log::Info("rewarded video closed");
    if (ad.rewardVideoDidHideDelegate) ad.rewardVideoDidHideDelegate(ad.mCacheSceneType);
    // Set after didHide has run and before the reward check. With the order rewarded, closed, the
    // rewarded handler finds mAdClosed false and waits, and this handler reports; with closed,
    // rewarded, the other handler does.
    ad.mAdClosed = true;
    if (ad.mAdRewarded) ad.ReportReward();
  });
  m_subscriptions.On(e.rewardedAvailabilityChanged, [](RewardVideoAd& ad, bool available) {
    engine::log::Info("rewarded video availability: {}", available);
    if (!available) return;
    // Each time a video becomes available a new code is drawn, and the impression, click and
    // reward reports after it share that code.
    ad.mRequestCode = ADEventTracker::NewRequestCode();
    ADEventTracker::OnLoaded(ad.mAdType, ad.mRequestCode);
  });
  m_subscriptions.On(e.rewardedStarted, [](RewardVideoAd&) { engine::log::Info("rewarded video started"); });
  m_subscriptions.On(e.rewardedEnded, [](RewardVideoAd&) { engine::log::Info("rewarded video ended"); });
  m_subscriptions.On(e.rewardedRewarded, [](RewardVideoAd& ad, const std::string& name, int amount) {
    engine::log::Info("rewarded video reward: {} x{}", name, amount);
    ad.mAdRewarded = true;
    if (ad.mAdClosed) ad.ReportReward();
  });
  m_subscriptions.On(e.rewardedShowFailed, [](RewardVideoAd& ad, const engine::AdError& error) {
    ad.Fail(ADEventTracker::FailureText(error.code, error.description));
  });
  m_subscriptions.On(e.rewardedClicked, [](RewardVideoAd& ad) {
    engine::log::Info("rewarded video clicked");
    ADEventTracker::OnClicked(ad.mAdType, ad.mRequestCode);
  });
}

void RewardVideoAd::OnDestroy() {
  m_subscriptions.Clear();
}

void RewardVideoAd::ReportReward() {
  // Both flags drop before the callback runs, so a callback that calls Show again starts with them
  // clear.
  mAdRewarded = false;
  mAdClosed = false;
  ADEventTracker::OnRewarded(mAdType, mRequestCode);
  if (rewardVideoDidRewardDelegate) rewardVideoDidRewardDelegate(mCacheSceneType);
}

void RewardVideoAd::Fail(const std::string& text) {
  engine::log::Info("rewarded video {} not shown: {}", mCacheSceneType, text);
  ADEventTracker::OnShowFailure(mAdType, mRequestCode, text);
  if (rewardVideoDidFailDelegate) rewardVideoDidFailDelegate(mCacheSceneType);
}

void RewardVideoAd::Show(std::string_view sceneType, ADDelegate::DidReward didReward, ADDelegate::DidFail didFail,
                         ADDelegate::DidHide didHide) {
  RewardVideoAd* ad = Instance();
  // Without a component there is nowhere to keep the callbacks, so the caller's own didFail is
  // called directly and the tracker hears nothing.
  if (!ad) {
    engine::log::Error("rewarded video {} requested before the ad layer started", sceneType);
    if (didFail) didFail(std::string(sceneType));
    return;
  }
  // The callbacks and scene type must be in place before the checks below, because Fail reads them
  // from the component.
  ad->rewardVideoDidRewardDelegate = std::move(didReward);
  ad->rewardVideoDidFailDelegate = std::move(didFail);
  ad->rewardVideoDidHideDelegate = std::move(didHide);
  ad->mCacheSceneType = std::string(sceneType);
  // Checked ahead of availability, so an offline device reports "No Network" even when a video is
  // ready.
  if (engine::Network::InternetReachability() == engine::NetworkReachability::NotReachable) {
    ad->Fail("No Network");
    return;
  }
  if (engine::AdMediation::IsRewardedVideoAvailable()) {
    engine::AdMediation::ShowRewardedVideo();
    return;
  }
  engine::log::Info("no rewarded video available for {}", sceneType);
  ad->Fail("No Available");
}

bool RewardVideoAd::HasRewardedVideo() { return Instance() && engine::AdMediation::IsRewardedVideoAvailable(); }
