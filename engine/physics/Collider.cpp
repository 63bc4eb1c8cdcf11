/*
 * Passes a collider's changes on to its physics body. The fields hold the settings whether or not
 * there is a body, so setters also work while the collider is out of the world.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/internal/WorldImpl.h"

namespace engine {

Collider::~Collider() {
  // A disabled collider still has its parked body, which must not outlive it.
  if (m_parked) m_parked->world->DiscardParked(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
  if (m_isTrigger == isTrigger) return;
  m_isTrigger = isTrigger;
  if (m_body) m_body->world->RefreshTrigger(*m_body);
}

void Collider::SetFriction(float friction) {
  m_friction = friction;
  if (m_body) m_body->body->setFriction(friction);
}

void Collider::SetBounciness(float bounciness) {
  m_bounciness = bounciness;
  if (m_body) m_body->body->setRestitution(bounciness);
}

Rigidbody* Collider::attachedRigidbody() const { return m_body ? m_body->rigidbody : nullptr; }

void Collider::OnEnable() {
  // Without a world nothing happens here; the PhysicsWorld constructor picks up enabled colliders
  // later.
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (m_body) m_body->world->ParkCollider(*this);
}

void Collider::ShapeChanged() {
  if (m_body) m_body->world->RefreshShape(*m_body);
}

}  // namespace engine
