#pragma once
// Scene content on the board: a loose cube knocked out over a rim (or off the board) is set back just inside
// it, so every level can still be finished.
#include "engine/core/Component.h"

class BoardKeeper : public engine::Component {
 public:
  // The inside of the rims, world units.
  float minX = -1.0f, maxX = 1.0f, minZ = -1.0f, maxZ = 1.0f;
  float inset = 0.15f;

  void FixedUpdate() override;
  int returnedCount() const { return m_returned; }

 private:
  int m_returned = 0;
};
