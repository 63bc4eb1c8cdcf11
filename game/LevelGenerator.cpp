/*
 * Builds the playing field for a level and later hands its objects back to the pool. CreateLevel
 * empties the field, lays grooves from the picture's pixels, then passes their number to one of
 * two tower builders, which stop when the cube list reaches it. CreateGroove and CreateCube enter
 * each object in a full list, which Reset recycles from, and in an unfilled list, which
 * FlashUnFillCube walks.
 */
#include "game/LevelGenerator.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "game/Cube.h"
#include "game/CubeGroove.h"
#include "game/CubePool.h"
#include "game/DataManager.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"

void LevelGenerator::CreateLevel(const LevelBean& levelData, int layerCount) {
  const auto started = std::chrono::steady_clock::now();
  // Its destructor records the build time on every way out, early returns included; the first time
  // is stored only while the field still holds its negative start value.
  struct Clock {
    std::chrono::steady_clock::time_point started;
    double& out;
    double& first;
    ~Clock() {
      out = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      if (first < 0.0) first = out;
    }
  } clock{started, m_lastBuildMilliseconds, m_firstBuildMilliseconds};
  Reset();
  auto texture = engine::Resources::LoadTexture("Textures/PixelImages/" + levelData.Image());
  if (!texture) {
    engine::log::Error("level {}: picture \"{}\" cannot be loaded; the level is built empty", levelData.Level(),
                       levelData.Image());
    return;
  }
  const int width = texture->width;
  const int height = texture->height;
  engine::log::Info("textureWidth : {}", width);
  engine::log::Info("textureHeight : {}", height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      engine::Color color = texture->GetPixel(x, y);
      // Only a fully clear pixel is skipped; a half-transparent one still gets a groove.
      if (color.a == 0.0f) continue;
      // Integer halving centres the picture on x: width 5 runs from -2 to 2, width 4 from -2 to 1.
      // Rows start at z 0.
      engine::Vec3 position(static_cast<float>(x - width / 2), 0.0f, static_cast<float>(y));
      for (int layer = 0; layer < layerCount; ++layer) {
        CreateGroove(position, color);
        position.y += 1.0f;
      }
    }
  }
  const int grooves = static_cast<int>(grooveList.size());
  if (grooves == 0) return;
  const int level = DataManager::Level();
  // Even levels get the wall and odd ones the cylinder; the added 2 keeps the index valid for
  // negatives, as -3 % 2 is -1 and becomes 1.
  if (cubeTowerTypes[static_cast<size_t>(((level % 2) + 2) % 2)] == CubeTowerType::Cylinder) BuildCylinderTower(grooves);
  else BuildCubeTower(grooves);
}

void LevelGenerator::CreateGroove(const engine::Vec3& gridPosition, const engine::Color& color) {
  CubeGroove* groove = CubePool::GetCubeGroove();
  const float s = GameConfig::CUBE_SCALE;
  engine::GameObject* parent = GameManager::Instance()->groovesParent.Get();
  groove->InitTranform(parent ? &parent->transform() : nullptr, gridPosition * s, engine::Vec3(s));
  groove->SetColor(color);
  grooveList.push_back(groove);
  unFillRooveList.push_back(groove);
}

Cube* LevelGenerator::CreateCube(const engine::Vec3& gridPosition, const engine::Color& color) {
  Cube* cube = CubePool::GetCube();
  const float s = GameConfig::CUBE_SCALE;
  engine::GameObject* parent = GameManager::Instance()->cubeParent.Get();
  engine::Transform& t = cube->transform();
  t.SetParent(parent ? &parent->transform() : nullptr);
  t.SetLocalScale(engine::Vec3(s));
  t.SetLocalPosition(gridPosition * s);
  // Clears any turn the cube brings from the pool; BuildCylinderTower sets its own afterwards.
  t.SetLocalRotation(engine::kIdentityRotation);
  cube->SetColor(color);
  cubeList.push_back(cube);
  unFillCubeList.push_back(cube);
  return cube;
}

