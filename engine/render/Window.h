#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core (or OpenGL ES 3.0) context, hooked into the
// main loop. BeginFrame feeds the window's events to the input, the app and the cameras; EndFrame renders
// the scene and the overlay and shows them. Sizes seen by the game are drawable pixels, or the resolution
// set through Screen, at which the frame is then drawn and scaled to the window. Add it before the
// InputSubsystem, so that a frame's events count in that frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Event.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowConfig {
  std::string title = "Mosaic";
  int width = 720;  // logical size, portrait
  int height = 1280;
  bool fitToDesktop = true;  // shrink, keeping the shape, when the desktop is smaller
  bool resizable = true;
  bool visible = true;      // a hidden window still renders and takes screenshots
  bool offscreen = false;   // no display server at all: SDL's offscreen driver over EGL
  bool openGlEs = false;    // OpenGL ES 3.0, as on phones
  bool vsync = true;
};

class Window : public Subsystem, public Screen::Backend {
 public:
  // Open, then Attach. Nothing (after one logged line) when no window, context or renderer can be made.
  static std::unique_ptr<Window> Create(const WindowConfig& config = {});
  // The window, its context (current on this thread) and its renderer, without touching what the game
  // shares (the screen's size, Screen's backend): the scene can be built on another thread meanwhile.
  // Nothing (after one logged line) when no window, context or renderer can be made.
  static std::unique_ptr<Window> Open(const WindowConfig& config = {});
  // From now on the screen is this window: the cameras get its size, Screen its resolutions.
  void Attach();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void BeginFrame() override;
  void EndFrame() override;

  Renderer& renderer() { return *m_renderer; }
  // The renderer's figures plus the time spent showing the frame.
  const FrameStats& stats() const { return m_stats; }
  // Wall time Open spent making the renderer (compiling and linking its shaders, making its buffers).
  double rendererSetupMs() const { return m_rendererSetupMs; }
  int drawableWidth() const { return m_drawableWidth; }
  int drawableHeight() const { return m_drawableHeight; }
  int windowWidth() const { return m_windowWidth; }
  int windowHeight() const { return m_windowHeight; }
  SDL_Window* handle() const { return m_window; }
  // Every SDL event of the window, after the window has handled it (keyboard and text for the interface).
  Event<const SDL_Event&>& sdlEvents() { return m_sdlEvents; }
  // Sees each event first; true keeps it from the window, the input and sdlEvents (an overlay that
  // has the keyboard or the pointer). One filter at a time; none to remove it.
  using EventFilter = std::function<bool(const SDL_Event&)>;
  void SetEventFilter(EventFilter filter) { m_eventFilter = std::move(filter); }
  // Puts a key press and release (an SDL key name such as "`" or "Return") or typed text into the
  // window's event queue, as a keyboard would; scripts type this way. False for an unknown key name.
  bool PushKey(const std::string& keyName, bool pressed);
  void PushText(const std::string& utf8);

  // Screen::Backend: the drawable size, and the resolution frames are drawn at until the window's size
  // changes.
  Resolution DisplayResolution() const override { return {m_drawableWidth, m_drawableHeight}; }
  void SetRenderResolution(Resolution resolution, bool fullscreen) override;
  int renderWidth() const { return m_renderResolution ? m_renderResolution->width : m_drawableWidth; }
  int renderHeight() const { return m_renderResolution ? m_renderResolution->height : m_drawableHeight; }

 private:
  Window() = default;
  void HandleEvent(const SDL_Event& event);
  void UpdateSizes();

  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  std::unique_ptr<Renderer> m_renderer;
  FrameStats m_stats;
  double m_rendererSetupMs = 0.0;
  Event<const SDL_Event&> m_sdlEvents;
  EventFilter m_eventFilter;
  std::optional<Resolution> m_renderResolution;
  int m_drawableWidth = 0;
  int m_drawableHeight = 0;
  int m_windowWidth = 0;
  int m_windowHeight = 0;
  bool m_minimised = false;
  bool m_focusLost = false;
  bool m_attached = false;
};

// The window size for `logical` on a desktop whose usable area is `usable`: unchanged when it fits,
// otherwise the largest size of the same shape that does.
struct WindowSize {
  int width = 0;
  int height = 0;
};
WindowSize FitWindowToDesktop(WindowSize logical, WindowSize usable);

}  // namespace engine
