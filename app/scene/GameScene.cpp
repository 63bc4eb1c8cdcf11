#include "app/scene/GameScene.h"

#include "app/scene/HudScene.h"

#include "engine/core/GameObject.h"
#include "engine/platform/ProductAnalytics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/BoardKeeper.h"
#include "game/CoinManager.h"
#include "game/ConfigManager.h"
#include "game/GameManager.h"
#include "game/InputController.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"
#include "game/templates/CubeTemplates.h"
#include "monetisation/AdsManager.h"
#include "monetisation/ZentilBehaviour.h"
#include "monetisation/ZentilSettings.h"
#include "ui/SkinManager.h"
#include "ui/templates/DebugTemplates.h"

namespace mosaic {
namespace {

std::shared_ptr<engine::Material> Solid(const char* name, engine::Color color) {
  if (auto material = engine::Resources::FindMaterial(name)) return material;
  auto material = std::make_shared<engine::Material>();
  material->name = name;
  material->color = color;
  engine::Resources::RegisterMaterial(name, material);
  return material;
}

engine::GameObject* StaticBox(engine::Scene& scene, const char* name, engine::Transform* parent, engine::Vec3 center,
                              engine::Vec3 size, int layer, std::shared_ptr<engine::Material> look) {
  auto* box = scene.CreateObject(name, parent);
  box->SetLayer(layer);
  box->transform().SetLocalPosition(center);
  box->transform().SetLocalScale(size);
  box->AddComponent<engine::BoxCollider>();
  if (look) box->AddComponent<engine::MeshRenderer>(engine::Mesh::Cube, std::move(look));
  return box;
}

// The facade at the root, after the managers' creation steps it follows; the analytics keys are configured
// as a build would, the desktop taking the Android app's part.
void BuildFacade(engine::Scene& scene) {
  using engine::RuntimePlatform;
  using ZentilInternal::ZentilBehaviour;
  const ZentilInternal::ZentilSettings settings = ZentilInternal::ZentilSettings::Load();
  ZentilBehaviour::AddOrUpdatePlatform(RuntimePlatform::Android, settings.AnalyticsAndroidGameKey,
                                       settings.AnalyticsAndroidSecretKey);
  ZentilBehaviour::AddOrUpdatePlatform(RuntimePlatform::IPhonePlayer, settings.AnalyticsIosGameKey,
                                       settings.AnalyticsIosSecretKey);
  ZentilBehaviour::AddOrUpdatePlatform(RuntimePlatform::LinuxPlayer, settings.AnalyticsAndroidGameKey,
                                       settings.AnalyticsAndroidSecretKey);
  scene.CreateObject("ZentilSauce")->AddComponent<ZentilBehaviour>()->_analyticsPrefab =
      engine::ProductAnalytics::TEMPLATE_PATH;
  scene.CreateObject("AdsManager")->AddComponent<AdsManager>();
}

}  // namespace

void RegisterTemplates() {
  RegisterPhysicsLayers();
  RegisterCubeTemplates();
  engine::ProductAnalytics::RegisterTemplate();
}

BoardLayout DefaultBoardLayout() { return BoardLayout{}; }

void BuildGameScene(engine::Scene& scene, const SceneOptions& options) {
  const BoardLayout board = DefaultBoardLayout();
  // Creation steps run in this order once the build is wired: the tables before the level lookup.
  auto* config = scene.CreateObject("ConfigManager")->AddComponent<ConfigManager>();
  for (const char* name : {"Materials/Plane/Meadow", "Materials/Plane/Sand", "Materials/Plane/Sky"})
    if (auto material = engine::Resources::LoadMaterial(name)) config->m_planeMaterials.push_back(material);
  if (config->m_planeMaterials.empty()) config->m_planeMaterials.push_back(Solid("Materials/Plane/Fallback", {0.75f, 0.85f, 0.7f, 1}));
  scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
  scene.CreateObject("SkinManager")->AddComponent<SkinManager>();
  scene.CreateObject("CoinManager")->AddComponent<CoinManager>();
  BuildFacade(scene);

  auto* cameraObject = scene.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetFieldOfView(board.cameraFieldOfView);
  cameraObject->transform().SetPosition(board.cameraPosition);
  cameraObject->transform().SetRotation(engine::LookRotation(board.cameraLookAt - board.cameraPosition));

  const int boardLayer = engine::Layers::NameToLayer("Board");
  auto* boardObject = scene.CreateObject("Board");
  const float width = board.maxX - board.minX;
  const float depth = board.maxZ - board.minZ;
  const engine::Vec3 middle((board.minX + board.maxX) * 0.5f, 0.0f, (board.minZ + board.maxZ) * 0.5f);
  auto* plane = StaticBox(scene, "Plane", &boardObject->transform(), middle - engine::Vec3(0, 0.1f, 0),
                          {width, 0.2f, depth}, boardLayer, config->m_planeMaterials.front());
  // The floor goes on under the walls, so nothing pressed into a wall can drop through.
  StaticBox(scene, "Floor", &boardObject->transform(), middle - engine::Vec3(0, 0.1f, 0), {width + 6, 0.2f, depth + 6},
            boardLayer, nullptr);
  // Low rims to look at; the walls that keep the cubes on the board stand taller and unseen, so a cube
  // knocked hard cannot jump out.
  auto rim = Solid("Materials/Rim", {0.95f, 0.95f, 0.97f, 1});
  const float h = 0.3f, t = 0.2f, wall = 1.6f, thick = 0.3f;
  struct Side {
    const char* name;
    engine::Vec3 center;
    engine::Vec3 size;
  };
  const Side sides[] = {
      {"RimLeft", {board.minX - t / 2, 0, middle.z}, {t, 1, depth + 2 * t}},
      {"RimRight", {board.maxX + t / 2, 0, middle.z}, {t, 1, depth + 2 * t}},
      {"RimNear", {middle.x, 0, board.minZ - t / 2}, {width, 1, t}},
      {"RimFar", {middle.x, 0, board.maxZ + t / 2}, {width, 1, t}},
  };
  for (const Side& side : sides) {
    auto* seen = scene.CreateObject(side.name, &boardObject->transform());
    seen->transform().SetLocalPosition(side.center + engine::Vec3(0, h / 2, 0));
    seen->transform().SetLocalScale({side.size.x, h, side.size.z});
    seen->AddComponent<engine::MeshRenderer>(engine::Mesh::Cube, rim);
    const engine::Vec3 outward = glm::sign(side.center - middle) * engine::Vec3(side.size.x == t, 0, side.size.z == t);
    auto* solid = scene.CreateObject("Wall", &boardObject->transform());
    solid->SetLayer(boardLayer);
    solid->transform().SetLocalPosition(side.center + outward * (thick - t) * 0.5f + engine::Vec3(0, wall / 2, 0));
    solid->transform().SetLocalScale(engine::Vec3(side.size.x == t ? thick : side.size.x + 2 * thick, wall,
                                                  side.size.z == t ? thick : side.size.z));
    solid->AddComponent<engine::BoxCollider>();
  }
  // Finger rays land here: a wide invisible slab at the collector's height.
  StaticBox(scene, "InputPlane", nullptr, {0, board.planeHeight - 0.01f, middle.z}, {60.0f, 0.02f, 80.0f},
            engine::Layers::NameToLayer("InputPlane"), nullptr);

  auto* keeper = boardObject->AddComponent<BoardKeeper>();
  keeper->minX = board.minX;
  keeper->maxX = board.maxX;
  keeper->minZ = board.minZ;
  keeper->maxZ = board.maxZ;

  auto* grooves = scene.CreateObject("Grooves", &boardObject->transform());
  grooves->transform().SetLocalPosition(board.pictureOrigin);
  auto* cubes = scene.CreateObject("Cubes", &boardObject->transform());
  cubes->transform().SetLocalPosition(board.towerOrigin);

  auto* collector = scene.CreateObject("Player");
  collector->SetTag("Player");
  collector->SetLayer(engine::Layers::NameToLayer("Player"));
  collector->transform().SetPosition(board.collectorStart);
  auto* body = collector->AddComponent<engine::Rigidbody>();
  body->SetMass(4.0f);
  body->SetUseGravity(false);
  body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
  // A round puck: it turns at once to face where it goes, and a round body sweeps nothing when it turns.
  collector->AddComponent<engine::SphereCollider>(board.collectorRadius);
  auto* model = scene.CreateObject("Model", &collector->transform());
  model->transform().SetLocalScale({board.collectorRadius * 2, board.collectorHeight, board.collectorRadius * 2});
  auto* modelRenderer = model->AddComponent<engine::MeshRenderer>(
      engine::Mesh::Cylinder, Solid("Materials/Skin/Classic", {0.2f, 0.6f, 1.0f, 1}));
  auto* player = collector->AddComponent<PlayerController>();
  player->modelMeshRenderer = modelRenderer;
  collector->AddComponent<InputController>()->inputHitLayer = engine::Layers::GetMask("InputPlane");

  auto* game = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  game->cubeParent = cubes;
  game->groovesParent = grooves;
  game->player = player;
  game->planeMeshRenderer = plane->GetComponent<engine::MeshRenderer>();

  BuildHud(scene);
  ui::BuildDebug(scene, options.debug || ui::DebugOnBySettings());
}

}  // namespace mosaic
