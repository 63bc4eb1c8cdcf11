/*
 * Drives one banner through the mediation service's global events. Show only asks for a load; the
 * banner appears when the loaded event arrives, and a failed load asks for the next one. The
 * handlers capture this, so they must be unsubscribed before the object goes away, which both
 * Destroy and the destructor see to.
 */
#include "monetisation/ads/BannerAd.h"

#include "engine/platform/AdMediation.h"
#include "monetisation/ZentilLogger.h"

namespace Zentil::Internal::Ads {

using engine::AdMediation;
using Logger::ZentilLogger;

namespace {
constexpr const char* kTag = "BannerAd";
}

BannerAd::BannerAd(std::string adUnit) : _adUnit(std::move(adUnit)) {
  ZentilLogger::Log(kTag, "Creating banner for ad unit " + _adUnit);
  auto& events = AdMediation::events();
  m_loaded = events.bannerLoaded.Subscribe([this] {
    AdMediation::DisplayBanner();
    // Moved out and cleared before the call, so a later load does not run it again and the
    // callback may set a new OnAdShown.
    std::function<void()> shown = std::move(OnAdShown);
    OnAdShown = nullptr;
    if (shown) shown();
  });
  m_loadFailed = events.bannerLoadFailed.Subscribe([this](const engine::AdError& error) {
    ZentilLogger::Warn(kTag, "Banner failed to load: code " + std::to_string(error.code) + ", " + error.description);
    if (OnAdFailed) OnAdFailed();
    Load();
  });
  m_clicked = events.bannerClicked.Subscribe([] { ZentilLogger::Log(kTag, "Banner clicked"); });
  m_presented = events.bannerScreenPresented.Subscribe([] {});
  m_dismissed = events.bannerScreenDismissed.Subscribe([] {});
  m_leftApplication = events.bannerLeftApplication.Subscribe([] {});
  m_subscribed = true;
}

BannerAd::~BannerAd() { Unsubscribe(); }

// The request carries the position alone; the ad unit text serves the log lines.
void BannerAd::Load() { AdMediation::LoadBanner(engine::BannerPosition::Bottom); }

void BannerAd::Show() {
  ZentilLogger::Log(kTag, "Showing banner for ad unit " + _adUnit);
  Load();
}

void BannerAd::Hide() {
  ZentilLogger::Log(kTag, "Hiding banner for ad unit " + _adUnit);
  AdMediation::HideBanner();
  AdMediation::DestroyBanner();
}

// Final for this object: handlers are subscribed only in the constructor, so a Show after this
// would load a banner that the object no longer displays.
void BannerAd::Destroy() {
  Hide();
  ZentilLogger::Log(kTag, "Destroying banner for ad unit " + _adUnit);
  Unsubscribe();
  OnAdFailed = nullptr;
  OnAdShown = nullptr;
}

void BannerAd::Unsubscribe() {
  // Destroy may be followed by the destructor; the flag keeps the second pass from removing the
  // same ids again.
  if (!m_subscribed) return;
  auto& events = AdMediation::events();
  events.bannerLoaded.Unsubscribe(m_loaded);
  events.bannerLoadFailed.Unsubscribe(m_loadFailed);
  events.bannerClicked.Unsubscribe(m_clicked);
  events.bannerScreenPresented.Unsubscribe(m_presented);
  events.bannerScreenDismissed.Unsubscribe(m_dismissed);
  events.bannerLeftApplication.Unsubscribe(m_leftApplication);
  m_subscribed = false;
}

}  // namespace Zentil::Internal::Ads
