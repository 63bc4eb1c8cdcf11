#pragma once
// Draws the mesh renderers of a scene: opaque ones grouped by mesh and texture, one draw call per group,
// then transparent ones back to front with blending. Groups of a mesh with many vertices are drawn
// instanced; groups of the small meshes (cubes, tiles) are written out vertex by vertex instead, since a
// software rasteriser pays per instance about what a dozen vertices cost it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/internal/Gl.h"
#include "engine/render/internal/MeshData.h"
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
  // Marks where the driver is done with this frame's vertex stream; called once the frame is complete
  // (drawn and copied to the window). A fence makes a software driver rasterise what it has so far, so one
  // in the middle of the frame would split its drawing in two. Should no call come, the next Draw sets it.
  void FenceStream();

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
    // Small meshes only: their data, and the indices of `repeated` copies laid end to end.
    MeshData local;
    GLuint unrolledVao = 0;
    GLuint repeatedIndices = 0;
    int repeated = 0;
  };
  // One instance's copy of one mesh vertex, in the stream small meshes are drawn from.
  struct UnrolledVertex {
    MeshVertex vertex;
    Instance instance;
  };
  // Consecutive items of one mesh and texture: one draw call.
  struct Run {
    size_t first = 0;          // into the list the run was made from
    size_t count = 0;
    size_t firstInstance = 0;  // into the instance buffer, for instanced runs
    size_t firstVertex = 0;    // into the unrolled stream, for small meshes
    bool unrolled = false;
  };

  void Gather(const Scene& scene, const Camera& camera);
  void MakeRuns(const std::vector<Item>& items, std::vector<Run>& runs);
  void Upload();
  void WriteUnrolled(const std::vector<Item>& items, const std::vector<Run>& runs, UnrolledVertex* out) const;
  void SetUniforms(const ShaderProgram& program, const Camera& camera, const Lighting& lighting) const;
  int DrawRuns(const std::vector<Item>& items, const std::vector<Run>& runs, float alphaCutoff,
               TextureCache& textures);
  int DrawUnrolled(GpuMesh& mesh, const Run& run);
  // The per-instance attributes of records `stride` bytes apart, the first instance at `base`.
  static void PointInstanceAttributes(size_t base, size_t stride);
  void EnsureRepeated(GpuMesh& mesh, int copies);

  // The five meshes in the order of `Mesh`, then the corner cube, drawn with flat colours (uFlatTint).
  static constexpr int kCornerCube = 5;
  ShaderProgram m_program;
  std::array<GpuMesh, 6> m_meshes{};
  GLuint m_instanceBuffer = 0;
  size_t m_instanceCapacity = 0;
  // The unrolled stream is large: a fresh store each frame would cost the driver fresh pages every frame,
  // so frames take turns over three stores, each written again once its frame is long done.
  std::array<GLuint, 3> m_unrolledBuffers{};
  std::array<size_t, 3> m_unrolledCapacities{};
  std::array<GLsync, 3> m_unrolledFences{};  // set once the frame that drew from each store is complete
  bool m_streamUnfenced = false;              // this frame's store was drawn from and has no fence yet
  size_t m_frame = 0;
  size_t m_unrolledTurn = 0;    // this frame's store
  GLuint m_unrolledBuffer = 0;
  size_t m_unrolledVertices = 0;  // in this frame's stream
  bool m_mapFailureLogged = false;
  std::vector<Item> m_opaque;
  std::vector<Item> m_transparent;
  std::vector<Run> m_opaqueRuns;
  std::vector<Run> m_transparentRuns;
  std::vector<Instance> m_upload;
  std::vector<UnrolledVertex> m_unrolled;  // the stream, where the driver cannot map its store
};

}  // namespace engine::render
