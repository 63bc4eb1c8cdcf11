/*
 * Loads the level table at Awake, answers which record belongs to a level number, and passes work
 * on the field to the generator. Awake has to run before the forwarding calls, since it creates
 * the generator they use without a check.
 */
#include "game/LevelManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/ConfigManager.h"
#include "game/Cube.h"
#include "game/DataManager.h"
#include "game/LevelDesign.h"

void LevelManager::Awake() {
  LoadData();
  m_levelGenerator = std::make_unique<LevelGenerator>();
}

void LevelManager::LoadData() {
  LevelDesign_Generated sheet;
  for (const LevelDesign& row : ConfigManager::Instance()->GetLevelDesignList()) sheet.AddData(row);
  const int count = sheet.GetDataCount();
  for (int i = 0; i < count; ++i) {
    const LevelDesign* row = sheet.GetData(i);
    if (!row) continue;
    // An existing entry is left alone by try_emplace, which is how the first row for a level wins.
    auto [it, added] = levelDict.try_emplace(row->LEVEL(), row->LEVEL(), row->Image());
    if (!added)
      engine::log::Error("table LevelDesign (Data/LevelDesign.csv): row {} repeats level {}; the first row for it is kept",
                         i + 1, row->LEVEL());
  }
  // Levels 1, 2 and 4 make three entries, so 1 to 3 are checked and 3 is reported.
  for (int level = 1; level <= static_cast<int>(levelDict.size()); ++level)
    if (!levelDict.contains(level)) engine::log::Error("table LevelDesign (Data/LevelDesign.csv): level {} is missing", level);
}

LevelBean LevelManager::GetLevelData(int level) const {
  if (levelDict.empty()) return LevelBean(level, "");
  // The row count serves as the last level number, which holds while levels run from 1 without
  // gaps.
  const int count = static_cast<int>(levelDict.size());
  if (count < level) level = count;
  if (auto it = levelDict.find(level); it != levelDict.end()) return it->second;
  // A table with gaps: the nearest level below stands in, else the first one.
  auto below = levelDict.lower_bound(level);
  // With levels 1, 2 and 4, a request for 3 lands on 4 and steps back to 2.
  if (below != levelDict.begin()) --below;
  return below->second;
}

LevelBean LevelManager::GetCurrentLevelData() const { return GetLevelData(DataManager::Level()); }

void LevelManager::CreateLevel() { m_levelGenerator->CreateLevel(GetLevelData(DataManager::Level()), m_layerCount); }

void LevelManager::SleepCubes() { m_levelGenerator->SleepCubes(); }

int LevelManager::GetCurrentCubeCount() const { return m_levelGenerator->GetCurrentCubeCount(); }

void LevelManager::FlashUnFillCube() { m_levelGenerator->FlashUnFillCube(); }

// The cube's groove must be set before this call, as it is read from the cube; a cube or groove
// already off its list changes nothing.
void LevelManager::FillCube(Cube* cube) {
  auto& cubes = m_levelGenerator->GetUnFillCubeList();
  if (auto it = std::find(cubes.begin(), cubes.end(), cube); it != cubes.end()) cubes.erase(it);
  auto& grooves = m_levelGenerator->GetUnFillRooveList();
  if (auto it = std::find(grooves.begin(), grooves.end(), cube->GetLocationGroove()); it != grooves.end())
    grooves.erase(it);
}
