#pragma once
// Draws the debug console in a window with Dear ImGui (SDL2 and OpenGL 3 backends): the log with a level
// filter and a search field, the product analytics events, and a command line. The backquote key opens
// and closes it. While it is open it takes the keyboard, and presses on it never reach the game. It is
// drawn at the end of each frame into the frame itself, so screenshots show it. Add it after the
// interface subsystem and before the window's drawing; it does nothing until DebugConsole::Start.
#include <memory>

#include "engine/app/App.h"
#include "engine/render/Window.h"

namespace engine {

class DebugConsoleOverlay : public Subsystem {
 public:
  // Nothing (after one log line) when ImGui cannot start on the window's context.
  static std::unique_ptr<DebugConsoleOverlay> Create(Window& window);
  ~DebugConsoleOverlay() override;
  DebugConsoleOverlay(const DebugConsoleOverlay&) = delete;
  DebugConsoleOverlay& operator=(const DebugConsoleOverlay&) = delete;

  // Builds this frame's console (its drawing happens when the window draws the frame).
  void EndFrame() override;

 private:
  struct Impl;
  explicit DebugConsoleOverlay(Window& window);

  std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
