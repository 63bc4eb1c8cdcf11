/*
 * Passes a component's settings, motion and pose requests on to the Bullet body behind m_body,
 * which may be null. Setters store a setting first and then have the world apply it, so one made
 * without a body is kept. Velocity and sleep are held in members only while there is no body;
 * afterwards they are read from and written to the body itself. Linear quantities are multiplied
 * by kScale on the way in and divided on the way out.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

void Rigidbody::SetMass(float mass) {
  m_mass = mass;
  if (m_body) m_body->world->ApplyRigidbodySettings(*m_body);
}

void Rigidbody::SetDrag(float drag) {
  m_drag = drag;
  if (m_body) m_body->world->ApplyRigidbodySettings(*m_body);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  m_angularDrag = angularDrag;
  if (m_body) m_body->world->ApplyRigidbodySettings(*m_body);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  m_useGravity = useGravity;
  if (m_body) m_body->world->ApplyRigidbodySettings(*m_body);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  // An unchanged value must not reach the world, because a switch restarts the velocities from
  // zero.
  if (m_isKinematic == isKinematic) return;
  m_isKinematic = isKinematic;
  if (m_body) m_body->world->SetKinematic(*m_body, isKinematic);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  m_constraints = constraints;
  if (m_body) m_body->world->ApplyRigidbodySettings(*m_body);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  m_collisionDetectionMode = mode;
  if (m_body) m_body->world->ApplyRigidbodySettings(*m_body);
}

Vec3 Rigidbody::velocity() const {
  return m_body ? FromBullet(m_body->body->getLinearVelocity()) / kScale : m_velocity;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  if (!m_body) {
    m_velocity = velocity;
    // A non-zero velocity cancels an earlier Sleep() request, just as it would wake an existing
    // body.
    if (velocity != Vec3(0.0f)) m_sleepRequested = false;
    return;
  }
  // On a body that is not dynamic the call is dropped, and m_velocity is not updated either.
  if (m_body->kind != BodyKind::Dynamic) return;
  if (velocity != Vec3(0.0f)) m_body->world->Wake(*m_body);
  m_body->body->setLinearVelocity(ToBullet(velocity * kScale));
}

Vec3 Rigidbody::angularVelocity() const {
  // Radians do not depend on the length unit, so kScale plays no part here.
  return m_body ? FromBullet(m_body->body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
  if (!m_body) {
    m_angularVelocity = angularVelocity;
    if (angularVelocity != Vec3(0.0f)) m_sleepRequested = false;
    return;
  }
  if (m_body->kind != BodyKind::Dynamic) return;
  if (angularVelocity != Vec3(0.0f)) m_body->world->Wake(*m_body);
  m_body->body->setAngularVelocity(ToBullet(angularVelocity));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  // Unlike a velocity, a force given without a body is lost, not held for later.
  if (!m_body || m_body->kind != BodyKind::Dynamic) return;
  m_body->world->Wake(*m_body);
  btRigidBody& body = *m_body->body;
  const btVector3 scaled = ToBullet(force * kScale);
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(scaled); break;
    // Cancels Bullet's division by mass: 3 at mass 2 is applied as 6 and accelerates by 3, before
    // kScale.
    case ForceMode::Acceleration: body.applyCentralForce(scaled * m_mass); break;
    case ForceMode::Impulse: body.applyCentralImpulse(scaled); break;
    // setLinearVelocity does not apply the linear factor, so the added part is multiplied here; an
    // axis with factor 0 gains nothing.
    case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + scaled * body.getLinearFactor()); break;
  }
}

void Rigidbody::Sleep() {
  if (!m_body) {
    m_sleepRequested = true;
    return;
  }
  btRigidBody& body = *m_body->body;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  // The forced call sets the state even on a body whose deactivation is disabled, where
  // setActivationState would be ignored.
  body.forceActivationState(ISLAND_SLEEPING);
  m_body->moved = false;
}

void Rigidbody::WakeUp() {
  m_sleepRequested = false;
  if (m_body) m_body->world->Wake(*m_body);
}

bool Rigidbody::IsSleeping() const {
  return m_body ? m_body->body->getActivationState() == ISLAND_SLEEPING : m_sleepRequested;
}

Vec3 Rigidbody::position() const { return m_body ? m_body->world->ObjectPosition(*m_body) : transform().position(); }

Quat Rigidbody::rotation() const { return m_body ? m_body->world->ObjectRotation(*m_body) : transform().rotation(); }

void Rigidbody::MovePosition(const Vec3& position) {
  if (!m_body) {
    transform().SetPosition(position);
    return;
  }
  m_body->world->MoveBody(*m_body, position, rotation(), m_body->kind == BodyKind::Kinematic);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!m_body) {
    transform().SetRotation(rotation);
    return;
  }
  m_body->world->MoveBody(*m_body, position(), rotation, m_body->kind == BodyKind::Kinematic);
}

void Rigidbody::OnEnable() {
  m_leaving = false;
  if (m_body) return;
  Collider* collider = gameObject().GetComponent<Collider>();
  // Rebuilds only a collider whose body has no Rigidbody yet; without a body there is nothing to
  // convert.
  if (collider && collider->m_body && !collider->m_body->rigidbody) collider->m_body->world->RebuildCollider(*collider);
}

void Rigidbody::OnDisable() {
  // Only a Rigidbody leaving an active object turns its collider static; a deactivated object takes both out.
  if (!gameObject().activeInHierarchy()) return;
  // Must be set before the rebuild, or the collider could take this Rigidbody up again.
  m_leaving = true;
  if (m_body && m_body->collider) m_body->world->RebuildCollider(*m_body->collider);
}

}  // namespace engine
