#pragma once
// A banner bound to one ad unit of the ad mediation service: shown at the bottom of the screen once it
// has loaded, loaded again at once after a failure.
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Zentil::Internal::Ads {

class BannerAd {
 public:
  explicit BannerAd(std::string adUnit);
  ~BannerAd();
  BannerAd(const BannerAd&) = delete;
  BannerAd& operator=(const BannerAd&) = delete;

  void Show();
  // Hidden and destroyed at the service; Show loads a new one.
  void Hide();
  void Destroy();

  const std::string& adUnit() const { return _adUnit; }

  // Run once each (and cleared) at the next load or failure; callers chain onto them.
  std::function<void()> OnAdShown;
  std::function<void()> OnAdFailed;

 private:
  void Unsubscribe();
  void Load();

  std::string _adUnit;
  bool m_subscribed = false;
  engine::Event<>::Id m_loaded = 0, m_loadFailed = 0, m_clicked = 0, m_presented = 0, m_dismissed = 0,
                      m_leftApplication = 0;
};

}  // namespace Zentil::Internal::Ads
