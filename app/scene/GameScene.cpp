/*
 * Assembles the playable scene in code: managers first, then camera, board, collector, game
 * manager and canvases. RegisterTemplates goes first, because it registers the physics layers that
 * BuildGameScene looks up by name. BuildGameScene then creates each object and wires it by plain
 * pointers, with BoardFitter as the hub that receives the board's pieces, the camera, the
 * collector's parts and the screen area. Later steps rely on earlier ones: the plane needs the
 * material list, the HUD needs the collector, and the fitter's screen area needs the HUD.
 */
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
#include "game/BoardFitter.h"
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
#include "rewardsdk/services/DUZUR.h"
#include "rewardsdk/ui/templates/ZTTemplates.h"
#include "ui/SkinManager.h"
#include "ui/templates/DebugTemplates.h"

namespace mosaic {
namespace {

// Materials are shared by name. The first call for a name creates and registers the material; a
// later call returns that same object and ignores its colour argument, so two looks need two
// names.
std::shared_ptr<engine::Material> Solid(const char* name, engine::Color color) {
  if (auto material = engine::Resources::FindMaterial(name)) return material;
  auto material = std::make_shared<engine::Material>();
  material->name = name;
  material->color = color;
  engine::Resources::RegisterMaterial(name, material);
  return material;
}

// Adds a collider but no rigidbody, so physics never moves the box; it stays where its transform
// is put. A null look leaves out the renderer, giving an invisible box that still collides. Size
// and position are left to the caller.
engine::GameObject* StaticBox(engine::Scene& scene, const char* name, engine::Transform* parent, int layer,
                              std::shared_ptr<engine::Material> look) {
  auto* box = scene.CreateObject(name, parent);
  box->SetLayer(layer);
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
  // The platform keys are registered ahead of the component's creation below. Linux is given the
  // Android pair, so a change to the Android settings reaches the desktop as well.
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

// Layers come first among the registrations. Run this before BuildGameScene, which turns names
// such as "Board" and "InputPlane" into layer numbers while it builds.
void RegisterTemplates() {
  RegisterPhysicsLayers();
  RegisterCubeTemplates();
  engine::ProductAnalytics::RegisterTemplate();
  rewardsdk::RegisterZTTemplates();
}

BoardLayout DefaultBoardLayout() { return BoardLayout{}; }

void BuildGameScene(engine::Scene& scene, const SceneOptions& options) {
  const BoardLayout board = DefaultBoardLayout();
  // Creation steps run in this order once the build is wired: the tables before the level lookup.
  auto* config = scene.CreateObject("ConfigManager")->AddComponent<ConfigManager>();
  // Only materials that load are added, so an entry's index can shift: if Meadow fails to load,
  // Sand becomes the first.
  for (const char* name : {"Materials/Plane/Meadow", "Materials/Plane/Sand", "Materials/Plane/Sky"})
    if (auto material = engine::Resources::LoadMaterial(name)) config->m_planeMaterials.push_back(material);
  // Keeps the list from being empty, which the front() call for the plane below depends on;
  // front() on an empty vector is undefined behaviour.
  if (config->m_planeMaterials.empty()) config->m_planeMaterials.push_back(Solid("Materials/Plane/Fallback", {0.75f, 0.85f, 0.7f, 1}));
  scene.CreateObject("LevelManager")->AddComponent<LevelManager>();
  scene.CreateObject("SkinManager")->AddComponent<SkinManager>();
  scene.CreateObject("CoinManager")->AddComponent<CoinManager>();
  BuildFacade(scene);
  // The reward SDK's root hears the login, which GameManager starts.
  scene.CreateObject("DUZUR")->AddComponent<DUZUR>();

  auto* cameraObject = scene.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetFieldOfView(board.cameraFieldOfView);
  // Stepping back from the picture origin by the whole direction vector puts the camera at (0,
  // 9.4, -6.9), and looking along the same vector centres the view on that origin. The vector's
  // length therefore sets the starting distance, about 11.7 units; normalising it would bring the
  // camera much closer.
  cameraObject->transform().SetPosition(board.pictureOrigin - board.cameraDirection);
  cameraObject->transform().SetRotation(engine::LookRotation(board.cameraDirection));

  // The board's pieces are sized to each level by its BoardFitter.
  const int boardLayer = engine::Layers::NameToLayer("Board");
  auto* boardObject = scene.CreateObject("Board");
  auto* fitter = boardObject->AddComponent<BoardFitter>();
  fitter->viewDirection = board.cameraDirection;
  fitter->planeHeight = board.planeHeight;
  fitter->collectorHeight = board.collectorHeight;
  fitter->camera = camera;
  // The list holds no null material, so the plane surely gets a MeshRenderer, which GameManager is
  // handed further down. The floor passes nullptr and is a collider only.
  auto* plane = StaticBox(scene, "Plane", &boardObject->transform(), boardLayer, config->m_planeMaterials.front());
  fitter->plane = plane;
  fitter->floor = StaticBox(scene, "Floor", &boardObject->transform(), boardLayer, nullptr);
  // Low rims to look at; the walls that keep the cubes on the board stand taller and unseen, so a cube
  // knocked hard cannot jump out.
  auto rim = Solid("Materials/Rim", {0.95f, 0.95f, 0.97f, 1});
  const char* rimNames[] = {"RimLeft", "RimRight", "RimNear", "RimFar"};
  // One index ties a name, its rim and its wall together: 0 left, 1 right, 2 near, 3 far. Rims
  // have a renderer and no collider, walls a collider and no renderer. Reordering the names would
  // change which side each slot stands for.
  for (int side = 0; side < 4; ++side) {
    auto* seen = scene.CreateObject(rimNames[side], &boardObject->transform());
    seen->AddComponent<engine::MeshRenderer>(engine::Mesh::Cube, rim);
    fitter->rims[static_cast<size_t>(side)] = seen;
    fitter->walls[static_cast<size_t>(side)] = StaticBox(scene, "Wall", &boardObject->transform(), boardLayer, nullptr);
  }
  // Finger rays land here: a wide invisible slab at the collector's height.
  auto* input = StaticBox(scene, "InputPlane", nullptr, engine::Layers::NameToLayer("InputPlane"), nullptr);
  // The centre sits half the slab's thickness below the plane height: 0.2 - 0.01 = 0.19, and with
  // a thickness of 0.02 the top face lies at exactly 0.2. Change the offset and the Y scale
  // together, or finger hits land off the collector's height.
  input->transform().SetPosition({0, board.planeHeight - 0.01f, 1.0f});
  input->transform().SetLocalScale({60.0f, 0.02f, 80.0f});

  fitter->keeper = boardObject->AddComponent<BoardKeeper>();

  auto* grooves = scene.CreateObject("Grooves", &boardObject->transform());
  grooves->transform().SetLocalPosition(board.pictureOrigin);
  auto* cubes = scene.CreateObject("Cubes", &boardObject->transform());
  // The tower origin's height, 0.09, is half a cube's 0.18 edge, so a cube centred there has its
  // underside at height 0.
  cubes->transform().SetLocalPosition(board.towerOrigin);

  auto* collector = scene.CreateObject("Player");
  collector->SetTag("Player");
  collector->SetLayer(engine::Layers::NameToLayer("Player"));
  collector->transform().SetPosition(board.collectorStart);
  auto* body = collector->AddComponent<engine::Rigidbody>();
  body->SetMass(4.0f);
  body->SetUseGravity(false);
  // The collector slides only in the horizontal plane: contacts can neither lift nor tip it, and
  // with gravity off nothing pulls against the frozen height.
  body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation);
  // Sweeps the body along its path between physics steps, so a fast drag does not carry it through
  // small cubes without a contact.
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
  // A round puck: it turns at once to face where it goes, and a round body sweeps nothing when it turns.
  fitter->collectorCollider = collector->AddComponent<engine::SphereCollider>(board.collectorRadius);
  auto* model = scene.CreateObject("Model", &collector->transform());
  fitter->collectorModel = model;
  // The scale goes on the child, so the sphere collider on the parent keeps its own radius. The
  // width is twice 0.38, or 0.76, matching the collider's diameter.
  model->transform().SetLocalScale({board.collectorRadius * 2, board.collectorHeight, board.collectorRadius * 2});
  auto* modelRenderer = model->AddComponent<engine::MeshRenderer>(
      engine::Mesh::Cylinder, Solid("Materials/Skin/Classic", {0.2f, 0.6f, 1.0f, 1}));
  auto* player = collector->AddComponent<PlayerController>();
  player->modelMeshRenderer = modelRenderer;
  fitter->player = player;
  // A ray filter takes a bit mask, while SetLayer takes a layer number; the two are not
  // interchangeable.
  collector->AddComponent<InputController>()->inputHitLayer = engine::Layers::GetMask("InputPlane");

  auto* game = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  game->cubeParent = cubes;
  game->groovesParent = grooves;
  game->player = player;
  game->planeMeshRenderer = plane->GetComponent<engine::MeshRenderer>();
  game->boardFitter = fitter;

  // Must come after the collector, since the HUD's drag hint looks up "Player" by name as it is
  // built.
  BuildHud(scene);
  ui::BuildDebug(scene, options.debug || ui::DebugOnBySettings());
  // The area exists only once BuildHud has run, so this last piece of the fitter's wiring has to
  // wait until here.
  fitter->screenArea = FindBoardArea(scene);
  rewardsdk::BuildZTCanvas(scene);
}

}  // namespace mosaic
