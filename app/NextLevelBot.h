#pragma once
// The autoplay's way from the level-complete screen to the next level, played as a player would: it presses
// NEXT, lets the HUD's next-level sequence run (the coins fly to the counter, the next level is built, the
// pass-level interstitial and the rating prompt are asked for) and deals with what comes up on the way: an
// interstitial is closed with its button once it can be (headless it ends by itself), the rate-us prompt
// is answered "remind me later".

#include "engine/app/App.h"
#include "engine/core/Event.h"
#include "engine/platform/RateUsPopup.h"

namespace mosaic {

class NextLevelBot {
 public:
  explicit NextLevelBot(engine::App& app);
  ~NextLevelBot();
  NextLevelBot(const NextLevelBot&) = delete;
  NextLevelBot& operator=(const NextLevelBot&) = delete;

  // On the level-complete screen with nothing over NEXT. True once the next level waits for its first
  // press with nothing over it; false, with a log line, when NEXT does not start the sequence or what
  // follows does not end.
  bool PressNext();

  int interstitials() const { return m_interstitials; }  // ads that came up after NEXT
  int ratingPrompts() const { return m_ratingPrompts; }  // rate-us prompts answered

 private:
  bool DealWithWhatComesUp();

  engine::App& m_app;
  int m_interstitials = 0;
  int m_ratingPrompts = 0;
  engine::Event<engine::RateUsState>::Id m_ratingSubscription = 0;
};

}  // namespace mosaic
