/*
 * Builds the vertex and index lists of the built-in shapes, each centred on the origin and one
 * unit across. Every shape function fills its own Builder: vertices go in first, the indices they
 * return are joined into triangles, and Take moves the result out. Corners may be named in either
 * order, because the Builder settles the winding from the vertex normals or from a direction
 * passed in.
 */
#include "engine/render/internal/MeshData.h"

#include <glm/gtc/constants.hpp>

namespace engine::render {
namespace {

class Builder {
 public:
  // Indices are 16 bits wide, so they would wrap past 65536 vertices; the sphere, the largest mesh
  // here, has 17 * 25 = 425.
  std::uint16_t Vertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
    m_data.vertices.push_back({position, normal, uv});
    return static_cast<std::uint16_t>(m_data.vertices.size() - 1);
  }
  // Orders the corners so the triangle faces the way its vertex normals point; slivers are dropped.
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const auto& v = m_data.vertices;
    TriangleFacing(a, b, c, v[a].normal + v[b].normal + v[c].normal);
  }
  // The same towards `outward`; the last corner stays last.
  void TriangleFacing(std::uint16_t a, std::uint16_t b, std::uint16_t c, const Vec3& outward) {
    const auto& v = m_data.vertices;
    Vec3 cross = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // The squared cross product is four times the squared area, so this drops corners that
    // coincide or lie on one line and have no facing.
    if (glm::dot(cross, cross) < 1e-12f) return;
    // A cross product pointing outward is the wrong winding here, and swapping two corners
    // reverses it. Corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0), so for an upward face the first
    // two trade places.
    if (glm::dot(cross, outward) > 0.0f) std::swap(a, b);
    m_data.indices.insert(m_data.indices.end(), {a, b, c});
  }
  // A flat rectangle seen from outside with `right` and `up` as its screen axes.
  void Face(const Vec3& centre, const Vec3& normal, const Vec3& right, const Vec3& up) {
    std::uint16_t bl = Vertex(centre - right - up, normal, {0, 0});
    std::uint16_t br = Vertex(centre + right - up, normal, {1, 0});
    std::uint16_t tr = Vertex(centre + right + up, normal, {1, 1});
    std::uint16_t tl = Vertex(centre - right + up, normal, {0, 1});
    Triangle(bl, br, tr);
    Triangle(bl, tr, tl);
  }
  MeshData Take() { return std::move(m_data); }

 private:
  MeshData m_data;
};

MeshData Cube() {
  Builder b;
  const Vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  b.Face(y, {0, 1, 0}, x, z);
  b.Face(-y, {0, -1, 0}, x, -z);
  b.Face(-z, {0, 0, -1}, x, y);
  b.Face(z, {0, 0, 1}, -x, y);
  b.Face(x, {1, 0, 0}, z, y);
  b.Face(-x, {-1, 0, 0}, -z, y);
  return b.Take();
}

