#pragma once
// Queries and settings of the running physics world (PhysicsWorld::Current()); without one they find nothing.
#include <limits>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

class Collider;

inline constexpr int kAllLayers = ~0;

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // surface normal at the point, facing the ray's origin
  float distance = 0.0f;
  Collider* collider = nullptr;
};

class Physics {
 public:
  // Nearest collider on a layer of `layerMask` along the ray within `maxDistance`; triggers only if asked.
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                           int layerMask = kAllLayers, bool hitTriggers = false);
  // Objects on layers a and b stop (or start again) colliding and triggering each other from the next step.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace engine
