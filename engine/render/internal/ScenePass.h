#pragma once
// Draws the mesh renderers of a scene: opaque ones grouped by mesh and texture, one instanced draw call
// per group, then transparent ones back to front with blending.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/internal/Gl.h"
#include "engine/render/internal/ShaderProgram.h"
#include "engine/resources/Texture.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace engine::render {

class TextureCache;

class ScenePass {
 public:
  ScenePass() = default;
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  bool Init();
  void Draw(const Scene& scene, const Camera& camera, const Lighting& lighting, TextureCache& textures,
            FrameStats& stats);

 private:
  // Kept small: a software rasteriser fetches it once per vertex.
  struct Instance {
    Vec4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};  // the model matrix without its last row
    Vec4 color{1.0f};
    Vec4 params{0.0f};  // emission, unlit, edge darkening, unused
  };
  struct Item {
    int mesh = 0;
    const std::shared_ptr<const Texture>* texture = nullptr;  // owned by a live material this frame
    float depth = 0.0f;
    Instance instance;
  };
  struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
  };

  void Gather(const Scene& scene, const Camera& camera);
  void Upload();
  void SetUniforms(const ShaderProgram& program, const Camera& camera, const Lighting& lighting) const;
  int DrawRuns(const std::vector<Item>& items, size_t firstInstance, float alphaCutoff, TextureCache& textures);

  // The five meshes in the order of `Mesh`, then the corner cube; its flat colours need their own program.
  static constexpr int kCornerCube = 5;
  ShaderProgram m_smooth;
  ShaderProgram m_flat;
  std::array<GpuMesh, 6> m_meshes{};
  GLuint m_instanceBuffer = 0;
  size_t m_instanceCapacity = 0;
  std::vector<Item> m_opaque;
  std::vector<Item> m_transparent;
  std::vector<Instance> m_upload;
};

}  // namespace engine::render
