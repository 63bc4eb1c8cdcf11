#pragma once
// Draws its object's mesh with a material instance. Data only: the renderer, when there is one, reads it;
// headless runs keep the same objects without drawing them.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Material.h"

namespace engine {

// Built-in meshes, each fitting the unit box around the object's origin (scale the object to size):
//   Cube      edge 1.
//   Plane     1 x 1 in x/z at y = 0, one-sided, seen from above (+y).
//   Quad      1 x 1 in x/y at z = 0, one-sided, facing -z (towards a camera looking along +z).
//   Sphere    diameter 1.
//   Cylinder  diameter 1, height 1 along y, capped.
// Materials with a colour alpha below 1 are drawn after all opaque ones, blended, farthest first.
enum class Mesh { Cube, Plane, Quad, Sphere, Cylinder };

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(Mesh mesh, std::shared_ptr<Material> material = nullptr)
      : m_mesh(mesh), m_material(std::move(material)) {}
  ~MeshRenderer() override;

  // Every renderer, of any scene, that is enabled on an active object: what a renderer draws, without
  // walking the scene. Unordered.
  static const std::vector<MeshRenderer*>& Enabled();
  void OnEnable() override;
  void OnDisable() override;

  Mesh mesh() const { return m_mesh; }
  void SetMesh(Mesh mesh) { m_mesh = mesh; }
  // The instance this renderer shows; changing its colour changes only objects sharing this instance.
  const std::shared_ptr<Material>& material() const { return m_material; }
  void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }

 private:
  static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);
  void Unlist();

  Mesh m_mesh = Mesh::Cube;
  std::shared_ptr<Material> m_material;
  std::size_t m_listed = kUnlisted;  // index in Enabled()
};

}  // namespace engine
