#include "app/scene/GameScene.h"

#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "game/CoinManager.h"
#include "game/ConfigManager.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"

namespace mosaic {

void RegisterTemplates() {}

void BuildGameScene(engine::Scene& scene) {
  // Creation steps run in this order once the build is wired: the tables before the level lookup.
  auto* config = scene.CreateObject("ConfigManager")->AddComponent<ConfigManager>();
  for (const char* name : {"Materials/Plane/Meadow", "Materials/Plane/Sand", "Materials/Plane/Sky"})
    if (auto material = engine::Resources::LoadMaterial(name)) config->m_planeMaterials.push_back(material);
  scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
  scene.CreateObject("CoinManager")->AddComponent<CoinManager>();

  auto* camera = scene.CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>();

  auto* board = scene.CreateObject("Board");
  auto* plane = scene.CreateObject("Plane", &board->transform());
  auto* planeRenderer = plane->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane);
  auto* grooves = scene.CreateObject("Grooves", &board->transform());
  auto* cubes = scene.CreateObject("Cubes", &board->transform());

  auto* game = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  game->cubeParent = cubes;
  game->groovesParent = grooves;
  game->planeMeshRenderer = planeRenderer;
}

}  // namespace mosaic
