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
  struct Instance {
    Mat4 model{1.0f};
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
  int DrawRuns(const std::vector<Item>& items, size_t firstInstance, TextureCache& textures);

  ShaderProgram m_program;
  std::array<GpuMesh, 5> m_meshes{};
  GLuint m_instanceBuffer = 0;
  size_t m_instanceCapacity = 0;
  std::vector<Item> m_opaque;
  std::vector<Item> m_transparent;
  std::vector<Instance> m_upload;
};

}  // namespace engine::render
