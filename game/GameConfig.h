#pragma once

class GameConfig {
 public:
  // Edge of one cube and one groove in world units, and the grid-to-world factor of a level.
  static constexpr float CUBE_SCALE = 0.18f;
};
