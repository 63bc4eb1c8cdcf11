#pragma once
// The display and the resolution the game renders at. A phone renders full screen at whatever resolution
// the game sets and the display scales it up; the window does the same: it draws the frame at the set
// resolution and scales it to its own size. Headless, the display is the configured screen size.
//   Resolution display = Screen::currentResolution();
//   Screen::SetResolution(721, 1280, true);
#include <optional>

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

class Screen {
 public:
  // What a window offers to these calls; the window registers itself while it lives.
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual Resolution DisplayResolution() const = 0;
    virtual void SetRenderResolution(Resolution resolution, bool fullscreen) = 0;
  };
  static void SetBackend(Backend* backend);

  // The display's resolution in pixels: the window's drawable size, or headless the one set below (the
  // cameras' screen size until then).
  static Resolution currentResolution();
  static void SetHeadlessDisplay(std::optional<Resolution> display);

  // Renders at `width` x `height` from the next frame on; a size below 1 is refused with a log line.
  // Full screen is the only mode of a phone; a desktop window keeps the size its player gave it.
  static void SetResolution(int width, int height, bool fullscreen);
  // The last resolution set since start (or since Reset), if any.
  static std::optional<Resolution> requestedResolution();
  static void Reset();
};

}  // namespace engine
