/*
 * Turns the enabled mesh renderers of one scene into draw calls. Draw keeps a fixed order: Gather
 * fills an opaque and a transparent item list, Upload cuts them into runs and writes the instance
 * buffer and the unrolled vertex stream, and DrawRuns issues the calls. Lists, runs and stream
 * offsets are members that one step leaves for the next, so the steps cannot swap places. Init
 * must have succeeded first, and FenceStream closes the frame so that a later Upload knows when it
 * may overwrite the same store.
 */
#include "engine/render/internal/ScenePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/internal/MeshData.h"
#include "engine/render/internal/Shaders.h"
#include "engine/render/internal/TextureCache.h"

namespace engine::render {
namespace {

// These locations, and the mesh's own 0 to 2, must match the layout numbers in kSceneVertex. Loops
// in Init count from rows to params, so 3 to 7 must stay without a gap.
constexpr GLuint kRowsLocation = 3;  // three rows: 3..5
constexpr GLuint kColorLocation = 6;
constexpr GLuint kParamsLocation = 7;
// Meshes up to this many vertices (cube, tile, corner cube) are drawn from an unrolled stream.
constexpr size_t kUnrollVertices = 24;
constexpr size_t kShortIndices = 65536;  // vertices a 16-bit index reaches

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }


void SetColor(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

}  // namespace

ScenePass::~ScenePass() {
  for (GpuMesh& mesh : m_meshes) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertices);
    glDeleteBuffers(1, &mesh.indices);
    glDeleteVertexArrays(1, &mesh.unrolledVao);
    glDeleteBuffers(1, &mesh.repeatedIndices);
  }
  glDeleteBuffers(1, &m_instanceBuffer);
  glDeleteBuffers(static_cast<GLsizei>(m_unrolledBuffers.size()), m_unrolledBuffers.data());
  for (GLsync fence : m_unrolledFences)
    if (fence) glDeleteSync(fence);
}

bool ScenePass::Init() {
  if (!m_program.Build("scene", shaders::kSceneVertex, shaders::kSceneFragment)) return false;
  glGenBuffers(1, &m_instanceBuffer);
  glGenBuffers(static_cast<GLsizei>(m_unrolledBuffers.size()), m_unrolledBuffers.data());
  for (size_t i = 0; i < m_meshes.size(); ++i) {
    // The index into m_meshes is the value of Mesh itself, which Gather relies on when it picks a
    // mesh; only the corner cube's slot has no enumerator.
    MeshData data = i == kCornerCube ? BuildCornerCube() : BuildMesh(static_cast<Mesh>(i));
    GpuMesh& mesh = m_meshes[i];
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &mesh.indices);
    // The element buffer binding is stored in the vertex array, so that array has to be bound at
    // this point.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    for (GLuint location = kRowsLocation; location <= kParamsLocation; ++location) {
      glEnableVertexAttribArray(location);
      glVertexAttribDivisor(location, 1);
    }
    if (data.vertices.size() <= kUnrollVertices) {
      glGenVertexArrays(1, &mesh.unrolledVao);
      glBindVertexArray(mesh.unrolledVao);
      // No divisors here: every vertex of the stream carries its instance's data, so all
      // attributes advance per vertex. DrawUnrolled sets the pointers.
      for (GLuint location = 0; location <= kParamsLocation; ++location) glEnableVertexAttribArray(location);
      glGenBuffers(1, &mesh.repeatedIndices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.repeatedIndices);
      mesh.local = std::move(data);
    }
  }
  glBindVertexArray(0);
  m_program.Use();
  glUniform1i(m_program.Uniform("uTexture"), 0);
  return true;
}

