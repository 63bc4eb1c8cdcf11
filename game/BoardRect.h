#pragma once
// An axis-aligned rectangle of the board, in world units on the ground plane (x across, z away from the
// player).
#include <algorithm>

#include "engine/core/Math.h"

struct BoardRect {
  float minX = -1.0f, maxX = 1.0f;
  float minZ = -1.0f, maxZ = 1.0f;

  float width() const { return maxX - minX; }
  float depth() const { return maxZ - minZ; }
  bool Contains(const engine::Vec3& p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
  // The point moved into the rectangle across the ground; its height is kept.
  engine::Vec3 Clamp(engine::Vec3 p) const {
    p.x = std::clamp(p.x, minX, maxX);
    p.z = std::clamp(p.z, minZ, maxZ);
    return p;
  }
  BoardRect Grown(float by) const { return {minX - by, maxX + by, minZ - by, maxZ + by}; }
};
