#pragma once
// A rewarded video bound to one ad unit of the ad mediation service. OnComplete hears true when the
// reward is earned and false when the video fails to show; a video closed without reward calls nothing.
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Zentil::Internal::Ads {

class RewardedVideoAd {
 public:
  explicit RewardedVideoAd(std::string adUnit);
  ~RewardedVideoAd();
  RewardedVideoAd(const RewardedVideoAd&) = delete;
  RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

  // An empty location shows without placement name.
  void Show(const std::string& location);
  bool IsLoaded() const;
  // Runs OnComplete (if set) with the value and clears it.
  void Complete(bool rewarded);
  void Destroy();

  const std::string& adUnit() const { return _adUnit; }

  std::function<void(bool)> OnComplete;

 private:
  void Unsubscribe();

  std::string _adUnit;
  bool m_subscribed = false;
  engine::Event<>::Id m_opened = 0, m_closed = 0, m_availability = 0, m_started = 0, m_ended = 0, m_rewarded = 0,
                      m_showFailed = 0, m_clicked = 0;
};

}  // namespace Zentil::Internal::Ads
