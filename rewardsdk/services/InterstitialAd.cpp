#include "rewardsdk/services/InterstitialAd.h"

#include "engine/log/Log.h"
#include "engine/net/Network.h"
#include "engine/platform/AdMediation.h"
#include "rewardsdk/services/ADEventTracker.h"

namespace {

template <class E, class F>
std::function<void()> Listen(E& event, F handler) {
  const auto id = event.Subscribe(std::move(handler));
  return [&event, id] { event.Unsubscribe(id); };
}

}  // namespace

void InterstitialAd::Awake() {
  s_instance = this;
  mRequestCode = ADEventTracker::NewRequestCode();
  auto& e = engine::AdMediation::events();
  engine::Ref<InterstitialAd> self(this);
  auto on = [self](auto body) {
    return [self, body](auto&&... args) {
      if (InterstitialAd* ad = self.Get()) body(*ad, args...);
    };
  };
  m_unsubscribe.push_back(Listen(e.interstitialReady, on([](InterstitialAd& ad) {
    engine::log::Info("interstitial ready");
    ADEventTracker::OnLoaded(ad.mAdType, ad.mRequestCode);
    ad.mLoading = false;
  })));
  m_unsubscribe.push_back(Listen(e.interstitialLoadFailed, on([](InterstitialAd& ad, const engine::AdError& error) {
    engine::log::Info("interstitial load failed: {} {}", error.code, error.description);
    ADEventTracker::OnLoadFailure(ad.mAdType, ad.mRequestCode, ADEventTracker::FailureText(error.code, error.description));
    ad.mLoading = false;
  })));
  m_unsubscribe.push_back(Listen(e.interstitialShowSucceeded, on([](InterstitialAd& ad) {
    engine::log::Info("interstitial shown: {}", ad.mCacheSceneType);
    ADEventTracker::OnImpression(ad.mAdType, ad.mRequestCode);
  })));
  m_unsubscribe.push_back(Listen(e.interstitialShowFailed, on([](InterstitialAd& ad, const engine::AdError& error) {
    engine::log::Info("interstitial show failed: {} {}", error.code, error.description);
    ADEventTracker::OnShowFailure(ad.mAdType, ad.mRequestCode, ADEventTracker::FailureText(error.code, error.description));
    ad.Fail();
  })));
  m_unsubscribe.push_back(Listen(e.interstitialClicked, on([](InterstitialAd& ad) {
    engine::log::Info("interstitial clicked");
    ADEventTracker::OnClicked(ad.mAdType, ad.mRequestCode);
  })));
  m_unsubscribe.push_back(Listen(e.interstitialOpened, on([](InterstitialAd&) { engine::log::Info("interstitial opened"); })));
  m_unsubscribe.push_back(Listen(e.interstitialClosed, on([](InterstitialAd& ad) {
    engine::log::Info("interstitial closed");
    if (ad.interstitialDidHideDelegate) ad.interstitialDidHideDelegate(ad.mCacheSceneType);
    Load();
  })));
}

void InterstitialAd::OnDestroy() {
  for (auto& unsubscribe : m_unsubscribe) unsubscribe();
  m_unsubscribe.clear();
}

void InterstitialAd::Fail() {
  if (interstitialDidFailDelegate) interstitialDidFailDelegate(mCacheSceneType);
}

void InterstitialAd::Show(std::string_view sceneType, ADDelegate::DidFail didFail, ADDelegate::DidHide didHide) {
  InterstitialAd* ad = Instance();
  if (!ad) {
    engine::log::Error("interstitial {} requested before the ad layer started", sceneType);
    if (didFail) didFail(std::string(sceneType));
    return;
  }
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
  ad->mLoading = true;
  engine::AdMediation::LoadInterstitial();
}

bool InterstitialAd::HasInterstitial() { return Instance() && engine::AdMediation::IsInterstitialReady(); }
