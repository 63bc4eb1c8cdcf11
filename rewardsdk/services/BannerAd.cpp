/*
 * Requests one banner at a time from the mediation and reports its progress to the tracker and the
 * caller. A show request stores its callbacks and placement in the single component, destroys the
 * current banner and starts a delayed load; the mediation's events then reach the handlers
 * subscribed in Awake, which read those stored fields. mCanShow holds the latest wish to show or
 * hide.
 */
#include "rewardsdk/services/BannerAd.h"

#include "engine/log/Log.h"
#include "rewardsdk/services/ADEventTracker.h"

void BannerAd::Awake() {
  s_instance = this;
  mRequestCode = ADEventTracker::NewRequestCode();
  auto& e = engine::AdMediation::events();
  m_subscriptions.On(e.bannerLoaded, [](BannerAd& ad) {
    engine::log::Info("banner loaded");
    ADEventTracker::OnLoaded(ad.mAdType, ad.mRequestCode);
    // The load is already tracked here, so the funnel of a hidden banner ends at loaded, with no
    // impression.
    if (!ad.mCanShow) {
      engine::AdMediation::HideBanner();
      return;
    }
    ADEventTracker::OnImpression(ad.mAdType, ad.mRequestCode);
    if (ad.bannerAdShow) ad.bannerAdShow(ad.mCacheSceneType);
  });
  m_subscriptions.On(e.bannerLoadFailed, [](BannerAd& ad, const engine::AdError& error) {
    engine::log::Info("banner load failed: {} {}", error.code, error.description);
    ADEventTracker::OnLoadFailure(ad.mAdType, ad.mRequestCode, ADEventTracker::FailureText(error.code, error.description));
    // The failure is tracked in either case, but a caller who has hidden the banner meanwhile is
    // not told.
    if (ad.mCanShow && ad.bannerAdShowFail) ad.bannerAdShowFail(ad.mCacheSceneType);
  });
  m_subscriptions.On(e.bannerClicked, [](BannerAd& ad) {
    engine::log::Info("banner clicked");
    ADEventTracker::OnClicked(ad.mAdType, ad.mRequestCode);
  });
  m_subscriptions.On(e.bannerScreenPresented, [](BannerAd&) { engine::log::Info("banner screen presented"); });
  m_subscriptions.On(e.bannerScreenDismissed, [](BannerAd&) { engine::log::Info("banner screen dismissed"); });
  m_subscriptions.On(e.bannerLeftApplication, [](BannerAd&) { engine::log::Info("banner left the app"); });
}

void BannerAd::OnDestroy() {
  m_subscriptions.Clear();
}

void BannerAd::ShowOnTop(std::string_view sceneType, ADDelegate::DidShow didShow, ADDelegate::DidFail didFail) {
  ShowAt(engine::BannerPosition::Top, sceneType, std::move(didShow), std::move(didFail));
}

void BannerAd::ShowOnBottom(std::string_view sceneType, ADDelegate::DidShow didShow, ADDelegate::DidFail didFail) {
  ShowAt(engine::BannerPosition::Bottom, sceneType, std::move(didShow), std::move(didFail));
}

void BannerAd::ShowAt(engine::BannerPosition position, std::string_view sceneType, ADDelegate::DidShow didShow,
                      ADDelegate::DidFail didFail) {
  BannerAd* ad = Instance();
  // Without the component there is nowhere to keep the callbacks, so the caller gets its failure
  // at once.
  if (!ad) {
    engine::log::Error("banner {} requested before the ad layer started", sceneType);
    if (didFail) didFail(std::string(sceneType));
    return;
  }
  // The component remembers one request: after ShowOnTop("a") and then ShowOnBottom("b"), a later
  // load event is reported to the second caller with "b".
  ad->bannerAdShow = std::move(didShow);
  ad->bannerAdShowFail = std::move(didFail);
  ad->mCacheSceneType = std::string(sceneType);
  ad->mCanShow = true;
  engine::AdMediation::DestroyBanner();
  ad->StartCoroutine(ad->LoadLater(position));
}

engine::Coroutine BannerAd::LoadLater(engine::BannerPosition position) {
  co_await engine::WaitForSecondsRealtime{kLoadDelay};
  // Each load takes a new code before its request is tracked, so the load, impression and click
  // events that follow carry the same one.
  mRequestCode = ADEventTracker::NewRequestCode();
  ADEventTracker::OnRequest(mAdType, mRequestCode);
  if (!engine::AdMediation::IsInitialized()) {
    // Without a started mediation no answer would ever come.
    ADEventTracker::OnLoadFailure(mAdType, mRequestCode, ADEventTracker::FailureText(0, "mediation not started"));
    // HideBanner during the wait clears mCanShow, and the caller then hears nothing of this
    // failure.
    if (mCanShow && bannerAdShowFail) bannerAdShowFail(mCacheSceneType);
    co_return;
  }
  engine::AdMediation::LoadBanner(position);
}

void BannerAd::DisplayBanner() {
  // Setting the flag also covers a banner still loading: its arrival then counts as an impression
  // and runs bannerAdShow.
  if (BannerAd* ad = Instance()) ad->mCanShow = true;
  engine::AdMediation::DisplayBanner();
}

void BannerAd::HideBanner() {
  if (BannerAd* ad = Instance()) ad->mCanShow = false;
  engine::AdMediation::HideBanner();
}

// Leaves mCanShow and the stored callbacks untouched, and a load waiting in LoadLater still goes
// ahead.
void BannerAd::DestroyBanner() { engine::AdMediation::DestroyBanner(); }
