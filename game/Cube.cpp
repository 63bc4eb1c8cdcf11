/*
 * Takes a cube from loose body to counted part of the picture. Init and Reset leave it Normal;
 * BeFill, called by the claiming groove, makes it Filling and starts a short glide, whose
 * completion calls FinishFill to make it Filled and report it. Reset undoes all this so that a
 * pooled cube can be used again.
 */
#include "game/Cube.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/CubeGroove.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "ui/AudioManager.h"

void Cube::Awake() { FindParts(); }

void Cube::FindParts() {
  if (engine::GameObject* model = modelObj.Get()) m_meshRenderer = model->GetComponent<engine::MeshRenderer>();
  m_rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  m_collider = gameObject().GetComponent<engine::BoxCollider>();
}

void Cube::Init(std::shared_ptr<engine::Material> material) {
  // Covers an Init that comes before Awake has found the parts; without the renderer the material
  // would be dropped.
  if (!m_meshRenderer) FindParts();
  if (engine::MeshRenderer* renderer = m_meshRenderer.Get()) renderer->SetMaterial(std::move(material));
  Reset();
}

void Cube::Reset() {
  // A glide still running from the level before must not move this cube once it is reused.
  engine::Tweens::KillTweensOf(&gameObject());
  m_locationGroove = nullptr;
  m_currentStatus = CubeStatue::Normal;
  if (engine::GameObject* flash = flashObj.Get()) flash->SetActive(false);
  if (engine::BoxCollider* collider = m_collider.Get()) collider->SetEnabled(true);
  if (engine::MeshRenderer* renderer = m_meshRenderer.Get()) renderer->SetEnabled(true);
  if (engine::Rigidbody* body = m_rigidbody.Get()) {
    body->Sleep();
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
    body->SetIsKinematic(true);
  }
  gameObject().SetLayer(engine::Layers::NameToLayer("OutGroove"));
}

// Writes into the material itself, so everything sharing it changes too. CubePool gives each new
// cube its own copy, which keeps the colour to one cube.
void Cube::SetColor(const engine::Color& color) {
  if (engine::MeshRenderer* renderer = m_meshRenderer.Get())
    if (renderer->material()) renderer->material()->color = color;
}

void Cube::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("Player"))
    if (engine::Rigidbody* body = m_rigidbody.Get()) body->WakeUp();
}

void Cube::BeFill(CubeGroove* groove) {
  // A cube touching two grooves goes to the first; a later claim finds it Filling and changes
  // nothing.
  if (m_currentStatus != CubeStatue::Normal) return;
  m_currentStatus = CubeStatue::Filling;
  m_locationGroove = groove;
  gameObject().SetLayer(engine::Layers::NameToLayer("InGroove"));
  SetColor(groove->GetPixelColor());
  if (engine::Rigidbody* body = m_rigidbody.Get()) {
    body->SetVelocity(engine::Vec3(0.0f));
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
    // Kinematic during the glide, so forces and collisions do not fight the tween.
    body->SetIsKinematic(true);
  }
  if (engine::GameObject* flash = flashObj.Get()) flash->SetActive(false);
  engine::Tweens::Move(transform(), groove->GetCenterPosition(), m_fillDuration)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([this] { FinishFill(); });
}

void Cube::FinishFill() {
  CubeGroove* groove = m_locationGroove.Get();
  // Without a groove there is no place to settle, so the cube is neither moved nor counted.
  if (!groove) return;
  m_currentStatus = CubeStatue::Filled;
  // The tween moved only the position, so any tilt from tumbling is removed here.
  transform().SetRotation(engine::kIdentityRotation);
  transform().SetPosition(groove->GetCenterPosition());
  // Comes before CollectCube, which may end the level or flash the unfilled cubes, so LevelManager
  // already knows of this one.
  LevelManager::Instance()->FillCube(this);
  GameManager::Instance()->CollectCube();
  if (engine::GameObject* flash = flashObj.Get()) flash->SetActive(false);
  if (AudioManager::Instance()->IsTaptic()) engine::Haptics::Impact(engine::HapticStrength::Light);
}

void Cube::Flash() {
  if (engine::GameObject* flash = flashObj.Get()) flash->SetActive(true);
}
