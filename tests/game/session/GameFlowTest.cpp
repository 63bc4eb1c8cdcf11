#include <gtest/gtest.h>

#include "game/CoinManager.h"
#include "game/ConfigManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "SessionFixture.h"

namespace {

class GameFlowTest : public SessionFixture {
 protected:
  GameManager* Build(std::vector<std::shared_ptr<engine::Material>> planes = {}) {
    WriteAsset("Data/LevelDesign.csv", "_LEVEL,_Image\n1,heart\n2,star\n");
    StartApp(true);
    app->scene().Load([&](engine::Scene& scene) {
      scene.CreateObject("ConfigManager")->AddComponent<ConfigManager>()->m_planeMaterials = planes;
      scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
      scene.CreateObject("CoinManager")->AddComponent<CoinManager>();
      scene.CreateObject("GameManager")->AddComponent<GameManager>();
    });
    app->Frame();
    return GameManager::Instance();
  }
};

TEST_F(GameFlowTest, PassingALevelAdvancesAndStoresItAndPaysTenCoins) {
  GameManager* game = Build();
  EXPECT_EQ(game->GetStatus(), GameStatus::Idle);
  game->StartGame();
  EXPECT_TRUE(game->IsPlaying());
  game->LevelPassed();
  EXPECT_EQ(game->GetStatus(), GameStatus::LevelPassed);
  EXPECT_EQ(GameManager::currentLevel, 2);
  EXPECT_EQ(DataManager::Level(), 2);
  EXPECT_EQ(DataManager::CoinAmount(), 20);
  EXPECT_EQ(DataManager::GivingCoin(), 20);
  game->Restart();
  EXPECT_EQ(game->GetStatus(), GameStatus::Idle);
  EXPECT_EQ(GameManager::currentLevel, 2) << "a restart after a pass builds the stored level";

  StartApp(true);
  EXPECT_EQ(DataManager::Level(), 2) << "stored progress survives a restart of the app";
  EXPECT_EQ(DataManager::CoinAmount(), 20);
}

TEST_F(GameFlowTest, EveryCollectedCubeCountsWhateverTheStatus) {
  GameManager* game = Build();
  // The picture is missing, so the level has no cube: the first collection already reaches the total.
  game->CollectCube();
  EXPECT_EQ(game->GetStatus(), GameStatus::LevelPassed);
  EXPECT_EQ(game->collectCubeCount(), 1);
}

TEST_F(GameFlowTest, BoardMaterialCyclesWithTheLevel) {
  std::vector<std::shared_ptr<engine::Material>> planes = {std::make_shared<engine::Material>(),
                                                           std::make_shared<engine::Material>(),
                                                           std::make_shared<engine::Material>()};
  GameManager* game = Build(planes);
  for (auto [level, index] : {std::pair{1, 0}, {2, 1}, {3, 2}, {4, 0}, {7, 0}}) {
    GameManager::currentLevel = level;
    EXPECT_EQ(game->GetLevelPlaneMaterial(), planes[static_cast<size_t>(index)]) << level;
  }
}

}  // namespace
