#pragma once
// The window's two halves go where the main loop needs them: its events before the input is read
// (WindowEvents, added first), its drawing after the interface has built its overlay (WindowDraw, added
// last). A headless run that only wants screenshots draws nothing on its own: its screenshots draw the frame
// as it stands.
#include <chrono>
#include <optional>

#include "engine/app/App.h"
#include "engine/render/Window.h"

namespace mosaic {

class WindowEvents : public engine::Subsystem {
 public:
  explicit WindowEvents(engine::Window& window) : m_window(window) {}
  void BeginFrame() override { m_window.BeginFrame(); }

 private:
  engine::Window& m_window;
};

class WindowDraw : public engine::Subsystem {
 public:
  WindowDraw(engine::Window& window, bool everyFrame) : m_window(window), m_everyFrame(everyFrame) {}
  void EndFrame() override {
    if (!m_everyFrame) return;
    m_window.EndFrame();
    if (!m_firstDrawn) m_firstDrawn = std::chrono::steady_clock::now();
  }
  // When the first frame was drawn.
  std::optional<std::chrono::steady_clock::time_point> firstDrawn() const { return m_firstDrawn; }

 private:
  engine::Window& m_window;
  bool m_everyFrame = true;
  std::optional<std::chrono::steady_clock::time_point> m_firstDrawn;
};

}  // namespace mosaic
