#pragma once
// Turns a level record into the playing field: a groove for every opaque pixel of the level's picture
// (stacked `layerCount` high), then a tower of exactly as many cubes, round or block by the level's parity,
// in a colour picked by the level number. Cubes and grooves come from and go back to the pool.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/CubeTowerType.h"
#include "game/LevelBean.h"

class Cube;
class CubeGroove;

class LevelGenerator {
 public:
  void CreateLevel(const LevelBean& levelData, int layerCount);
  void Reset();
  void SleepCubes();
  void FlashUnFillCube();
  std::vector<Cube*>& GetCubeList() { return cubeList; }
  std::vector<Cube*>& GetUnFillCubeList() { return unFillCubeList; }
  std::vector<CubeGroove*>& GetUnFillRooveList() { return unFillRooveList; }
  const std::vector<CubeGroove*>& GetGrooveList() const { return grooveList; }
  int GetCurrentCubeCount() const { return static_cast<int>(cubeList.size()); }
  // Wall time of the last CreateLevel, for the game's report.
  double lastBuildMilliseconds() const { return m_lastBuildMilliseconds; }
  double firstBuildMilliseconds() const { return m_firstBuildMilliseconds; }

  // A point on a circle of `radius` grid units, the angle measured from +z towards +x.
  static engine::Vec3 GetPoint(float degree, float radius);

 private:
  void CreateGroove(const engine::Vec3& gridPosition, const engine::Color& color);
  Cube* CreateCube(const engine::Vec3& gridPosition, const engine::Color& color);
  void BuildCubeTower(int cubeCount);
  void BuildCylinderTower(int cubeCount);
  engine::Color TowerColor() const;

  std::vector<CubeGroove*> grooveList;
  std::vector<CubeGroove*> unFillRooveList;
  std::vector<Cube*> cubeList;
  std::vector<Cube*> unFillCubeList;
  const std::array<CubeTowerType, 2> cubeTowerTypes = {CubeTowerType::Wall, CubeTowerType::Cylinder};
  double m_lastBuildMilliseconds = 0.0;
  double m_firstBuildMilliseconds = -1.0;  // none yet
  const std::array<std::string, 5> cubeColors = {"#e6a0e9", "#6633FF", "#FFCC00", "#CC0000", "#242424"};
};