MeshData Plane() {
  Builder b;
  b.Face({0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
  return b.Take();
}

MeshData Quad() {
  Builder b;
  b.Face({0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
  return b.Take();
}

MeshData Sphere() {
  constexpr int kRings = 16;
  constexpr int kSegments = 24;
  Builder b;
  // Rings run from the bottom pole to the top. The last segment repeats the first one's positions
  // with u = 1 instead of 0, so a texture does not run backwards across the seam.
  for (int ring = 0; ring <= kRings; ++ring) {
    float polar = glm::pi<float>() * static_cast<float>(ring) / kRings;
    for (int seg = 0; seg <= kSegments; ++seg) {
      float azimuth = glm::two_pi<float>() * static_cast<float>(seg) / kSegments;
      Vec3 n{std::sin(polar) * std::cos(azimuth), -std::cos(polar), std::sin(polar) * std::sin(azimuth)};
      b.Vertex(n * 0.5f, n, {static_cast<float>(seg) / kSegments, static_cast<float>(ring) / kRings});
    }
  }
  for (int ring = 0; ring < kRings; ++ring) {
    for (int seg = 0; seg < kSegments; ++seg) {
      auto at = [](int r, int s) { return static_cast<std::uint16_t>(r * (kSegments + 1) + s); };
      // A ring at a pole shrinks to one point, so one triangle of each pair there is dropped as a
      // sliver: 16 * 24 * 2 - 48 = 720 remain.
      b.Triangle(at(ring, seg), at(ring, seg + 1), at(ring + 1, seg + 1));
      b.Triangle(at(ring, seg), at(ring + 1, seg + 1), at(ring + 1, seg));
    }
  }
  return b.Take();
}

MeshData Cylinder() {
  constexpr int kSegments = 24;
  Builder b;
  std::uint16_t first = 0;
  for (int seg = 0; seg <= kSegments; ++seg) {
    float azimuth = glm::two_pi<float>() * static_cast<float>(seg) / kSegments;
    Vec3 n{std::cos(azimuth), 0, std::sin(azimuth)};
    float u = static_cast<float>(seg) / kSegments;
    std::uint16_t low = b.Vertex(n * 0.5f + Vec3(0, -0.5f, 0), n, {u, 0});
    b.Vertex(n * 0.5f + Vec3(0, 0.5f, 0), n, {u, 1});
    if (seg == 0) first = low;
  }
  for (int seg = 0; seg < kSegments; ++seg) {
    // Side vertices alternate low and high: segment 3 starts at 6 and joins 6, 8, 9 and 6, 9, 7.
    auto low = static_cast<std::uint16_t>(first + seg * 2);
    b.Triangle(low, static_cast<std::uint16_t>(low + 2), static_cast<std::uint16_t>(low + 3));
    b.Triangle(low, static_cast<std::uint16_t>(low + 3), static_cast<std::uint16_t>(low + 1));
  }
  // The caps need rim vertices of their own, since their normals point along the axis and the
  // side's point away from it.
  for (float side : {-1.0f, 1.0f}) {
    Vec3 n{0, side, 0};
    std::uint16_t centre = b.Vertex(n * 0.5f, n, {0.5f, 0.5f});
    std::uint16_t rim = 0;
    for (int seg = 0; seg <= kSegments; ++seg) {
      float azimuth = glm::two_pi<float>() * static_cast<float>(seg) / kSegments;
      Vec2 c{std::cos(azimuth), std::sin(azimuth)};
      std::uint16_t v = b.Vertex(Vec3(c.x * 0.5f, side * 0.5f, c.y * 0.5f), n, c * 0.5f + 0.5f);
      if (seg > 0) b.Triangle(centre, rim, v);
      rim = v;
    }
  }
  return b.Take();
}

}  // namespace

MeshData BuildCornerCube() {
  // Each face names one of its corners to carry its normal; no corner serves two faces.
  struct Face {
    Vec3 normal;
    Vec3 carrier;
  };
  const Face faces[] = {
      {{0, 1, 0}, {1, 1, 1}},   {{0, -1, 0}, {-1, -1, -1}}, {{0, 0, -1}, {1, -1, -1}},
      {{0, 0, 1}, {-1, 1, 1}},  {{1, 0, 0}, {1, 1, -1}},    {{-1, 0, 0}, {-1, -1, 1}},
  };
  Builder b;
  std::uint16_t corner[2][2][2] = {};
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y)
      for (int z = 0; z < 2; ++z) {
        Vec3 p{x ? 0.5f : -0.5f, y ? 0.5f : -0.5f, z ? 0.5f : -0.5f};
        Vec3 normal = glm::normalize(p);  // corners that carry no face
        // The exact comparison holds because 0.5 * 2 is exactly 1. Corners (1,-1,1) and (-1,1,-1)
        // match no face and keep the diagonal normal.
        for (const Face& f : faces)
          if (f.carrier == p * 2.0f) normal = f.normal;
        corner[x][y][z] = b.Vertex(p, normal, {0, 0});
      }
  auto at = [&](const Vec3& p) { return corner[p.x > 0][p.y > 0][p.z > 0]; };
  for (const Face& f : faces) {
    // The face's corners in order around it, starting at its carrier; a fan of two triangles ending there.
    Vec3 axis = glm::abs(f.normal);
    Vec3 u = axis.x > 0 ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 w = glm::cross(axis, u);
    Vec3 c = f.carrier;
    // Each subtraction mirrors the carrier along one axis of the face. The top face gives (1,1,1),
    // (-1,1,1), (-1,1,-1), (1,1,-1), halved below to cube corners.
    Vec3 ring[4] = {c, c - 2.0f * u * glm::dot(c, u), c - 2.0f * u * glm::dot(c, u) - 2.0f * w * glm::dot(c, w),
                    c - 2.0f * w * glm::dot(c, w)};
    for (Vec3& p : ring) p *= 0.5f;
    // The corners' normals belong to different faces, so the face's own normal decides the
    // winding; the carrier, ring[0], must be passed last.
    b.TriangleFacing(at(ring[1]), at(ring[2]), at(ring[0]), f.normal);
    b.TriangleFacing(at(ring[2]), at(ring[3]), at(ring[0]), f.normal);
  }
  return b.Take();
}

MeshData BuildMesh(Mesh mesh) {
  switch (mesh) {
    case Mesh::Cube: return Cube();
    case Mesh::Plane: return Plane();
    case Mesh::Quad: return Quad();
    case Mesh::Sphere: return Sphere();
    case Mesh::Cylinder: return Cylinder();
  }
  // Reached only by a value outside the cases above, which gets a cube.
  return Cube();
}

}  // namespace engine::render
