#pragma once
// Vertex and index data of the built-in meshes (shapes in MeshRenderer.h). Face coordinates run (0, 0)
// at the bottom left to (1, 1) at the top right of each face seen from outside. Triangles are counter-clockwise as seen from outside, which in this left-handed space means
// cross(b - a, c - a) points inward.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

struct MeshVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
};

MeshData BuildMesh(Mesh mesh);

// The cube from its 8 corners, for untextured cubes: a third of the vertices to transform. It has no
// face coordinates; instead the last corner of every triangle carries that face's normal, so colours
// worked out per vertex and passed on unblended ("flat") give each face its own light.
MeshData BuildCornerCube();

}  // namespace engine::render
