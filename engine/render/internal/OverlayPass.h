#pragma once
// Draws the overlay list in its order over the scene: alpha blended, each quad's clip rect as scissor,
// consecutive quads with the same texture and clip in one draw call.
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/FrameStats.h"
#include "engine/render/internal/Gl.h"
#include "engine/render/internal/ShaderProgram.h"

namespace engine::render {

class TextureCache;

class OverlayPass {
 public:
  OverlayPass() = default;
  ~OverlayPass();
  OverlayPass(const OverlayPass&) = delete;
  OverlayPass& operator=(const OverlayPass&) = delete;

  bool Init();
  void Draw(const DrawList2D& list, int width, int height, TextureCache& textures, FrameStats& stats);
  // Copies `texture` over the whole `width` x `height` target, unblended: the frame shown in the window.
  // Through this pass's own program rather than a blit, since a software driver answers a blit between
  // its framebuffer formats with a converter it builds on the first frame (tens of milliseconds).
  void DrawWhole(GLuint texture, int width, int height);

 private:
  struct Vertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Vec4 color{1.0f};
  };
  struct Scissor {
    bool on = false;
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
    bool operator==(const Scissor&) const = default;
  };
  struct Batch {
    GLuint texture = 0;
    Scissor scissor;
    GLint first = 0;
    GLsizei count = 0;
  };

  void Upload();

  ShaderProgram m_program;
  GLuint m_vao = 0;
  GLuint m_buffer = 0;
  size_t m_capacity = 0;
  std::vector<Vertex> m_vertices;
  std::vector<Batch> m_batches;
};

}  // namespace engine::render