void ScenePass::Gather(const Scene& scene, const Camera& camera) {
  m_opaque.clear();
  m_transparent.clear();
  const Vec3 eye = camera.transform().position();
  const Vec3 forward = camera.transform().forward();
  // Static because items point at the material's mainTexture member, which must outlive this call.
  static const auto kDefault = std::make_shared<Material>();
  for (const MeshRenderer* renderer : MeshRenderer::Enabled()) {
    if (&renderer->gameObject().scene() != &scene) continue;
    const Material& material = renderer->material() ? *renderer->material() : *kDefault;
    Item item;
    // An untextured cube uses the corner cube, a textured one its own mesh. The edge darkening
    // parameter below asks the renderer's mesh instead of item.mesh, so both kinds get it.
    item.mesh = renderer->mesh() == Mesh::Cube && !material.mainTexture ? kCornerCube
                                                                        : static_cast<int>(renderer->mesh());
    item.texture = &material.mainTexture;
    const Mat4& model = renderer->transform().localToWorldMatrix();
    // GLM stores columns, so each row is picked out across them; rows[0].w is the x translation.
    // The dropped last row is taken to be 0, 0, 0, 1, as the vertex shader sets w to 1.
    for (int row = 0; row < 3; ++row) item.instance.rows[row] = glm::row(model, row);
    const Color& c = material.color;
    item.instance.color = {c.r, c.g, c.b, c.a};
    item.instance.params = {material.emission, material.shading == Shading::Unlit ? 1.0f : 0.0f,
                            renderer->mesh() == Mesh::Cube ? 1.0f : 0.0f, 0.0f};
    // Only the material's alpha decides: 0.99 is blended, 1 is opaque even when its texture has
    // holes, which the alpha cutoff then cuts out.
    if (c.a < 1.0f) {
      // Distance of the object's origin along the view direction, not to its nearest point; it is
      // negative behind the camera.
      item.depth = glm::dot(Vec3(model[3]) - eye, forward);
      m_transparent.push_back(item);
    } else {
      m_opaque.push_back(item);
    }
  }
  // Equal mesh and texture pairs must end up side by side, since MakeRuns only merges neighbours.
  std::sort(m_opaque.begin(), m_opaque.end(), [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.texture->get() < b.texture->get();
  });
  // Farthest first, so depths 2, 9, 5 become 9, 5, 2. Being stable, the sort keeps items of equal
  // depth in the order they were gathered.
  std::stable_sort(m_transparent.begin(), m_transparent.end(),
                   [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

// Changes the bound vertex array and reads from the bound GL_ARRAY_BUFFER, so callers bind both
// first. An Instance is five Vec4 of 16 bytes, 80 in all: a run starting at instance 10 passes
// base 800, and its second row is read from 816.
void ScenePass::PointInstanceAttributes(size_t base, size_t stride) {
  const auto size = static_cast<GLsizei>(stride);
  for (GLuint row = 0; row < 3; ++row)
    glVertexAttribPointer(kRowsLocation + row, 4, GL_FLOAT, GL_FALSE, size,
                          Offset(base + offsetof(Instance, rows) + row * sizeof(Vec4)));
  glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, size, Offset(base + offsetof(Instance, color)));
  glVertexAttribPointer(kParamsLocation, 4, GL_FLOAT, GL_FALSE, size, Offset(base + offsetof(Instance, params)));
}

// Adds to m_upload and m_unrolledVertices without resetting them, so opaque and transparent runs
// get separate ranges of the same buffers. Items A A B A give three runs: the last A is not joined
// to the first two, which keeps the transparent order intact.
void ScenePass::MakeRuns(const std::vector<Item>& items, std::vector<Run>& runs) {
  runs.clear();
  size_t start = 0;
  while (start < items.size()) {
    size_t end = start + 1;
    while (end < items.size() && items[end].mesh == items[start].mesh &&
           items[end].texture->get() == items[start].texture->get())
      ++end;
    Run run;
    run.first = start;
    run.count = end - start;
    const GpuMesh& mesh = m_meshes[static_cast<size_t>(items[start].mesh)];
    run.unrolled = mesh.unrolledVao != 0;
    // Each item's instance goes to the stream its run is drawn from, and only there.
    if (run.unrolled) {
      run.firstVertex = m_unrolledVertices;
      m_unrolledVertices += run.count * mesh.local.vertices.size();
    } else {
      run.firstInstance = m_upload.size();
      for (size_t i = start; i < end; ++i) m_upload.push_back(items[i].instance);
    }
    runs.push_back(run);
    start = end;
  }
}

// Copies lie in item order, the layout EnsureRepeated's indices expect. `out` needs room for
// m_unrolledVertices records; it is only written, never read, as it may be write-only mapped
// memory.
void ScenePass::WriteUnrolled(const std::vector<Item>& items, const std::vector<Run>& runs, UnrolledVertex* out) const {
  for (const Run& run : runs) {
    if (!run.unrolled) continue;
    const MeshData& mesh = m_meshes[static_cast<size_t>(items[run.first].mesh)].local;
    UnrolledVertex* to = out + run.firstVertex;
    for (size_t i = run.first; i < run.first + run.count; ++i)
      for (const MeshVertex& vertex : mesh.vertices) *to++ = {vertex, items[i].instance};
  }
}

void ScenePass::Upload() {
  m_upload.clear();
  m_unrolledVertices = 0;
  MakeRuns(m_opaque, m_opaqueRuns);
  MakeRuns(m_transparent, m_transparentRuns);
  // A fresh store every frame, so the driver need not wait for last frame's draws.
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
  const size_t bytes = m_upload.size() * sizeof(Instance);
  if (bytes > m_instanceCapacity) m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_upload.data());

  // Frames without small meshes do not use up a turn.
  if (m_unrolledVertices == 0) return;
  // Has to come before the turn changes, because the fence is stored under m_unrolledTurn.
  FenceStream();  // the last frame's, if nobody marked its end
  m_unrolledTurn = m_frame++ % m_unrolledBuffers.size();
  m_unrolledBuffer = m_unrolledBuffers[m_unrolledTurn];
  glBindBuffer(GL_ARRAY_BUFFER, m_unrolledBuffer);
  const size_t unrolledBytes = m_unrolledVertices * sizeof(UnrolledVertex);
  size_t& capacity = m_unrolledCapacities[m_unrolledTurn];
  if (unrolledBytes > capacity) {
    // At least doubles, so a slowly growing scene does not reallocate each time: a capacity of
    // 1000 bytes asked for 1100 becomes 2000. Each store grows only on its own turn.
    capacity = std::max(unrolledBytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  // The stream is written straight into the store, which saves copying it once more. The store was last
  // drawn from three frames ago; its fence says when the driver is done with it (at once, in practice).
  // Should the wait fail or run out, the mapping is left for the driver to synchronise.
  GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
  if (GLsync& fence = m_unrolledFences[m_unrolledTurn]) {
    // The timeout is in nanoseconds. The flush bit makes sure the fence itself has been submitted,
    // as otherwise it might never signal.
    const GLenum waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
    if (waited != GL_ALREADY_SIGNALED && waited != GL_CONDITION_SATISFIED) {
      log::Warn("render: the vertex stream's store is still in use after 1 s; mapping it synchronised");
      access &= ~static_cast<GLbitfield>(GL_MAP_UNSYNCHRONIZED_BIT);
    }
    glDeleteSync(fence);
    fence = nullptr;
  }
  void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(unrolledBytes), access);
  if (mapped) {
    WriteUnrolled(m_opaque, m_opaqueRuns, static_cast<UnrolledVertex*>(mapped));
    WriteUnrolled(m_transparent, m_transparentRuns, static_cast<UnrolledVertex*>(mapped));
    // GL_FALSE means the contents were lost, but the buffer is unmapped all the same, so the copy
    // below may write to it.
    if (glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE) return;
    log::Warn("render: the vertex stream's store was lost while mapped; uploading it again");
  } else if (!m_mapFailureLogged) {
    m_mapFailureLogged = true;
    log::Warn("render: the driver cannot map the vertex stream's store (GL error {:#x}); uploading copies",
              glGetError());
  }
  // No mapping, or the store was lost while mapped: upload a copy.
  m_unrolled.resize(m_unrolledVertices);
  WriteUnrolled(m_opaque, m_opaqueRuns, m_unrolled.data());
  WriteUnrolled(m_transparent, m_transparentRuns, m_unrolled.data());
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(unrolledBytes), m_unrolled.data());
}

void ScenePass::EnsureRepeated(GpuMesh& mesh, int copies) {
  if (copies <= mesh.repeated) return;
  const int limit = static_cast<int>(kShortIndices / mesh.local.vertices.size());
  // Grows to at least 64 copies and at least doubles, up to what 16-bit indices reach. With 24
  // vertices the limit is 65536 / 24 = 2730: asking for 10 gives 64, then 100 gives 128.
  // DrawUnrolled never asks for more than the limit.
  mesh.repeated = std::min(limit, std::max({copies, mesh.repeated * 2, 64}));
  std::vector<std::uint16_t> indices;
  indices.reserve(static_cast<size_t>(mesh.repeated) * mesh.local.indices.size());
  // Each copy's indices are shifted past the vertices of the copies before it: with 24 vertices,
  // index 5 of copy 2 becomes 53.
  for (int copy = 0; copy < mesh.repeated; ++copy)
    for (std::uint16_t index : mesh.local.indices)
      indices.push_back(static_cast<std::uint16_t>(static_cast<size_t>(copy) * mesh.local.vertices.size() + index));
  // The element binding belongs to the mesh's unrolled vertex array, bound by the caller.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.repeatedIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
               indices.data(), GL_STATIC_DRAW);
}

