/*
 * Forwards ray casts and layer settings to the current physics world, looked up anew on each call,
 * and settles what happens when there is none.
 */
#include "engine/physics/Physics.h"

#include "engine/log/Log.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return std::nullopt;
  return world->impl().Raycast(ray, maxDistance, layerMask, hitTriggers);
}

// The setting lives in the world, so without one there is nowhere to keep it and the call is
// logged and dropped.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) {
    log::Error("physics: IgnoreLayerCollision({}, {}) without a physics world", a, b);
    return;
  }
  world->impl().IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world && !world->impl().LayersCollide(a, b);
}

}  // namespace engine
