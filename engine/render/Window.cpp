#include "engine/render/Window.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MOSAIC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MOSAIC_SANITIZED 1
#endif
#endif
#if MOSAIC_SANITIZED
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/internal/Gl.h"

namespace engine {
namespace {


// Mesa unloads its GL driver when the display closes. Under AddressSanitizer the leak check at exit then sees
// the blocks the driver holds through its own globals as leaked, from a library it cannot name; under
// ThreadSanitizer a library its suppressions name must never be unloaded. In sanitizer builds every library
// loaded once the context exists stays loaded to the end.
void KeepDriverLibrariesLoaded() {
#if MOSAIC_SANITIZED
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* list) {
        if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(list)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names)
    if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
#endif
}

// Room left for the title bar and frame on a real desktop.
constexpr int kDecorationHeight = 48;

// SDL reads the video driver when the video subsystem starts; the choice should not outlive that start.
bool InitVideo(bool offscreen) {
  const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string saved = previous ? previous : "";
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? saved.c_str() : nullptr);
  return ok;
}

}  // namespace

WindowSize FitWindowToDesktop(WindowSize logical, WindowSize usable) {
  if (logical.width <= 0 || logical.height <= 0 || usable.width <= 0 || usable.height <= 0) return logical;
  const double scale = std::min({1.0, static_cast<double>(usable.width) / logical.width,
                                 static_cast<double>(usable.height) / logical.height});
  return {std::max(1, static_cast<int>(std::floor(logical.width * scale))),
          std::max(1, static_cast<int>(std::floor(logical.height * scale)))};
}

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
  std::unique_ptr<Window> window = Open(config);
  if (window) window->Attach();
  return window;
}

std::unique_ptr<Window> Window::Open(const WindowConfig& requested) {
  WindowConfig config = requested;
#if MOSAIC_RENDER_GLES
  // Linked against libGLESv2 alone: an ES context, made through EGL as on a phone.
  config.openGlEs = true;
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
#endif
  if (!InitVideo(config.offscreen)) {
    log::Error("window: no video device ({}); run under xvfb-run or use the offscreen mode", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Window> window(new Window());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      config.openGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.openGlEs ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, config.openGlEs ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The frame is drawn into the renderer's own framebuffer; the window's needs colour only.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  WindowSize size{config.width, config.height};
  SDL_Rect usable{};
  // SDL falls back to the offscreen driver when there is no display; it has no real desktop to fit.
  const bool desktop = std::string_view(SDL_GetCurrentVideoDriver()) != "offscreen";
  if (config.fitToDesktop && desktop && SDL_GetDisplayUsableBounds(0, &usable) == 0)
    size = FitWindowToDesktop(size, {usable.w, usable.h - kDecorationHeight});

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  window->m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.width, size.height, flags);
  if (!window->m_window) {
    log::Error("window: cannot open a {}x{} window: {}", size.width, size.height, SDL_GetError());
    return nullptr;
  }
  window->m_context = SDL_GL_CreateContext(window->m_window);
  if (!window->m_context) {
    log::Error("window: cannot create an {} context: {}", config.openGlEs ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
               SDL_GetError());
    return nullptr;
  }
  KeepDriverLibrariesLoaded();
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  const auto settingUp = std::chrono::steady_clock::now();
  window->m_renderer = Renderer::Create();
  if (!window->m_renderer) return nullptr;
  window->m_rendererSetupMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - settingUp).count();
  window->UpdateSizes();
  log::Info("window: {}x{} ({}x{} pixels), {} on {}", window->m_windowWidth, window->m_windowHeight,
            window->m_drawableWidth, window->m_drawableHeight, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return window;
}

void Window::Attach() {
  m_attached = true;
  Screen::SetBackend(this);
  Camera::SetScreenSize(renderWidth(), renderHeight());
}

Window::~Window() {
  if (m_attached) Screen::SetBackend(nullptr);
  if (m_context) {
    SDL_GL_MakeCurrent(m_window, m_context);
    m_renderer.reset();
    SDL_GL_DeleteContext(m_context);
  }
  if (m_window) SDL_DestroyWindow(m_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateSizes() {
  SDL_GetWindowSize(m_window, &m_windowWidth, &m_windowHeight);
  const int drawableWidth = m_drawableWidth, drawableHeight = m_drawableHeight;
  SDL_GL_GetDrawableSize(m_window, &m_drawableWidth, &m_drawableHeight);
  // A resolution chosen for the old size would stretch the frame on the new one.
  if (m_renderResolution && (drawableWidth != m_drawableWidth || drawableHeight != m_drawableHeight)) {
    log::Info("window: resized to {}x{} pixels, drawing at that size again", m_drawableWidth, m_drawableHeight);
    m_renderResolution.reset();
  }
  if (m_attached) Camera::SetScreenSize(renderWidth(), renderHeight());
}

void Window::SetRenderResolution(Resolution resolution, bool /*fullscreen*/) {
  m_renderResolution = resolution;
  if (m_attached) Camera::SetScreenSize(renderWidth(), renderHeight());
}

bool Window::PushKey(const std::string& keyName, bool pressed) {
  const SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
  if (key == SDLK_UNKNOWN) return false;
  SDL_Event event{};
  event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = SDL_GetWindowID(m_window);
  event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return SDL_PushEvent(&event) == 1;
}

void Window::PushText(const std::string& utf8) {
  // One event per character, as a keyboard sends them.
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(m_window);
    const size_t copied = std::min({length, utf8.size() - i, sizeof(event.text.text) - 1});
    std::memcpy(event.text.text, utf8.data() + i, copied);
    SDL_PushEvent(&event);
    i += length;
  }
}

void Window::BeginFrame() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (m_eventFilter && m_eventFilter(event)) continue;
    HandleEvent(event);
    m_sdlEvents.Invoke(event);
  }
}

