/*
 * Turns a list of 2D quads into batched triangle draws, and can also fill a target with one
 * texture. Init has to succeed before either is used. Draw and DrawWhole both rebuild m_vertices,
 * send it through Upload and share one program, so no geometry carries over between calls. The
 * caller binds the framebuffer and sets the viewport.
 */
#include "engine/render/internal/OverlayPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/internal/Shaders.h"
#include "engine/render/internal/TextureCache.h"

namespace engine::render {
namespace {

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

// Needs the context that owns these objects to be current.
OverlayPass::~OverlayPass() {
  glDeleteVertexArrays(1, &m_vao);
  glDeleteBuffers(1, &m_buffer);
}

bool OverlayPass::Init() {
  if (!m_program.Build("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment)) return false;
  glGenVertexArrays(1, &m_vao);
  glBindVertexArray(m_vao);
  glGenBuffers(1, &m_buffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this moment, so the buffer is bound first; Upload
  // can then resize it without repeating this setup.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, color)));
  glBindVertexArray(0);
  m_program.Use();
  glUniform1i(m_program.Uniform("uTexture"), 0);
  return true;
}

void OverlayPass::Draw(const DrawList2D& list, int width, int height, TextureCache& textures, FrameStats& stats) {
  m_vertices.clear();
  m_batches.clear();
  for (const Quad2D& quad : list.quads) {
    const Rect2D& r = quad.rect;
    // The negated test also skips a rectangle with a NaN side, not just an empty or inverted one.
    if (!(r.max.x > r.min.x && r.max.y > r.min.y)) continue;
    Scissor scissor;
    if (quad.clipped) {
      // Rounds outward to whole pixels: a clip from 10.3 to 20.6 becomes 10 to 21, 11 wide.
      GLint x0 = static_cast<GLint>(std::floor(quad.clip.min.x));
      GLint y0 = static_cast<GLint>(std::floor(quad.clip.min.y));
      GLint x1 = static_cast<GLint>(std::ceil(quad.clip.max.x));
      GLint y1 = static_cast<GLint>(std::ceil(quad.clip.max.y));
      if (x1 <= x0 || y1 <= y0) continue;
      scissor = {true, x0, y0, x1 - x0, y1 - y0};
    }
    GLuint texture = textures.Get(quad.texture);
    // Only neighbours in the list are merged, which keeps the drawing order. Two quads on one
    // texture and a third on another, all unclipped, give batches of 12 vertices from 0 and 6 from
    // 12.
    if (m_batches.empty() || m_batches.back().texture != texture || !(m_batches.back().scissor == scissor))
      m_batches.push_back({texture, scissor, static_cast<GLint>(m_vertices.size()), 0});
    const Vec4 c{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    const Vertex bl{r.min, quad.uvMin, c};
    const Vertex br{{r.max.x, r.min.y}, {quad.uvMax.x, quad.uvMin.y}, c};
    const Vertex tr{r.max, quad.uvMax, c};
    const Vertex tl{{r.min.x, r.max.y}, {quad.uvMin.x, quad.uvMax.y}, c};
    m_vertices.insert(m_vertices.end(), {bl, br, tr, bl, tr, tl});
    m_batches.back().count += 6;
    ++stats.overlayQuads;
  }
  if (m_batches.empty()) return;

  Upload();
  m_program.Use();
  glUniform2f(m_program.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Batch& batch : m_batches) {
    if (batch.scissor.on) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(batch.scissor.x, batch.scissor.y, batch.scissor.width, batch.scissor.height);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    ++stats.drawCalls;
  }
  // A scissor left on would also cut later clears. Depth test and culling stay off, so a pass that
  // needs them must enable them.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void OverlayPass::DrawWhole(GLuint texture, int width, int height) {
  const Vec2 size{static_cast<float>(width), static_cast<float>(height)};
  const Vertex bl{{0.0f, 0.0f}, {0.0f, 0.0f}, Vec4(1.0f)};
  const Vertex br{{size.x, 0.0f}, {1.0f, 0.0f}, Vec4(1.0f)};
  const Vertex tr{size, {1.0f, 1.0f}, Vec4(1.0f)};
  const Vertex tl{{0.0f, size.y}, {0.0f, 1.0f}, Vec4(1.0f)};
  m_vertices.assign({bl, br, tr, bl, tr, tl});
  Upload();
  m_program.Use();
  glUniform2f(m_program.Uniform("uScreen"), size.x, size.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Copies the texture as it is, so its alpha must not mix in what the target held.
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
  // The texture is the frame's own target: left bound, the next frame would draw into what it samples.
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
}

// Binds the pass's vertex array with m_vertices in its buffer.
void OverlayPass::Upload() {
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
  const size_t bytes = m_vertices.size() * sizeof(Vertex);
  // Grows to at least double and never shrinks: from 1000 bytes, a need of 1200 gives 2000 and a
  // need of 2500 gives 2500.
  if (bytes > m_capacity) m_capacity = std::max(bytes, m_capacity * 2);
  // Fresh storage on each upload lets the driver keep the old block for draws still in flight
  // instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_vertices.data());
}

}  // namespace engine::render