engine::Color LevelGenerator::TowerColor() const {
  // Level 7 gives index 2 and level 5 gives 0; a colour that does not parse becomes white.
  const int index = ((GameManager::currentLevel % 5) + 5) % 5;
  return engine::ParseHtmlColor(cubeColors[static_cast<size_t>(index)]).value_or(engine::Color::White());
}

void LevelGenerator::BuildCubeTower(int cubeCount) {
  const engine::Color color = TowerColor();
  // Rounds up to layers of 12 by 3 cubes: 37 cubes need 2, and the count check below ends the
  // second after one cube.
  const int layers = (cubeCount + 35) / 36;
  for (int y = 0; y < layers; ++y)
    for (int z = -1; z <= 1; ++z)
      for (int x = -6; x <= 5; ++x) {
        if (static_cast<int>(cubeList.size()) >= cubeCount) return;
        CreateCube(engine::Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), color);
      }
}

engine::Vec3 LevelGenerator::GetPoint(float degree, float radius) {
  // Degree 0 becomes pi / 2 and so points along +z; 90 becomes 0 and points along +x.
  const float half = (90.0f - degree) / 180.0f;
  const float r = static_cast<float>(static_cast<double>(half) * std::numbers::pi);
  return engine::Vec3(std::cos(r) * radius, 0.0f, std::sin(r) * radius);
}

void LevelGenerator::BuildCylinderTower(int cubeCount) {
  const engine::Color color = TowerColor();
  const int rings = (cubeCount + 11) / 12;
  engine::log::Info("totalLayerCount : {}", rings);
  const int towers = rings < 26 ? 1 : 2;
  float angle = 0.0f;
  for (int t = 0; t < towers; ++t) {
    int towerRings = rings;
    float offset = 0.0f;
    if (towers == 2) {
      // With 27 rings the towers get 13 and 14. The first is full, so only the second can end in a
      // partial ring.
      towerRings = t == 0 ? static_cast<int>(std::floor(rings * 0.5)) : rings - static_cast<int>(std::floor(rings * 0.5));
      offset = t == 0 ? -6.0f : 6.0f;
    }
    bool towerDone = false;
    for (int y = 0; y < towerRings && !towerDone; ++y) {
      for (int i = 0; i < 12; ++i) {
        const float a = angle + 30.0f * static_cast<float>(i);
        if (static_cast<int>(cubeList.size()) >= cubeCount) {
          angle += 15.0f;
          towerDone = true;
          break;
        }
        engine::Vec3 p = GetPoint(a, 3.6f);
        Cube* cube = CreateCube(engine::Vec3(offset + p.x, static_cast<float>(y), p.z), color);
        cube->transform().SetLocalRotation(engine::AngleAxis(a, {0, 1, 0}));
      }
      // Each ring starts half of the 30 degree step further round, so its cubes sit over the
      // joints of the ring below.
      if (!towerDone) angle += 15.0f;
    }
  }
}

void LevelGenerator::SleepCubes() {
  for (Cube* cube : cubeList) {
    engine::Rigidbody* body = cube->GetRigidbody();
    if (!body) continue;
    body->SetIsKinematic(false);
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    // Sleep comes last, once the body is dynamic, so the tower rests until something wakes it.
    body->Sleep();
  }
}

void LevelGenerator::FlashUnFillCube() {
  for (Cube* cube : unFillCubeList) cube->Flash();
  for (CubeGroove* groove : unFillRooveList) groove->Flash();
}

void LevelGenerator::Reset() {
  // The unfilled lists point to the same objects as the full ones, so they are only cleared;
  // recycling from them too would return an object twice.
  for (CubeGroove* groove : grooveList) CubePool::RecycleCubeGroove(groove);
  grooveList.clear();
  for (Cube* cube : cubeList) CubePool::RecycleCube(cube);
  cubeList.clear();
  unFillCubeList.clear();
  unFillRooveList.clear();
}