void Window::HandleEvent(const SDL_Event& event) {
  App* app = App::Current();
  switch (event.type) {
    case SDL_QUIT:
      if (app) app->Quit();
      return;
    case SDL_WINDOWEVENT: {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSizes(); break;
        // A touch held while the app goes to the background never comes up: it is cancelled instead.
        case SDL_WINDOWEVENT_MINIMIZED:
          m_minimised = true;
          Input::CancelPointers();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: m_minimised = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          m_focusLost = true;
          Input::CancelPointers();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m_focusLost = false; break;
        case SDL_WINDOWEVENT_CLOSE:
          if (app) app->Quit();
          break;
        default: break;
      }
      if (app) app->SetPaused(m_minimised || m_focusLost);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      // Mouse positions come in window units; the game works in the pixels it renders.
      const float sx = m_windowWidth > 0 ? static_cast<float>(renderWidth()) / m_windowWidth : 1.0f;
      const float sy = m_windowHeight > 0 ? static_cast<float>(renderHeight()) / m_windowHeight : 1.0f;
      SDL_Event scaled = event;
      if (event.type == SDL_MOUSEMOTION) {
        scaled.motion.x = static_cast<Sint32>(std::lround(event.motion.x * sx));
        scaled.motion.y = static_cast<Sint32>(std::lround(event.motion.y * sy));
      } else {
        scaled.button.x = static_cast<Sint32>(std::lround(event.button.x * sx));
        scaled.button.y = static_cast<Sint32>(std::lround(event.button.y * sy));
      }
      Input::HandleSdlEvent(scaled, renderWidth(), renderHeight());
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: Input::HandleSdlEvent(event, renderWidth(), renderHeight()); return;
    default: return;
  }
}

void Window::EndFrame() {
  m_renderer->Render(renderWidth(), renderHeight());
  const auto started = std::chrono::steady_clock::now();
  m_renderer->Present(m_drawableWidth, m_drawableHeight);
  SDL_GL_SwapWindow(m_window);
  m_stats = m_renderer->stats();
  m_stats.presentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace engine
