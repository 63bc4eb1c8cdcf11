#include "engine/examples/FallingCubes.h"

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Material.h"

namespace examples {
namespace {

std::shared_ptr<engine::Material> Coloured(const engine::Color& color) {
  auto material = std::make_shared<engine::Material>();
  material->color = color;
  return material;
}

}  // namespace

std::vector<engine::GameObject*> BuildFallingCubes(engine::Scene& scene, int cubeCount) {
  // The renderer draws through the camera tagged "MainCamera".
  engine::GameObject* eye = scene.CreateObject("Main Camera");
  eye->SetTag("MainCamera");
  const engine::Vec3 position(0.0f, 3.0f, -4.0f);
  eye->transform().SetPosition(position);
  eye->transform().SetRotation(engine::LookRotation(engine::Vec3(0.0f, 0.5f, 0.0f) - position));
  eye->AddComponent<engine::Camera>();

  // A static collider: a box collider without a rigidbody. Its top face is at y = 0.
  engine::GameObject* board = scene.CreateObject("Board");
  board->transform().SetPosition({0.0f, -0.1f, 0.0f});
  board->transform().SetLocalScale({4.0f, 0.2f, 4.0f});
  board->AddComponent<engine::BoxCollider>();
  board->AddComponent<engine::MeshRenderer>(engine::Mesh::Cube, Coloured({0.55f, 0.75f, 0.5f, 1.0f}));

  // Dynamic bodies: a box collider (the unit box, scaled with the object) and a rigidbody.
  const engine::Color colours[] = {{0.9f, 0.2f, 0.2f, 1.0f}, {0.95f, 0.75f, 0.2f, 1.0f}, {0.3f, 0.45f, 0.95f, 1.0f}};
  std::vector<engine::GameObject*> cubes;
  for (int i = 0; i < cubeCount; ++i) {
    engine::GameObject* cube = scene.CreateObject("Cube " + std::to_string(i + 1));
    cube->transform().SetPosition({-0.5f + 0.2f * i, 0.6f + 0.45f * i, 0.15f * (i % 3) - 0.15f});
    cube->transform().SetRotation(engine::Euler({15.0f * i, 30.0f * i, 10.0f}));
    cube->transform().SetLocalScale(engine::Vec3(0.3f));
    cube->AddComponent<engine::BoxCollider>();
    cube->AddComponent<engine::Rigidbody>()->SetMass(0.5f);
    cube->AddComponent<engine::MeshRenderer>(engine::Mesh::Cube, Coloured(colours[i % 3]));
    cubes.push_back(cube);
  }
  return cubes;
}

}  // namespace examples
