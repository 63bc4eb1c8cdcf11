/*
 * Keeps an interstitial loading, shows it on request and tells the caller when it is over. Show
 * returns nothing about the outcome; that arrives through the mediation service's events. A
 * successful show is reported to analytics but the caller waits for the closed event, while a
 * failed show is reported and completed at once. Both endings meet in Complete, which requests the
 * next load before running the callback.
 */
#include "monetisation/ads/InterstitialAd.h"

#include "engine/platform/AdMediation.h"
#include "monetisation/ZentilAnalytics.h"
#include "monetisation/ZentilLogger.h"

namespace Zentil::Internal::Ads {

using engine::AdMediation;
using Logger::ZentilLogger;
using ZentilInternal::ZentilAnalytics;

namespace {
constexpr const char* kTag = "InterstitialAd";

std::string Describe(const engine::AdError& error) {
  return "code " + std::to_string(error.code) + ", " + error.description;
}
}  // namespace

InterstitialAd::InterstitialAd(std::string adUnit) : _adUnit(std::move(adUnit)) {
  ZentilLogger::Log(kTag, "Creating an interstitial for ad unit " + _adUnit);
  auto& events = AdMediation::events();
  m_ready = events.interstitialReady.Subscribe([] { ZentilLogger::Log(kTag, "Interstitial ready"); });
  m_loadFailed = events.interstitialLoadFailed.Subscribe(
      [](const engine::AdError& error) { ZentilLogger::Warn(kTag, "Interstitial failed to load: " + Describe(error)); });
  m_showSucceeded = events.interstitialShowSucceeded.Subscribe([this] {
    ZentilLogger::Log(kTag, "Interstitial shown");
    // Reports the placement stored by the latest Show, or None if there was none.
    ZentilAnalytics::OnFsShown(m_placement, true);
  });
  m_showFailed = events.interstitialShowFailed.Subscribe([this](const engine::AdError& error) {
    ZentilLogger::Warn(kTag, "Interstitial failed to show: " + Describe(error));
    ZentilAnalytics::OnFsShown(m_placement, false);
    // No ad is on screen to be closed, so completing here lets the waiting caller go on.
    Complete();
  });
  m_clicked = events.interstitialClicked.Subscribe([] { ZentilLogger::Log(kTag, "Interstitial clicked"); });
  m_opened = events.interstitialOpened.Subscribe([] { ZentilLogger::Log(kTag, "Interstitial opened"); });
  m_closed = events.interstitialClosed.Subscribe([this] {
    ZentilLogger::Log(kTag, "Interstitial closed");
    Complete();
  });
  m_subscribed = true;
  // Requested after the handlers are in place, so that even an event raised during this call is
  // heard.
  AdMediation::LoadInterstitial();
}

InterstitialAd::~InterstitialAd() { Unsubscribe(); }

void InterstitialAd::Show(InterstitialAdPlacement placement) {
  ZentilLogger::Log(kTag, "Displaying interstitial for ad unit " + _adUnit);
  // Stored before the service is called, because the shown and failed handlers read it and may run
  // during that call.
  m_placement = placement;
  AdMediation::ShowInterstitial();
}

bool InterstitialAd::IsLoaded() const { return AdMediation::IsInterstitialReady(); }

void InterstitialAd::Complete() {
  AdMediation::LoadInterstitial();
  // Taken first: the callback may show the next interstitial, which sets a new one.
  std::function<void()> complete = std::move(OnComplete);
  // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly. Without
  // this a second ending event could run a leftover callback.
  OnComplete = nullptr;
  if (complete) complete();
}

// Drops a pending OnComplete without running it; a caller still waiting for the end of an ad gets
// no call.
void InterstitialAd::Destroy() {
  ZentilLogger::Log(kTag, "Destroying interstitial for ad unit " + _adUnit);
  Unsubscribe();
  OnComplete = nullptr;
}

void InterstitialAd::Unsubscribe() {
  // Makes repeated calls do nothing, as when the destructor follows Destroy.
  if (!m_subscribed) return;
  auto& events = AdMediation::events();
  events.interstitialReady.Unsubscribe(m_ready);
  events.interstitialLoadFailed.Unsubscribe(m_loadFailed);
  events.interstitialShowSucceeded.Unsubscribe(m_showSucceeded);
  events.interstitialShowFailed.Unsubscribe(m_showFailed);
  events.interstitialClicked.Unsubscribe(m_clicked);
  events.interstitialOpened.Unsubscribe(m_opened);
  events.interstitialClosed.Unsubscribe(m_closed);
  m_subscribed = false;
}

}  // namespace Zentil::Internal::Ads
