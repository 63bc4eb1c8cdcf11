/*
 * Counts passed levels by watching the game's status from frame to frame, and on request joins
 * that count with figures read at that moment from the game, the engine and the reward SDK in one
 * JSON object.
 */
#include "app/SessionReport.h"

#include "engine/core/Time.h"
#include "engine/platform/ProductAnalytics.h"
#include "game/CoinManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "monetisation/ZentilDataManager.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/EventTracker.h"
#include "rewardsdk/services/FCMManager.h"
#include "rewardsdk/services/Net.h"

namespace mosaic {

void SessionReport::LateUpdate() {
  GameStatus status = GameManager::Instance()->GetStatus();
  // Counts the change into LevelPassed, not the frames spent there: Idle, Playing, LevelPassed,
  // LevelPassed adds one. A pass that came and went between two calls would not be counted.
  if (status == GameStatus::LevelPassed && m_lastStatus != GameStatus::LevelPassed) ++m_levelsPassed;
  // Must follow the comparison, which would otherwise never see a change.
  m_lastStatus = status;
}

// Needs a live GameManager. The caller supplies the wall time, since the engine's clock gives
// simulated seconds.
nlohmann::json SessionReport::Build(double wallSeconds) const {
  GameManager* game = GameManager::Instance();
  return nlohmann::json{
      {"level", DataManager::Level()},
      {"current_level", GameManager::currentLevel},
      {"status", std::string(ToString(game->GetStatus()))},
      {"coins", DataManager::CoinAmount()},
      {"giving_coins", DataManager::GivingCoin()},
      {"buy_coins", DataManager::BuyCoin()},
      {"levels_passed", m_levelsPassed},
      {"games_started", ZentilInternal::ZentilDataManager::GameCounut()},
      {"analytics_events", engine::ProductAnalytics::eventsSent()},
      {"cubes_total", game->totalCubeCount()},
      {"cubes_collected", game->collectCubeCount()},
      {"frames", engine::Time::frameCount()},
      {"sim_seconds", engine::Time::time()},
      {"wall_seconds", wallSeconds},
      {"channel", Net::deviceInfo.channel},
      {"money", ZTGlobalData::moneyAmount},
      {"withdraw_options", ZTGlobalData::withdrawDatas.size()},
      {"events_tracked", EventTracker::trackedCount()},
      {"push_received", FCMManager::receivedCount()},
  };
}

}  // namespace mosaic
