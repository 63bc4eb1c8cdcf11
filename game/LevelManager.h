#pragma once
// Level lookup by number (numbers past the table map to its last row) and the facade through which the
// session builds a level, wakes and flashes its cubes and keeps the unfilled bookkeeping.
#include <map>
#include <memory>

#include "game/LevelBean.h"
#include "game/LevelGenerator.h"
#include "game/MonoSingleton.h"

class Cube;

class LevelManager : public MonoSingleton<LevelManager> {
 public:
  void Awake() override;

  void LoadData();
  LevelBean GetLevelData(int level) const;
  LevelBean GetCurrentLevelData() const;
  void CreateLevel();
  void SleepCubes();
  int GetCurrentCubeCount() const;
  void FlashUnFillCube();
  void SetLayerCount(int layerCount) { m_layerCount = layerCount <= 1 ? 1 : layerCount; }
  int GetLayerCount() const { return m_layerCount; }
  void FillCube(Cube* cube);

  LevelGenerator* GetLevelGenerator() const { return m_levelGenerator.get(); }

 private:
  std::map<int, LevelBean> levelDict;
  std::unique_ptr<LevelGenerator> m_levelGenerator;
  int m_layerCount = 1;
};
