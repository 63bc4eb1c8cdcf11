#include <gtest/gtest.h>

#include <string>

#include "engine/render/internal/MeshData.h"

namespace {

using engine::Mesh;
using engine::Vec3;

struct MeshCase {
  std::string name;
  Mesh mesh;
  Vec3 min;
  Vec3 max;
};

class MeshDataTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshDataTest, FillsItsUnitBoxWithOutwardFacingTriangles) {
  const MeshCase& c = GetParam();
  engine::render::MeshData data = engine::render::BuildMesh(c.mesh);
  ASSERT_FALSE(data.indices.empty());
  ASSERT_EQ(data.indices.size() % 3, 0u);

  Vec3 low(1e9f), high(-1e9f);
  for (const auto& v : data.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(low[axis], c.min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(high[axis], c.max[axis], 1e-4f) << "axis " << axis;
  }

  // Back faces are culled, so every triangle must be counter-clockwise seen from where its normals point:
  // in a left-handed space its cross product then points against them.
  for (size_t i = 0; i < data.indices.size(); i += 3) {
    const auto& a = data.vertices[data.indices[i]];
    const auto& b = data.vertices[data.indices[i + 1]];
    const auto& d = data.vertices[data.indices[i + 2]];
    Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
    ASSERT_LT(glm::dot(cross, a.normal + b.normal + d.normal), 0.0f) << "triangle " << i / 3;
  }
}

TEST_P(MeshDataTest, NormalsPointAwayFromTheCentre) {
  const MeshCase& c = GetParam();
  engine::render::MeshData data = engine::render::BuildMesh(c.mesh);
  for (const auto& v : data.vertices) {
    // Flat meshes lie through the centre: their one face points the documented way.
    if (c.mesh == Mesh::Plane) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    else if (c.mesh == Mesh::Quad) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
    else EXPECT_GE(glm::dot(v.normal, v.position), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Meshes, MeshDataTest,
                         ::testing::Values(MeshCase{"Cube", Mesh::Cube, Vec3(-0.5f), Vec3(0.5f)},
                                           MeshCase{"Plane", Mesh::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                                           MeshCase{"Quad", Mesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                                           MeshCase{"Sphere", Mesh::Sphere, Vec3(-0.5f), Vec3(0.5f)},
                                           MeshCase{"Cylinder", Mesh::Cylinder, Vec3(-0.5f), Vec3(0.5f)}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
