#include "game/LevelGenerator.h"

#include "engine/log/Log.h"

void LevelGenerator::CreateLevel(const LevelBean& levelData, int layerCount) {
  Reset();
  engine::log::Info("level {} ({}) with {} layer(s)", levelData.Level(), levelData.Image(), layerCount);
}

void LevelGenerator::Reset() {
  grooveList.clear();
  cubeList.clear();
  unFillCubeList.clear();
  unFillRooveList.clear();
}

void LevelGenerator::SleepCubes() {}
void LevelGenerator::FlashUnFillCube() {}