int ScenePass::DrawUnrolled(GpuMesh& mesh, const Run& run) {
  glBindVertexArray(mesh.unrolledVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_unrolledBuffer);
  const size_t vertices = mesh.local.vertices.size();
  const size_t stride = sizeof(UnrolledVertex);
  int calls = 0;
  // Splits a run that 16-bit indices cannot span: 5000 instances of 24 vertices take two calls,
  // 2730 and then 2270. The attribute pointers move forward by the vertices already drawn, so each
  // call's indices start from zero again.
  for (size_t done = 0; done < run.count; ++calls) {
    const size_t copies = std::min(kShortIndices / vertices, run.count - done);
    EnsureRepeated(mesh, static_cast<int>(copies));
    const size_t base = (run.firstVertex + done * vertices) * stride;
    const size_t vertex = base + offsetof(UnrolledVertex, vertex);
    const auto size = static_cast<GLsizei>(stride);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, size, Offset(vertex + offsetof(MeshVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, size, Offset(vertex + offsetof(MeshVertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, size, Offset(vertex + offsetof(MeshVertex, uv)));
    PointInstanceAttributes(base + offsetof(UnrolledVertex, instance), stride);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(copies * mesh.local.indices.size()), GL_UNSIGNED_SHORT,
                   nullptr);
    done += copies;
  }
  return calls;
}

int ScenePass::DrawRuns(const std::vector<Item>& items, const std::vector<Run>& runs, float alphaCutoff,
                        TextureCache& textures) {
  int calls = 0;
  glUniform1f(m_program.Uniform("uAlphaCutoff"), alphaCutoff);
  const GLint flatTint = m_program.Uniform("uFlatTint");
  // Uniforms keep their value between calls, so -1 forces the first run to set it.
  int flat = -1;  // as last set
  for (const Run& run : runs) {
    const Item& first = items[run.first];
    if (const int wanted = first.mesh == kCornerCube ? 1 : 0; wanted != flat) {
      glUniform1i(flatTint, wanted);
      flat = wanted;
    }
    glBindTexture(GL_TEXTURE_2D, textures.Get(*first.texture));
    GpuMesh& mesh = m_meshes[static_cast<size_t>(first.mesh)];
    if (run.unrolled) {
      calls += DrawUnrolled(mesh, run);
      continue;
    }
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    // Pointing the attributes at the run's first instance stands in for a base instance argument,
    // which GL 3.3 and ES 3.0 do not have.
    PointInstanceAttributes(run.firstInstance * sizeof(Instance), sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(run.count));
    ++calls;
  }
  return calls;
}

void ScenePass::SetUniforms(const ShaderProgram& program, const Camera& camera, const Lighting& lighting) const {
  // glUniform calls write to the program in use, so this comes first.
  program.Use();
  glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                     &(camera.projectionMatrix() * camera.viewMatrix())[0][0]);
  // The shader takes a dot product with a unit normal, so this must be unit length too; a zero
  // vector cannot be normalised.
  const Vec3 toward = glm::normalize(lighting.towardLight);
  glUniform3f(program.Uniform("uTowardLight"), toward.x, toward.y, toward.z);
  SetColor(program.Uniform("uKey"), lighting.key);
  SetColor(program.Uniform("uSky"), lighting.sky);
  SetColor(program.Uniform("uGround"), lighting.ground);
  glUniform1f(program.Uniform("uEdgeDarkening"), lighting.cubeEdgeDarkening);
}

void ScenePass::Draw(const Scene& scene, const Camera& camera, const Lighting& lighting, TextureCache& textures,
                     FrameStats& stats) {
  Gather(scene, camera);
  if (m_opaque.empty() && m_transparent.empty()) return;
  Upload();

  SetUniforms(m_program, camera, lighting);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);

  glDisable(GL_BLEND);
  // Opaque items fill the depth buffer first. Transparent ones are then tested against it without
  // writing, so they are hidden by opaque surfaces but do not hide each other.
  glDepthMask(GL_TRUE);
  // The program is in use (SetUniforms). Opaque materials with textures are cut out where the texture is
  // mostly transparent.
  stats.drawCalls += DrawRuns(m_opaque, m_opaqueRuns, 0.5f, textures);

  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5
  // * 0.5 = 0.75, and an opaque target stays at 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  stats.drawCalls += DrawRuns(m_transparent, m_transparentRuns, 1.0f / 255.0f, textures);

  if (m_unrolledVertices > 0) m_streamUnfenced = true;

  // Clearing depth obeys the depth mask, so leaving it off would disable the next clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  stats.meshInstances += static_cast<int>(m_opaque.size() + m_transparent.size());
}

// Does nothing when no stream was drawn or it already has a fence. Upload emptied this turn's
// slot, so no older fence is overwritten.
void ScenePass::FenceStream() {
  if (!m_streamUnfenced) return;
  m_unrolledFences[m_unrolledTurn] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  m_streamUnfenced = false;
}

}  // namespace engine::render
