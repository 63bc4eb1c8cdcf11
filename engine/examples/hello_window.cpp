// The same scene in a window: the cubes fall onto the board while you watch. Close the window to stop.
//   hello_window [--frames N] [--screenshot FILE]
// Without a display (no X server, no Wayland) there is nothing to draw: it says so and exits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/examples/FallingCubes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Window.h"

int main(int argc, char** argv) {
  int frames = 0;  // 0: until the window is closed
  std::string screenshot;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(display && *display) && !(wayland && *wayland)) {
    std::printf("no display here: nothing to draw (hello_physics runs the same scene without one)\n");
    return 0;
  }

  // Windowed, the app follows the wall clock.
  engine::AppConfig config;
  config.headless = false;
  engine::App app(config);

  engine::WindowConfig windowConfig;
  windowConfig.title = "hello_window";
  windowConfig.width = 480;
  windowConfig.height = 640;
  std::unique_ptr<engine::Window> created = engine::Window::Create(windowConfig);
  if (!created) return 1;  // the window has logged why
  // The window reads its events when a frame begins and draws the scene when it ends.
  engine::Window& window = app.AddSubsystem(std::move(created));
  app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());

  app.scene().Load([](engine::Scene& scene) { examples::BuildFallingCubes(scene); });
  if (frames > 0) {
    app.RunFrames(frames);
  } else {
    app.Run();
  }
  if (!screenshot.empty() && !window.renderer().Screenshot(screenshot)) return 1;
  std::printf("the last frame drew %d meshes at %dx%d pixels\n", window.stats().meshInstances,
              window.drawableWidth(), window.drawableHeight());
  return 0;
}
