/*
 * Keeps the shared state behind Screen and passes each call to the registered window, or to the
 * cameras' screen size when there is none. The state is plain globals without locking, and the
 * backend is a borrowed pointer that its owner must clear before it dies.
 */
#include "engine/render/Screen.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

Screen::Backend* g_backend = nullptr;
std::optional<Resolution> g_headlessDisplay;
std::optional<Resolution> g_requested;

}  // namespace

void Screen::SetBackend(Backend* backend) { g_backend = backend; }

Resolution Screen::currentResolution() {
  if (g_backend) return g_backend->DisplayResolution();
  if (g_headlessDisplay) return *g_headlessDisplay;
  const Vec2 size = Camera::ScreenSize();
  return {static_cast<int>(size.x), static_cast<int>(size.y)};
}

void Screen::SetHeadlessDisplay(std::optional<Resolution> display) { g_headlessDisplay = display; }

void Screen::SetResolution(int width, int height, bool fullscreen) {
  if (width < 1 || height < 1) {
    log::Error("screen: resolution {}x{} refused, both sides must be at least 1", width, height);
    return;
  }
  g_requested = Resolution{width, height};
  log::Info("screen: rendering at {}x{}{}", width, height, fullscreen ? ", full screen" : "");
  if (g_backend) g_backend->SetRenderResolution(*g_requested, fullscreen);
  else Camera::SetScreenSize(width, height);
}

std::optional<Resolution> Screen::requestedResolution() { return g_requested; }

// Forgets only the remembered values: the backend stays registered, and a size already applied
// stays in force.
void Screen::Reset() {
  g_requested.reset();
  g_headlessDisplay.reset();
}

}  // namespace engine
