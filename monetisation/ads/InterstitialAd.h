#pragma once
// An interstitial bound to one ad unit of the ad mediation service. It starts loading when made and
// loads the next one each time one is closed or fails to show; OnComplete runs then, once.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "monetisation/ads/InterstitialAdPlacement.h"

namespace Zentil::Internal::Ads {

class InterstitialAd {
 public:
  explicit InterstitialAd(std::string adUnit);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void Show(InterstitialAdPlacement placement);
  bool IsLoaded() const;
  // Loads the next interstitial, then runs OnComplete (if set) and clears it.
  void Complete();
  void Destroy();

  const std::string& adUnit() const { return _adUnit; }

  // Only OnComplete is ever run; the others are there for callers that chain onto them.
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFailed;
  std::function<void()> OnAdLoaded;
  std::function<void()> OnComplete;

 private:
  void Unsubscribe();

  std::string _adUnit;
  InterstitialAdPlacement m_placement = InterstitialAdPlacement::None;
  bool m_subscribed = false;
  engine::Event<>::Id m_ready = 0, m_loadFailed = 0, m_showSucceeded = 0, m_showFailed = 0, m_clicked = 0,
                      m_opened = 0, m_closed = 0;
};

}  // namespace Zentil::Internal::Ads
