/*
 * Draws the active scene and the overlay quads into an offscreen framebuffer, then copies that
 * frame to the window. Render sizes the framebuffer, clears it, and draws the scene before the
 * overlay; Present and Screenshot both read the result and do nothing useful until one frame
 * exists. Keeping the frame in its own texture lets it be shown at another size and saved after a
 * swap. The GL context must be current for every call, including creation and destruction.
 */
#include "engine/render/Renderer.h"

#include <stb_image_write.h>
#include <time.h>

#include <cstdint>
#include <system_error>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/internal/Gl.h"
#include "engine/render/internal/OverlayPass.h"
#include "engine/render/internal/ScenePass.h"
#include "engine/render/internal/TextureCache.h"

namespace engine {
namespace {

// Counts only time the calling thread spends on a CPU, so time it sleeps or waits is left out.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

// The frame is drawn into this framebuffer, which keeps it for screenshots after the window swapped. Its
// colour is a texture, which Present draws into the window.
struct Renderer::Gpu {
  render::TextureCache textures;
  render::ScenePass scene;
  render::OverlayPass overlay;
  GLuint framebuffer = 0;
  GLuint color = 0;  // texture
  GLuint depth = 0;  // renderbuffer
  GLint colorFilter = 0;  // the colour texture's filter as last set
  int width = 0;
  int height = 0;
  // Set at the end of Render and cleared by Release, since a newly made texture holds no picture
  // yet.
  bool hasFrame = false;
  // Render passes only positive sizes, so -1 matches none of them.
  int failedWidth = -1;  // the last size that could not be made, not retried every frame
  int failedHeight = -1;

  ~Gpu() { Release(); }

  // GL ignores the name 0 in these deletes, so this may run before anything was made or twice in a
  // row.
  void Release() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
    colorFilter = 0;
    width = height = 0;
    hasFrame = false;
  }

  // Does nothing when the size is unchanged. Otherwise it builds a new texture, depth buffer and
  // framebuffer, and the old frame is lost.
  bool Resize(int w, int h) {
    if (framebuffer && w == width && h == height) return true;
    if (w == failedWidth && h == failedHeight) return false;
    Release();
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // The null pointer reserves storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture has one level only. Without this limit, the default minifying filter would
    // expect a full mipmap chain and treat the texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      log::Error("render: a {}x{} framebuffer is incomplete (status 0x{:x})", w, h, status);
      // Drops the half-built objects and sets framebuffer back to 0, so the size check at the top
      // cannot take them for a usable target.
      Release();
      failedWidth = w;
      failedHeight = h;
      return false;
    }
    width = w;
    height = h;
    return true;
  }
};

// Constructor and destructor are defined here because destroying m_gpu needs the full definition
// of Gpu.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// Returns null when either pass fails to initialise, so a renderer that callers receive has both
// ready.
std::unique_ptr<Renderer> Renderer::Create() {
  std::unique_ptr<Renderer> renderer(new Renderer());
  renderer->m_gpu = std::make_unique<Gpu>();
  if (!renderer->m_gpu->scene.Init() || !renderer->m_gpu->overlay.Init()) return nullptr;
  return renderer;
}

void Renderer::Render(int width, int height) {
  const double started = ThreadCpuMs();
  Gpu& gpu = *m_gpu;
  m_stats = FrameStats{};
  gpu.textures.Sweep();
  if (width <= 0 || height <= 0 || !gpu.Resize(width, height)) {
    // The list is emptied even when nothing is drawn; otherwise quads would pile up from one frame
    // to the next.
    OverlayDrawList().Clear();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
  glViewport(0, 0, width, height);

  Camera* camera = Camera::main();
  // Without a camera the frame is cleared to black and the scene is skipped, but the overlay is
  // still drawn.
  const Color background = camera ? camera->backgroundColor() : Color::Black();
  glClearColor(background.r, background.g, background.b, 1.0f);
  // glClear writes depth only while the depth mask is on, so a pass that left it off would keep
  // the old depth values.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Camera::main() returns a camera only when there is an active scene, so Scene::Active() can be
  // called here.
  if (camera) gpu.scene.Draw(Scene::Active(), *camera, m_lighting, gpu.textures, m_stats);
  gpu.overlay.Draw(OverlayDrawList(), width, height, gpu.textures, m_stats);
  OverlayDrawList().Clear();
  if (m_afterDraw) {
    // The callback draws on top of the finished frame and may bind another framebuffer, hence the
    // bind after it. Its CPU time counts towards submitCpuMs.
    m_afterDraw(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
  }

  gpu.hasFrame = true;
  // Logged once per renderer, so an error that repeats every frame does not flood the log.
  if (GLenum error = glGetError(); error != GL_NO_ERROR && !m_glErrorLogged) {
    log::Error("render: GL error 0x{:x} while drawing a frame", error);
    m_glErrorLogged = true;
  }
  m_stats.cachedTextures = gpu.textures.size();
  m_stats.submitCpuMs = ThreadCpuMs() - started;
}

// Can be called again without a new Render; it then shows the same frame.
void Renderer::Present(int windowWidth, int windowHeight) {
  Gpu& gpu = *m_gpu;
  if (!gpu.hasFrame) return;
  // Framebuffer 0 is the window's own.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  // Pixel for pixel at the same size; a frame drawn at another resolution is filtered to the window's.
  const GLint filter = windowWidth == gpu.width && windowHeight == gpu.height ? GL_NEAREST : GL_LINEAR;
  // Release sets colorFilter to 0, which equals neither filter, so the first Present after a
  // resize always sets it. A 720 x 1280 frame in a 1080 x 1920 window gets GL_LINEAR.
  if (filter != gpu.colorFilter) {
    glBindTexture(GL_TEXTURE_2D, gpu.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gpu.colorFilter = filter;
  }
  gpu.overlay.DrawWhole(gpu.color, windowWidth, windowHeight);
  gpu.scene.FenceStream();
}

// Blocks until the GL commands issued so far have completed.
void Renderer::Finish() { glFinish(); }

bool Renderer::Screenshot(const std::filesystem::path& file) const {
  const Gpu& gpu = *m_gpu;
  if (!gpu.hasFrame) {
    log::Error("render: no frame drawn yet, screenshot {} not written", file.string());
    return false;
  }
  // Four bytes per pixel: 720 x 1280 needs 3,686,400. The casts come before the multiplication so
  // that it is done in size_t, not int.
  std::vector<std::uint8_t> rgba(static_cast<size_t>(gpu.width) * static_cast<size_t>(gpu.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.framebuffer);
  // Rows are written without padding, as the size of the buffer assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);

  // Alpha is dropped, because what blending left in that channel would make parts of the picture
  // translucent. The 3,686,400 bytes above become 2,764,800.
  std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
  for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  std::error_code ec;
  // The error code is not examined: if the folder is missing, writing the PNG fails and is logged
  // below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // GL rows run bottom-up; PNG rows top-down.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(file.string().c_str(), gpu.width, gpu.height, 3, rgb.data(), gpu.width * 3)) {
    log::Error("render: screenshot {} cannot be written", file.string());
    return false;
  }
  return true;
}

}  // namespace engine
