/*
 * Drives GameManager through a pass, a restart and a cube collection, and checks what reaches the
 * preference store. Build loads a scene of four managers over a two-level table, and the tests
 * then call the game directly and read the result through DataManager. The store lies in the
 * test's data folder, so a second app, or a store opened by hand, can see what the first one
 * saved. A second suite feeds remote strategy answers to the same GameManager and checks which
 * numbers it takes over.
 */
#include <gtest/gtest.h>

#include "game/CoinManager.h"
#include "game/ConfigManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "SessionFixture.h"
#include "tests/engine/prefs/CrashPoints.h"

namespace {

class GameFlowTest : public SessionFixture {
 protected:
  // Can be called repeatedly in one test: StartApp drops the previous app and opens the store in
  // the same data folder. The frame at the end lets the components start before the test uses
  // them.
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

// A fresh store starts with 10 coins, so one pass gives 10 + 10 = 20, both in the total and in the
// given coins.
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

  // No scene is loaded this time, so the values can come only from the store.
  StartApp(true);
  EXPECT_EQ(DataManager::Level(), 2) << "stored progress survives a restart of the app";
  EXPECT_EQ(DataManager::CoinAmount(), 20);
}

// The pass is killed before each write, sync and deletion of the store's files in turn: a later start finds
// the level before the pass with its coins, or the next level with ten more, never the level without them.
TEST_F(GameFlowTest, APassedLevelKeepsItsCoinsAtEveryCrashPoint) {
  // Counts the crash points after which the finished pass was found. It must end above zero, or a
  // pass that never stored anything would also satisfy the check below.
  int passedKept = 0;
  const int kills = crashpoints::ForEachCrashPoint(
      [&](int n) {
        GameManager* game = Build();
        game->StartGame();
        // Armed after the start of play, so that n counts from the pass itself and not from the
        // setup.
        crashpoints::Arm(n);
        game->LevelPassed();
        // Closing the app is part of the armed stretch, so writes made during shutdown are covered
        // too.
        app.reset();
      },
      [&](int n) {
        // The defaults 1, 10 and 10 match a fresh install, so a store without these keys reads as
        // the state before the pass.
        auto store = engine::PrefsStore::Open(root / "data/prefs.db");
        const int level = store->GetInt("Level", 1);
        const int coins = store->GetInt("Coin_Amount", 10);
        const int given = store->GetInt("Giving_Coin_Amount", 10);
        const bool before = level == 1 && coins == 10 && given == 10;
        const bool after = level == 2 && coins == 20 && given == 20;
        // Mixed states fail both tests: level 2 with 10 coins, for example, is neither before nor
        // after.
        EXPECT_TRUE(before || after) << "crash point " << n << ": level " << level << ", " << coins << " coins, "
                                     << given << " given";
        passedKept += after;
        // The store is closed before its folder is deleted, and the next crash point then begins
        // from a fresh install.
        store.reset();
        std::filesystem::remove_all(root / "data");
      });
  RecordProperty("crash_points", kills);
  ASSERT_GT(kills, 0) << "the pass must run in the child";
  EXPECT_GT(passedKept, 0);
}

// StartGame is not called, so the cube is collected while the game is still Idle.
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
  // The expected index is (level - 1) modulo 3: level 4 gives 3 % 3 = 0 and level 7 gives 6 % 3 =
  // 0.
  for (auto [level, index] : {std::pair{1, 0}, {2, 1}, {3, 2}, {4, 0}, {7, 0}}) {
    GameManager::currentLevel = level;
    EXPECT_EQ(game->GetLevelPlaneMaterial(), planes[static_cast<size_t>(index)]) << level;
  }
}

}  // namespace

namespace {

// These two types are local to the test, so OnFetchStrategy must read its items by member name
// instead of requiring one fixed class.
struct Variable {
  std::string var_key;
  std::string var_value;
};
struct Item {
  std::string business_code;
  std::vector<Variable> variables;
};

class StrategyTest : public SessionFixture {};

TEST_F(StrategyTest, InsStrategyValuesOverwriteOnlyWhatTheyCarry) {
  StartApp();
  GameManager* game = app->scene().CreateObject("GameManager")->AddComponent<GameManager>();
  struct Case {
    const char* what;
    bool success;
    std::vector<Item> items;
    StrageData expected;
  };
  // A field absent from the JSON keeps its old value. One bad field rejects the whole object: with
  // a text rate, even the valid begin of 2 is not applied.
  const std::vector<Case> cases = {
      {"failed request", false, {{"insstrategy", {{"insstrategy", R"({"rate":5})"}}}}, {1, 1, 100}},
      {"only rate", true, {{"insstrategy", {{"insstrategy", R"({"rate":30})"}}}}, {1, 1, 30}},
      {"all three", true, {{"insstrategy", {{"insstrategy", R"({"begin":3,"interval":2,"rate":60})"}}}}, {3, 2, 60}},
      {"first item lacks the variable: search stops",
       true,
       {{"insstrategy", {{"other", R"({"rate":7})"}}}, {"insstrategy", {{"insstrategy", R"({"rate":8})"}}}},
       {1, 1, 100}},
      {"other business codes are skipped",
       true,
       {{"RewardModel", {{"insstrategy", R"({"rate":9})"}}}, {"insstrategy", {{"insstrategy", R"({"begin":4})"}}}},
       {4, 1, 100}},
      {"not an object of integers", true, {{"insstrategy", {{"insstrategy", R"({"begin":2,"rate":"x"})"}}}}, {1, 1, 100}},
      {"not JSON", true, {{"insstrategy", {{"insstrategy", "begin=2"}}}}, {1, 1, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One GameManager serves all cases, so the values are reset first. Otherwise the rate of 30
    // from one case would show up in the next.
    game->strageData = StrageData(1, 1, 100);
    game->OnFetchStrategy(c.success, c.items);
    EXPECT_EQ(game->strageData.begin, c.expected.begin);
    EXPECT_EQ(game->strageData.interval, c.expected.interval);
    EXPECT_EQ(game->strageData.rate, c.expected.rate);
  }
}

}  // namespace
