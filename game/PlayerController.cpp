#include "game/PlayerController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "game/InputController.h"
#include "ui/SkinDataManager.h"

void PlayerController::Awake() {
  m_skinSubscription = GameEvents::SkinChanged.Subscribe([this](const std::string& name) { OnSkinChanged(name); });
}

void PlayerController::OnDestroy() { GameEvents::SkinChanged.Unsubscribe(m_skinSubscription); }

void PlayerController::Start() {
  rigidBody = gameObject().GetComponent<engine::Rigidbody>();
  m_initPosition = transform().position();
  m_initRatation = transform().rotation();
  UseSkin(SkinDataManager::UseSkinName());
  m_targetPosition = m_initPosition;
}

void PlayerController::Reset() {
  transform().SetPosition(m_initPosition);
  transform().SetRotation(m_initRatation);
  if (engine::Rigidbody* body = rigidBody.Get()) {
    body->MovePosition(m_initPosition);
    body->MoveRotation(m_initRatation);
    // Nothing steers the collector while idle, so a speed kept from the level before would carry it away
    // from its start pose.
    body->SetVelocity(engine::Vec3(0.0f));
  }
  m_targetPosition = m_initPosition;
  InputController::Instance()->Reset();
}

void PlayerController::SetStartPosition(const engine::Vec3& position) {
  m_initPosition = position;
  if (GameManager::Instance()->GetStatus() == GameStatus::Playing) return;
  transform().SetPosition(position);
  if (engine::Rigidbody* body = rigidBody.Get()) {
    body->MovePosition(position);
    body->SetVelocity(engine::Vec3(0.0f));
  }
  m_targetPosition = position;
}

void PlayerController::FixedUpdate() {
  if (GameManager::Instance()->GetStatus() != GameStatus::Playing) return;
  engine::Rigidbody* body = rigidBody.Get();
  if (!body) return;
  // Never past the board's outer edge: a knock from a cube that carried it out is undone at once.
  if (const engine::Vec3 at = body->position(); !m_moveBounds.Contains(at)) body->MovePosition(m_moveBounds.Clamp(at));
  const engine::Vec3 d = m_moveBounds.Clamp(m_targetPosition) - body->position();
  const float distanceSquared = glm::dot(d, d);
  if (distanceSquared < 1e-10f) {
    body->SetVelocity(engine::Vec3(0.0f));
    return;
  }
  const float distance = std::sqrt(distanceSquared);
  // The heading of d: its look rotation reduced to a turn about the vertical axis.
  engine::Quat look = engine::LookRotation(d);
  engine::Quat heading = glm::normalize(engine::Quat(look.w, 0.0f, look.y, 0.0f));
  const float cosHalf = std::min(1.0f, std::abs(glm::dot(body->rotation(), heading)));
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  if (angle > kTurnThresholdDegrees && distance > kTurnMinDistance) body->MoveRotation(heading);
  const float speed = std::clamp(distance / _maxSpeedAtDistance, 0.0f, 1.0f) * kFullSpeed;
  body->SetVelocity(d / distance * speed);
}

void PlayerController::UseSkin(const std::string& skinName) {
  engine::MeshRenderer* renderer = modelMeshRenderer.Get();
  if (!renderer) return;
  if (auto material = engine::Resources::LoadMaterial("Materials/Skin/" + skinName)) renderer->SetMaterial(material);
}

// Worn at once in every state: a skin bought mid-level is paid and stored, so the collector shows it.
void PlayerController::OnSkinChanged(const std::string& skinName) { UseSkin(skinName); }
