/*
 * Checks the geometry of the built-in meshes without a window or GL. The parameterised tests run
 * over every listed mesh and look at its bounds, its normals and the winding of its triangles; a
 * separate test covers the corner cube, whose faces share vertices. Winding is judged by the sign
 * of a cross product against an outward direction.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/render/internal/MeshData.h"

namespace {

using engine::Mesh;
using engine::Vec3;
using engine::render::MeshData;

struct MeshCase {
  std::string name;
  // A function rather than finished data, so that the mesh is built inside the running test and
  // not while the tests are being registered.
  std::function<MeshData()> build;
  Vec3 min;
  Vec3 max;
  std::optional<Vec3> flatFacing;  // the one way a flat mesh faces; closed meshes face away from the centre
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

// The first argument after the mesh is the position of a triangle's first index, a multiple of 3.
// Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last two flips the sign.
Vec3 Cross(const MeshData& data, size_t first) {
  const Vec3& a = data.vertices[data.indices[first]].position;
  const Vec3& b = data.vertices[data.indices[first + 1]].position;
  const Vec3& c = data.vertices[data.indices[first + 2]].position;
  return glm::cross(b - a, c - a);
}

class MeshDataTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshDataTest, FillsItsUnitBoxWithUnitNormals) {
  const MeshData data = GetParam().build();
  ASSERT_FALSE(data.indices.empty());
  ASSERT_EQ(data.indices.size() % 3, 0u);
  // The limits start crossed, so the first vertex replaces both.
  Vec3 low(1e9f), high(-1e9f);
  for (const auto& v : data.vertices) {
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(low[axis], GetParam().min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(high[axis], GetParam().max[axis], 1e-4f) << "axis " << axis;
  }
}

// Back faces are culled, so every triangle must be counter-clockwise seen from outside: in this
// left-handed space its cross product then points inward.
TEST_P(MeshDataTest, EveryTriangleIsCounterClockwiseSeenFromOutside) {
  const MeshData data = GetParam().build();
  for (size_t i = 0; i < data.indices.size(); i += 3) {
    Vec3 centroid(0.0f);
    for (size_t k = 0; k < 3; ++k) centroid += data.vertices[data.indices[i + k]].position / 3.0f;
    // The closed meshes are convex and centred on the origin, so a triangle's centroid itself
    // points outward. In a flat mesh the centroid lies in the plane and the dot product would be
    // 0, hence the given direction.
    const Vec3 outward = GetParam().flatFacing.value_or(centroid);
    // Strictly below zero, so a triangle with no area, whose cross product is zero, fails as well.
    ASSERT_LT(glm::dot(Cross(data, i), outward), 0.0f) << "triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshDataTest,
    ::testing::Values(
        MeshCase{"Cube", [] { return engine::render::BuildMesh(Mesh::Cube); }, Vec3(-0.5f), Vec3(0.5f), {}},
        MeshCase{"CornerCube", [] { return engine::render::BuildCornerCube(); }, Vec3(-0.5f), Vec3(0.5f), {}},
        MeshCase{"Plane", [] { return engine::render::BuildMesh(Mesh::Plane); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f},
                 Vec3(0, 1, 0)},
        MeshCase{"Quad", [] { return engine::render::BuildMesh(Mesh::Quad); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0},
                 Vec3(0, 0, -1)},
        MeshCase{"Sphere", [] { return engine::render::BuildMesh(Mesh::Sphere); }, Vec3(-0.5f), Vec3(0.5f), {}},
        MeshCase{"Cylinder", [] { return engine::render::BuildMesh(Mesh::Cylinder); }, Vec3(-0.5f), Vec3(0.5f), {}}),
    [](const auto& test) { return test.param.name; });

// Flat colours come from the last corner of each triangle, so that corner must carry the face's normal.
TEST(CornerCubeTest, LastCornerOfEveryTriangleCarriesItsFaceNormal) {
  const MeshData data = engine::render::BuildCornerCube();
  EXPECT_EQ(data.vertices.size(), 8u);
  ASSERT_EQ(data.indices.size(), 36u);
  // Indexed by axis and then by sign, 0 for negative and 1 for positive: a face pointing to
  // (0,-1,0) counts in facesSeen[1][0].
  int facesSeen[3][2] = {};
  for (size_t i = 0; i < data.indices.size(); i += 3) {
    // Negated because the cross product of a rightly wound triangle points inward.
    const Vec3 face = -glm::normalize(Cross(data, i));
    const Vec3 carried = data.vertices[data.indices[i + 2]].normal;
    EXPECT_NEAR(glm::dot(face, carried), 1.0f, 1e-5f) << "triangle " << i / 3;
    for (int axis = 0; axis < 3; ++axis)
      if (std::abs(face[axis]) > 0.5f) ++facesSeen[axis][face[axis] > 0];
  }
  for (auto& axis : facesSeen)
    for (int count : axis) EXPECT_EQ(count, 2) << "each face is two triangles";
}

}  // namespace
