#pragma once
// The store-rating prompt, triggered by the facade's analytics at fixed levels. Here the rate-us popup
// shows its modal (in a window) or answers from its settings (headless); the outcome is logged.
#include <string>

#include "engine/core/Event.h"
#include "engine/platform/RateUsPopup.h"
#include "game/MonoSingleton.h"

class StoreRatingMgr : public MonoSingleton<StoreRatingMgr> {
 public:
  void OnEnable() override;
  void OnDisable() override;

  void RateUsApp();
  void ShowRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                       const std::string& remind, const std::string& declined);
  void RedirectToAppStoreRatingPage();
  void OnRateUSPopupComplete(engine::RateUsState state);

 private:
  engine::Event<engine::RateUsState>::Id m_subscription = 0;
};
