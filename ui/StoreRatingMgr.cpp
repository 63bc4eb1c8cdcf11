/*
 * Shows the engine's rate-us popup with the game's wording, opens the store page, and logs the
 * player's answer. The answer arrives through the popup's shared completion event rather than a
 * return value, so the component listens for it between OnEnable and OnDisable.
 */
#include "ui/StoreRatingMgr.h"

#include "engine/log/Log.h"
#include "monetisation/ZentilSettings.h"

void StoreRatingMgr::OnEnable() {
  // The handler captures this, so the id is kept for OnDisable to end the subscription before the
  // component goes away.
  m_subscription = engine::RateUsPopup::completed().Subscribe(
      [this](engine::RateUsState state) { OnRateUSPopupComplete(state); });
}

void StoreRatingMgr::OnDisable() { engine::RateUsPopup::completed().Unsubscribe(m_subscription); }

void StoreRatingMgr::RateUsApp() {
  ShowRateUsPopUP("Enjoying Mosaic?", "A rating helps us make more pictures.", "Rate", "Remind me later", "No, thanks");
}

void StoreRatingMgr::ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                     const std::string& remind, const std::string& declined) {
  engine::RateUsPopup::Show(title, message, rate, remind, declined);
}

void StoreRatingMgr::RedirectToAppStoreRatingPage() {
  engine::RateUsPopup::OpenStorePage(ZentilInternal::ZentilSettings::Load().AndroidID);
}

void StoreRatingMgr::OnRateUSPopupComplete(engine::RateUsState state) {
  switch (state) {
    case engine::RateUsState::Rated: engine::log::Info("Rate Button pressed"); break;
    case engine::RateUsState::RemindLater: engine::log::Info("Remind Button pressed"); break;
    case engine::RateUsState::Declined: engine::log::Info("Declined Button pressed"); break;
    default: break;
  }
}
