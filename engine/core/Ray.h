#pragma once
// A half-line in world space: what a camera casts through a screen point and what physics queries follow.
#include "engine/core/Math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // normalised
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
