/*
 * Owns the simulation behind a pointer and forwards steps and settings to it, while a global
 * records which world the physics components and queries use.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Scene.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {
namespace {
PhysicsWorld* g_current = nullptr;
}

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : m_impl(std::make_unique<PhysicsWorldImpl>(settings)) {
  // The newest world becomes the current one.
  g_current = this;
  // Colliders made before the world existed join it now.
  if (Scene::HasActive())
    for (Collider* collider : Scene::Active().FindObjectsOfType<Collider>())
      if (collider->isActiveAndEnabled()) m_impl->AddCollider(*collider);
}

PhysicsWorld::~PhysicsWorld() {
  // The check keeps an older world's end from clearing a newer one.
  if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

void PhysicsWorld::FixedStep(float fixedDeltaTime) { m_impl->Step(fixedDeltaTime); }

Vec3 PhysicsWorld::gravity() const { return m_impl->gravity(); }
void PhysicsWorld::SetGravity(const Vec3& gravity) { m_impl->SetGravity(gravity); }
int PhysicsWorld::bodyCount() const { return m_impl->bodyCount(); }
int PhysicsWorld::awakeBodyCount() const { return m_impl->awakeBodyCount(); }

}  // namespace engine
