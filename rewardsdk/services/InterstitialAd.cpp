/*
 * Drives a single interstitial through request, load, show and close, and reports the funnel
 * stages to ADEventTracker. Show stores the caller's callbacks and scene in the component, where
 * the mediation handlers registered in Awake find them once the outcome arrives. Load opens a new
 * request code and raises mLoading, which the ready and load-failed handlers lower again. Closing
 * informs the caller and then loads the next ad.
 */
#include "rewardsdk/services/InterstitialAd.h"

#include "engine/log/Log.h"
#include "engine/net/Network.h"
#include "engine/platform/AdMediation.h"
#include "rewardsdk/services/ADEventTracker.h"

void InterstitialAd::Awake() {
  s_instance = this;
  // Gives a Show that fails before the first Load a code to report with; Load replaces it.
  mRequestCode = ADEventTracker::NewRequestCode();
  auto& e = engine::AdMediation::events();
  m_subscriptions.On(e.interstitialReady, [](InterstitialAd& ad) {
    engine::log::Info("interstitial ready");
    ADEventTracker::OnLoaded(ad.mAdType, ad.mRequestCode);
    ad.mLoading = false;
  });
  m_subscriptions.On(e.interstitialLoadFailed, [](InterstitialAd& ad, const engine::AdError& error) {
    engine::log::Info("interstitial load failed: {} {}", error.code, error.description);
    ADEventTracker::OnLoadFailure(ad.mAdType, ad.mRequestCode, ADEventTracker::FailureText(error.code, error.description));
    // Lowering the flag lets the next Show start a new load; no retry is started here.
    ad.mLoading = false;
  });
  m_subscriptions.On(e.interstitialShowSucceeded, [](InterstitialAd& ad) {
    engine::log::Info("interstitial shown: {}", ad.mCacheSceneType);
    ADEventTracker::OnImpression(ad.mAdType, ad.mRequestCode);
  });
  m_subscriptions.On(e.interstitialShowFailed, [](InterstitialAd& ad, const engine::AdError& error) {
    engine::log::Info("interstitial show failed: {} {}", error.code, error.description);
    ADEventTracker::OnShowFailure(ad.mAdType, ad.mRequestCode, ADEventTracker::FailureText(error.code, error.description));
    ad.Fail();
  });
  m_subscriptions.On(e.interstitialClicked, [](InterstitialAd& ad) {
    engine::log::Info("interstitial clicked");
    ADEventTracker::OnClicked(ad.mAdType, ad.mRequestCode);
  });
  m_subscriptions.On(e.interstitialOpened, [](InterstitialAd&) { engine::log::Info("interstitial opened"); });
  m_subscriptions.On(e.interstitialClosed, [](InterstitialAd& ad) {
    engine::log::Info("interstitial closed");
    // The caller hears of the close with the scene stored by the latest Show, before the next load
    // begins.
    if (ad.interstitialDidHideDelegate) ad.interstitialDidHideDelegate(ad.mCacheSceneType);
    Load();
  });
}

void InterstitialAd::OnDestroy() {
  m_subscriptions.Clear();
}

void InterstitialAd::Fail() {
  if (interstitialDidFailDelegate) interstitialDidFailDelegate(mCacheSceneType);
}

void InterstitialAd::Show(std::string_view sceneType, ADDelegate::DidFail didFail, ADDelegate::DidHide didHide) {
  InterstitialAd* ad = Instance();
  // Without a component there is no ad type or request code to report, so only the caller's own
  // callback is told.
  if (!ad) {
    engine::log::Error("interstitial {} requested before the ad layer started", sceneType);
    if (didFail) didFail(std::string(sceneType));
    return;
  }
  // Stored before any check below, because Fail and the mediation handlers read the callbacks and
  // scene from these members.
  ad->interstitialDidFailDelegate = std::move(didFail);
  ad->interstitialDidHideDelegate = std::move(didHide);
  ad->mCacheSceneType = std::string(sceneType);
  engine::log::Info("interstitial requested: {}", sceneType);
  if (engine::Network::InternetReachability() == engine::NetworkReachability::NotReachable) {
    ADEventTracker::OnShowFailure(ad->mAdType, ad->mRequestCode, "No Network");
    ad->Fail();
    return;
  }
  if (engine::AdMediation::IsInterstitialReady()) {
    engine::AdMediation::ShowInterstitial();
    return;
  }
  if (ad->mLoading) return;
  // Reported before Load, which replaces the request code; afterwards the failure would be booked
  // on the new request.
  ADEventTracker::OnShowFailure(ad->mAdType, ad->mRequestCode, "No Available");
  Load();
  ad->Fail();
}

void InterstitialAd::Load() {
  InterstitialAd* ad = Instance();
  if (!ad) return;
  ad->mRequestCode = ADEventTracker::NewRequestCode();
  ADEventTracker::OnRequest(ad->mAdType, ad->mRequestCode);
  if (!engine::AdMediation::IsInitialized()) {
    // Without a started mediation no answer would ever come, and every later request would wait for it.
    ADEventTracker::OnLoadFailure(ad->mAdType, ad->mRequestCode, ADEventTracker::FailureText(0, "mediation not started"));
    return;
  }
  // Raised before the call, so that an answer delivered during it lowers the flag and is not
  // overwritten.
  ad->mLoading = true;
  engine::AdMediation::LoadInterstitial();
}

// An ad that mediation holds ready still counts as none while the component does not exist.
bool InterstitialAd::HasInterstitial() { return Instance() && engine::AdMediation::IsInterstitialReady(); }
