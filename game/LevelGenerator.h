#pragma once
// Turns a level record into the playing field: grooves for the picture's opaque pixels and a tower of
// as many cubes.
#include <vector>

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
  int GetCurrentCubeCount() const { return static_cast<int>(cubeList.size()); }

 private:
  std::vector<CubeGroove*> grooveList;
  std::vector<CubeGroove*> unFillRooveList;
  std::vector<Cube*> cubeList;
  std::vector<Cube*> unFillCubeList;
};
