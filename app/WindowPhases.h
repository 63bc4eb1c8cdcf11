#pragma once
// The window's parts go where the main loop needs them: its events before the input is read (WindowEvents,
// added first), the debug console's frame and then the drawing after the interface has built its overlay
// (WindowOverlay, WindowDraw, added last). They take their places before the window exists, since it opens
// while the scene is being built, and do nothing until they are given it. A headless run that only wants
// screenshots draws nothing on its own: its screenshots draw the frame as it stands.
#include <chrono>
#include <memory>
#include <optional>

#include "engine/app/App.h"
#include "engine/render/Window.h"

namespace mosaic {

class WindowEvents : public engine::Subsystem {
 public:
  void Attach(engine::Window& window) { m_window = &window; }
  void BeginFrame() override {
    if (m_window) m_window->BeginFrame();
  }

 private:
  engine::Window* m_window = nullptr;
};

// Runs an overlay drawn into the window's frame (the debug console) once it has one.
class WindowOverlay : public engine::Subsystem {
 public:
  void Attach(std::unique_ptr<engine::Subsystem> overlay) { m_overlay = std::move(overlay); }
  void EndFrame() override {
    if (m_overlay) m_overlay->EndFrame();
  }

 private:
  std::unique_ptr<engine::Subsystem> m_overlay;
};

class WindowDraw : public engine::Subsystem {
 public:
  explicit WindowDraw(bool everyFrame) : m_everyFrame(everyFrame) {}
  void Attach(engine::Window& window) { m_window = &window; }
  void EndFrame() override {
    if (!m_window || !m_everyFrame) return;
    const auto drawing = std::chrono::steady_clock::now();
    m_window->EndFrame();
    if (m_firstDrawn) return;
    m_firstDrawn = std::chrono::steady_clock::now();
    m_firstDrawStarted = drawing;
    m_firstPresentMs = m_window->stats().presentMs;
  }
  // When the first frame was drawn.
  std::optional<std::chrono::steady_clock::time_point> firstDrawn() const { return m_firstDrawn; }
  // When its drawing began, and the wall time of its copy to the window and swap (the rest is the draw).
  std::chrono::steady_clock::time_point firstDrawStarted() const { return m_firstDrawStarted; }
  double firstPresentMs() const { return m_firstPresentMs; }

 private:
  engine::Window* m_window = nullptr;
  bool m_everyFrame = true;
  std::optional<std::chrono::steady_clock::time_point> m_firstDrawn;
  std::chrono::steady_clock::time_point m_firstDrawStarted;
  double m_firstPresentMs = 0.0;
};

}  // namespace mosaic
