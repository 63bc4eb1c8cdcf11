/*
 * Checks how LevelManager turns a level number into a row of the level table, including numbers
 * past the end, broken rows and a missing table. Each test puts its own table in place, starts an
 * app and loads a scene with the config and level managers, then asks for rows.
 */
#include <gtest/gtest.h>

#include "game/ConfigManager.h"
#include "game/DataManager.h"
#include "game/LevelManager.h"
#include "SessionFixture.h"

namespace {

class LevelTableTest : public SessionFixture {
 protected:
  // The table is written before the scene loads, so the managers find it when they are created.
  LevelManager* Load(const std::string& table) {
    WriteAsset("Data/LevelDesign.csv", table);
    StartApp();
    app->scene().Load([](engine::Scene& scene) {
      scene.CreateObject("ConfigManager")->AddComponent<ConfigManager>();
      scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
    });
    return LevelManager::Instance();
  }
};

TEST_F(LevelTableTest, LevelsPastTheEndMapToTheLastRow) {
  LevelManager* levels = Load("_LEVEL,_Image\n1,heart\n2,star\n3,cat\n");
  struct Case { int level; int row; const char* image; };
  for (Case c : {Case{1, 1, "heart"}, Case{3, 3, "cat"}, Case{4, 3, "cat"}, Case{1000, 3, "cat"}}) {
    LevelBean bean = levels->GetLevelData(c.level);
    EXPECT_EQ(bean.Level(), c.row) << c.level;
    EXPECT_EQ(bean.Image(), c.image) << c.level;
  }
  // GetCurrentLevelData takes its number from the stored progress, so storing 2 selects the second
  // row.
  DataManager::SetLevel(2);
  EXPECT_EQ(levels->GetCurrentLevelData().Image(), "star");
}

TEST_F(LevelTableTest, LayerCountNeverFallsBelowOne) {
  LevelManager* levels = Load("_LEVEL,_Image\n1,heart\n");
  for (auto [given, expected] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {3, 3}}) {
    levels->SetLayerCount(given);
    EXPECT_EQ(levels->GetLayerCount(), expected) << given;
  }
}

// Three rows survive: 1, 2 and 4. Level 1000 is first limited to the row count, 3, and since no
// row has that number it falls back to row 2. The row for level 4 is therefore not reached.
TEST_F(LevelTableTest, BrokenRowsAreLeftOutAndTheRestServes) {
  // A repeated level keeps its first row; a row without a number is rejected; a gap falls back below.
  LevelManager* levels = Load("_LEVEL,_Image\n1,heart\n1,duplicate\nx,nonumber\n2,star\n4,cat\n");
  EXPECT_EQ(levels->GetLevelData(1).Image(), "heart");
  EXPECT_EQ(levels->GetLevelData(2).Image(), "star");
  EXPECT_EQ(levels->GetLevelData(3).Image(), "star");
  EXPECT_EQ(levels->GetLevelData(1000).Image(), "star") << "three rows: level 3 is the last the table reaches";
}

// The fixture writes no level table itself, so the removal just guarantees that there is none.
TEST_F(LevelTableTest, MissingTableGivesEmptyLevels) {
  std::filesystem::remove(root / "assets/Data/LevelDesign.csv");
  StartApp();
  app->scene().Load([](engine::Scene& scene) {
    scene.CreateObject("ConfigManager")->AddComponent<ConfigManager>();
    scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
  });
  EXPECT_EQ(LevelManager::Instance()->GetLevelData(5).Image(), "");
}

}  // namespace
