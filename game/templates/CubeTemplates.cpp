#include "game/templates/CubeTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/Cube.h"
#include "game/CubeGroove.h"
#include "game/templates/FlashMarker.h"

namespace mosaic {
namespace {

std::shared_ptr<engine::Material> SharedMaterial(const char* path, engine::Color fallback, engine::Shading shading) {
  if (auto material = engine::Resources::FindMaterial(path)) return material;
  auto material = std::make_shared<engine::Material>();
  material->name = path;
  material->color = fallback;
  material->shading = shading;
  engine::Resources::RegisterMaterial(path, material);
  return material;
}

engine::GameObject* MakeFlash(engine::Scene& scene, engine::GameObject& root, float height) {
  auto* flash = scene.CreateObject("Flash", &root.transform());
  flash->transform().SetLocalPosition({0.0f, height, 0.0f});
  auto* marker = flash->AddComponent<FlashMarker>();
  marker->baseScale = engine::Vec3(0.45f);
  flash->AddComponent<engine::MeshRenderer>(
      engine::Mesh::Sphere, SharedMaterial("Materials/Flash", {1.0f, 0.93f, 0.3f, 1.0f}, engine::Shading::Unlit));
  flash->SetActive(false);
  return flash;
}

}  // namespace

void RegisterPhysicsLayers() {
  using engine::Layers;
  using engine::Physics;
  const int out = Layers::Register("OutGroove");
  const int in = Layers::Register("InGroove");
  const int groove = Layers::Register("Groove");
  const int player = Layers::Register("Player");
  const int input = Layers::Register("InputPlane");
  const int board = Layers::Register("Board");
  for (int layer = 0; layer < Layers::kCount; ++layer) {
    // The input plane only answers finger rays; claimed cubes are done with physics, but for one thing below.
    Physics::IgnoreLayerCollision(input, layer);
    Physics::IgnoreLayerCollision(in, layer);
  }
  // The collector glides over the picture: it neither rubs the board nor meets the groove triggers.
  Physics::IgnoreLayerCollision(player, board);
  Physics::IgnoreLayerCollision(player, groove);
  Physics::IgnoreLayerCollision(groove, board);
  Physics::IgnoreLayerCollision(groove, groove);
  Physics::IgnoreLayerCollision(out, out, false);
  // A filled cell is solid to loose cubes: they ride over the picture and rest on it instead of sinking
  // into it (two cubes in one place flicker).
  Physics::IgnoreLayerCollision(in, out, false);
}

void RegisterCubeTemplates() {
  engine::Resources::RegisterPrefab("Prefabs/Cube", [](engine::Scene& scene, engine::Transform* parent) {
    auto* root = scene.CreateObject("Cube", parent);
    root->SetTag("Cube");
    root->SetLayer(engine::Layers::NameToLayer("OutGroove"));
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(0.2f);
    body->SetDrag(1.2f);
    body->SetAngularDrag(0.6f);
    body->SetIsKinematic(true);
    auto* collider = root->AddComponent<engine::BoxCollider>();
    collider->SetFriction(0.5f);
    auto* model = scene.CreateObject("Model", &root->transform());
    model->AddComponent<engine::MeshRenderer>(engine::Mesh::Cube);
    auto* cube = root->AddComponent<Cube>();
    cube->modelObj = model;
    cube->flashObj = MakeFlash(scene, *root, 1.3f);
    return root;
  });

  engine::Resources::RegisterPrefab("Prefabs/Groove", [](engine::Scene& scene, engine::Transform* parent) {
    auto* root = scene.CreateObject("Groove", parent);
    root->SetLayer(engine::Layers::NameToLayer("Groove"));
    // Taller than the slot so a cube resting on the board also reaches the groove stacked above it.
    auto* trigger = root->AddComponent<engine::BoxCollider>(engine::Vec3(0.8f, 1.6f, 0.8f), engine::Vec3(0.0f, 0.5f, 0.0f));
    trigger->SetIsTrigger(true);
    // A filled cube sits sunk in its groove, its top a twentieth of a cube above the board: the picture reads
    // as tiles set in the board, and a loose cube pushed across rides over it instead of stopping at a step.
    auto* center = scene.CreateObject("Center", &root->transform());
    center->transform().SetLocalPosition({0.0f, -0.45f, 0.0f});
    // The slot is a flat tile on the board: a top face is all the camera sees of it, and two triangles
    // instead of a box's twelve matter when a software rasteriser draws 600 of them.
    auto* slot = scene.CreateObject("Slot", &root->transform());
    slot->transform().SetLocalPosition({0.0f, 0.04f, 0.0f});
    slot->transform().SetLocalScale({0.9f, 1.0f, 0.9f});
    slot->AddComponent<engine::MeshRenderer>(
        engine::Mesh::Plane, SharedMaterial("Materials/Groove", {1.0f, 1.0f, 1.0f, 0.55f}, engine::Shading::Lit));
    auto* groove = root->AddComponent<CubeGroove>();
    groove->centerTransform = center;
    groove->flashObj = MakeFlash(scene, *root, 1.0f);
    return root;
  });
}

}  // namespace mosaic
