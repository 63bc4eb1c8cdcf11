#pragma once
// Draws the active scene through the main camera, then the overlay list, into its own framebuffer, so the
// last frame can be shown in a window or saved as a PNG at any time. Needs a current OpenGL 3.3 core or
// OpenGL ES 3.0 context (the window makes one).
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/FrameStats.h"

namespace engine {

// One directional key light and a sky/ground fill; lit meshes are shaded by both.
struct Lighting {
  Vec3 towardLight = glm::normalize(Vec3(0.45f, 1.0f, -0.55f));  // world direction to the light
  Color key{0.56f, 0.55f, 0.52f, 1.0f};
  Color sky{0.50f, 0.52f, 0.57f, 1.0f};
  Color ground{0.30f, 0.28f, 0.27f, 1.0f};
  float cubeEdgeDarkening = 0.28f;  // darker rim along every cube edge, so neighbouring cubes stay apart
};

class Renderer {
 public:
  // Nothing (after one logged line) when the shaders cannot be built.
  static std::unique_ptr<Renderer> Create();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Renders a frame of `width` x `height` pixels and empties the overlay list. A size whose framebuffer
  // cannot be made logs once and draws nothing.
  void Render(int width, int height);
  // Copies the last frame to the window's framebuffer (the caller swaps).
  void Present(int windowWidth, int windowHeight);
  // Writes the last frame as a PNG; false (and one logged line) when there is none or the file fails.
  bool Screenshot(const std::filesystem::path& file) const;
  // Waits until the current context has carried out every command given so far: benchmarks time whole
  // frames, GPU included, with it.
  static void Finish();

  const FrameStats& stats() const { return m_stats; }
  Lighting& lighting() { return m_lighting; }

  // Runs at the end of every frame drawn, with the frame's framebuffer bound and its viewport set, so
  // what it draws shows in the window and in screenshots (a debug overlay). None to remove it.
  using AfterDraw = std::function<void(int width, int height)>;
  void SetAfterDraw(AfterDraw afterDraw) { m_afterDraw = std::move(afterDraw); }

 private:
  struct Gpu;
  Renderer();

  std::unique_ptr<Gpu> m_gpu;
  Lighting m_lighting;
  FrameStats m_stats;
  AfterDraw m_afterDraw;
  bool m_glErrorLogged = false;  // once: a broken call repeats every frame
};

}  // namespace engine
