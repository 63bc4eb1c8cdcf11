/*
 * Shows a rewarded video and passes its outcome to the caller as one bool. Show forwards the
 * location, and the result comes back later through the mediation service's events. Two of them
 * settle it: the reward event gives true and a failed show gives false, both through Complete. The
 * other handlers only write log lines. Nothing here requests a load; IsLoaded asks the service
 * each time.
 */
#include "monetisation/ads/RewardedVideoAd.h"

#include "engine/platform/AdMediation.h"
#include "monetisation/ZentilLogger.h"

namespace Zentil::Internal::Ads {

using engine::AdMediation;
using Logger::ZentilLogger;

namespace {
constexpr const char* kTag = "RewardedVideoAd";
}

RewardedVideoAd::RewardedVideoAd(std::string adUnit) : _adUnit(std::move(adUnit)) {
  ZentilLogger::Log(kTag, "Creating an rewarded video for ad unit " + _adUnit);
  ZentilLogger::Log(kTag, "Listening to the rewarded video events of ad unit " + _adUnit);
  auto& events = AdMediation::events();
  m_opened = events.rewardedOpened.Subscribe([] { ZentilLogger::Log(kTag, "Rewarded video opened"); });
  m_closed = events.rewardedClosed.Subscribe([] { ZentilLogger::Log(kTag, "Rewarded video closed"); });
  // The flag is logged but not kept, so IsLoaded cannot answer from an outdated copy.
  m_availability = events.rewardedAvailabilityChanged.Subscribe([](bool available) {
    ZentilLogger::Log(kTag, std::string("Rewarded video availability changed: ") + (available ? "true" : "false"));
  });
  m_started = events.rewardedStarted.Subscribe([] { ZentilLogger::Log(kTag, "Rewarded video started"); });
  m_ended = events.rewardedEnded.Subscribe([] { ZentilLogger::Log(kTag, "Rewarded video ended"); });
  // The handler captures this and must be removed before the object goes away. The reward's number
  // is ignored; the caller learns only that a reward was earned.
  m_rewarded = events.rewardedRewarded.Subscribe([this](const std::string& rewardName, int) {
    ZentilLogger::Log(kTag, "Rewarded video rewarded: " + rewardName);
    Complete(true);
  });
  m_showFailed = events.rewardedShowFailed.Subscribe([this](const engine::AdError& error) {
    ZentilLogger::Warn(kTag, "Rewarded video failed to show: code " + std::to_string(error.code) + ", " +
                                 error.description);
    // Answers false at once, so a caller waiting for the outcome is released when no video could
    // be shown.
    Complete(false);
  });
  m_clicked = events.rewardedClicked.Subscribe([] { ZentilLogger::Log(kTag, "Rewarded video clicked"); });
  m_subscribed = true;
}

RewardedVideoAd::~RewardedVideoAd() { Unsubscribe(); }

void RewardedVideoAd::Show(const std::string& location) {
  ZentilLogger::Log(kTag, "Displaying rewarded video for ad unit " + _adUnit);
  AdMediation::ShowRewardedVideo(location);
}

bool RewardedVideoAd::IsLoaded() const { return AdMediation::IsRewardedVideoAvailable(); }

void RewardedVideoAd::Complete(bool rewarded) {
  // Taken and cleared before it runs, so the callback may set a new OnComplete for another video,
  // and a second outcome event does not answer the same caller twice. With no callback set,
  // nothing happens.
  std::function<void(bool)> complete = std::move(OnComplete);
  OnComplete = nullptr;
  if (complete) complete(rewarded);
}

// A pending OnComplete is dropped, not answered with false, so a caller that needs an outcome must
// have it before this call.
void RewardedVideoAd::Destroy() {
  ZentilLogger::Log(kTag, "Destroying rewarded video for ad unit " + _adUnit);
  Unsubscribe();
  OnComplete = nullptr;
}

void RewardedVideoAd::Unsubscribe() {
  // Set at the end of the constructor and cleared below, the flag lets Destroy and the destructor
  // both call this while the ids are removed once.
  if (!m_subscribed) return;
  auto& events = AdMediation::events();
  events.rewardedOpened.Unsubscribe(m_opened);
  events.rewardedClosed.Unsubscribe(m_closed);
  events.rewardedAvailabilityChanged.Unsubscribe(m_availability);
  events.rewardedStarted.Unsubscribe(m_started);
  events.rewardedEnded.Unsubscribe(m_ended);
  events.rewardedRewarded.Unsubscribe(m_rewarded);
  events.rewardedShowFailed.Unsubscribe(m_showFailed);
  events.rewardedClicked.Unsubscribe(m_clicked);
  m_subscribed = false;
}

}  // namespace Zentil::Internal::Ads
