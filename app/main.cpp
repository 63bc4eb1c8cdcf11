// mosaic: the game. In a window when a display exists, or headless for a number of frames.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/Autoplay.h"
#include "app/SessionReport.h"
#include "app/StepClock.h"
#include "app/scene/GameScene.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"

namespace {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mosaic";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/mosaic";
  return std::filesystem::current_path() / "mosaic-data";
}

struct Options {
  bool headless = false;
  int frames = 0;
  bool report = false;
  std::string dataDir;
  std::string assetDir = MOSAIC_ASSET_DIR;
  std::string logLevel = "info";
  bool autoplay = false;
  int levels = 1;
  double capSeconds = 300.0;
  std::string screenshot;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App cli{"Mosaic: knock the cubes into the picture."};
  cli.add_flag("--headless", options.headless, "Run without a window, with a fixed simulated frame time");
  cli.add_option("--frames", options.frames, "Stop after this many frames (0: run until closed)")
      ->check(CLI::Range(0, 100000000));
  cli.add_flag("--report", options.report, "Print the run's report as one JSON line at the end");
  cli.add_option("--data-dir", options.dataDir, "Folder of the player's saved state (default $XDG_DATA_HOME/mosaic)");
  cli.add_option("--assets", options.assetDir, "Folder of the game content")->check(CLI::ExistingDirectory);
  cli.add_flag("--autoplay", options.autoplay, "Let the bot play (headless), pressing next after each level");
  cli.add_option("--levels", options.levels, "Levels the bot plays from the stored level")->check(CLI::Range(1, 100000));
  cli.add_option("--level-cap", options.capSeconds, "Simulated seconds the bot may spend on one level")
      ->check(CLI::Range(1.0, 1e6));
  cli.add_option("--screenshot", options.screenshot, "Save the last frame drawn to this PNG (needs a display)");
  cli.add_option("--log-level", options.logLevel, "debug, info, warn, error or off")
      ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "mosaic: " << e.what() << "\nRun with --help for the options.\n";
    return 2;
  }

  using engine::log::Level;
  const std::map<std::string, Level> levels = {
      {"debug", Level::Debug}, {"info", Level::Info}, {"warn", Level::Warn}, {"error", Level::Error}, {"off", Level::Off}};
  engine::log::SetLevel(levels.at(options.logLevel));

  // Without a display the game runs headless; a screenshot needs a window (an X server such as xvfb-run).
  const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  const bool windowed = !options.headless || !options.screenshot.empty();
  if (windowed && !hasDisplay && !options.screenshot.empty()) {
    std::cerr << "mosaic: --screenshot needs a display (run under xvfb-run)\n";
    return 2;
  }
  engine::AppConfig config;
  config.headless = options.headless || !hasDisplay;
  config.dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  config.assetDir = options.assetDir;
  engine::App app(config);
  engine::Camera::SetScreenSize(720, 1280);
  app.AddSubsystem(std::make_unique<engine::InputSubsystem>());
  auto stepTimes = std::make_shared<mosaic::StepTimes>();
  app.AddSubsystem(std::make_unique<mosaic::StepClockStart>(stepTimes));
  app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  app.AddSubsystem(std::make_unique<mosaic::StepClockStop>(stepTimes));
  engine::Window* window = nullptr;
  if (windowed && hasDisplay) {
    engine::WindowConfig windowConfig;
    windowConfig.visible = options.screenshot.empty() || !options.headless;
    if (auto created = engine::Window::Create(windowConfig)) window = &app.AddSubsystem(std::move(created));
    else std::cerr << "mosaic: no window could be opened; running headless\n";
  }

  mosaic::RegisterTemplates();
  mosaic::SessionReport* report = nullptr;
  app.scene().Load([&](engine::Scene& scene) {
    mosaic::BuildGameScene(scene);
    report = scene.CreateObject("SessionReport")->AddComponent<mosaic::SessionReport>();
  });

  int exitCode = 0;
  nlohmann::json extra = nlohmann::json::object();
  if (options.autoplay) {
    mosaic::AutoplayResult result = mosaic::RunAutoplay(app, options.levels, options.capSeconds, *stepTimes);
    extra = result.report;
    if (!result.allPassed) exitCode = 1;
  } else if (options.frames > 0) {
    app.RunFrames(options.frames);
  } else if (options.headless) {
    app.RunFrames(600);
  } else {
    app.Run();
  }

  if (!options.screenshot.empty()) {
    if (!window || !window->renderer().Screenshot(options.screenshot)) {
      std::cerr << "mosaic: screenshot " << options.screenshot << " could not be saved\n";
      exitCode = exitCode ? exitCode : 1;
    }
  }
  if (options.report) {
    nlohmann::json out = report->Build(app.wallSeconds());
    out.update(extra);
    if (!extra.contains("physics_step_ms")) out["physics_step_ms"] = mosaic::Summary(stepTimes->milliseconds);
    std::cout << out.dump() << std::endl;
  }
  return exitCode;
}
