#include "app/NextLevelBot.h"

#include "app/BotHand.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/platform/AdMediation.h"
#include "game/GameManager.h"
#include "ui/UIManager.h"

namespace mosaic {
namespace {

constexpr const char* kNext = "Canvas/LevelPassedUI/BtnNext";
constexpr const char* kRemindLater = "RateUsPopup/Backdrop/Box/BtnRemind";
constexpr double kSequenceSeconds = 10.0;  // the sequence takes about a second and a half
constexpr double kAdSeconds = 60.0;        // an ad plays for seconds, then waits for its close button
constexpr int kNextTries = 3;

}  // namespace

NextLevelBot::NextLevelBot(engine::App& app) : m_app(app) {
  m_ratingSubscription = engine::RateUsPopup::completed().Subscribe([this](engine::RateUsState) { ++m_ratingPrompts; });
}

NextLevelBot::~NextLevelBot() { engine::RateUsPopup::completed().Unsubscribe(m_ratingSubscription); }

bool NextLevelBot::PressNext() {
  UIManager* hud = UIManager::Instance();
  const int level = GameManager::currentLevel;
  // A tap that lands on something over the button for a moment (a message the money path left showing) is
  // tried again a moment later, as a player taps again.
  bool started = false;
  for (int attempt = 0; attempt < kNextTries && !started; ++attempt) {
    if (attempt > 0) FramesFor(m_app, 1.0);
    started = Tap(m_app, m_app.scene().Find(kNext)) &&
              (hud->isNextLevelAnimationPlaying() || GameManager::currentLevel != level);
  }
  if (!started) {
    engine::log::Error("autoplay: NEXT on the level-complete screen of level {} does not start the next level", level);
    return false;
  }
  if (!FramesUntil(m_app, [hud] { return !hud->isNextLevelAnimationPlaying(); }, kSequenceSeconds)) {
    engine::log::Error("autoplay: the next-level sequence after level {} did not end within {} s", level,
                       kSequenceSeconds);
    return false;
  }
  return DealWithWhatComesUp();
}

bool NextLevelBot::DealWithWhatComesUp() {
  if (engine::AdMediation::IsShowingAd()) {
    ++m_interstitials;
    const bool closed = FramesUntil(m_app,
        [this] {
          if (!engine::AdMediation::IsShowingAd()) return true;
          TapAdClose(m_app);
          return !engine::AdMediation::IsShowingAd();
        },
        kAdSeconds);
    if (!closed) {
      engine::log::Error("autoplay: the interstitial at level {} did not end within {} s", GameManager::currentLevel,
                         kAdSeconds);
      return false;
    }
  }
  if (engine::RateUsPopup::IsShowing() && !Tap(m_app, m_app.scene().Find(kRemindLater))) {
    engine::log::Error("autoplay: the rate-us prompt at level {} has no button to answer it", GameManager::currentLevel);
    return false;
  }
  // Answers and closings are reported on the next frame.
  m_app.Frame();
  return true;
}

}  // namespace mosaic
