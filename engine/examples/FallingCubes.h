#pragma once
// The scene both examples show: a camera looking down at a board, and a few cubes dropped onto it from
// different heights, turned a little so that they tumble. Sizes are in world units (metres).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace examples {

// Builds the scene into `scene` and returns the cubes, in the order they were dropped.
std::vector<engine::GameObject*> BuildFallingCubes(engine::Scene& scene, int cubeCount = 6);

}  // namespace examples
