// mosaic: the game. In a window when a display exists, or headless for a number of frames.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/SessionReport.h"
#include "app/scene/GameScene.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"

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

  engine::AppConfig config;
  config.headless = true;
  config.dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  config.assetDir = options.assetDir;
  engine::App app(config);
  engine::Camera::SetScreenSize(720, 1280);
  app.AddSubsystem(std::make_unique<engine::InputSubsystem>());

  mosaic::RegisterTemplates();
  mosaic::SessionReport* report = nullptr;
  app.scene().Load([&](engine::Scene& scene) {
    mosaic::BuildGameScene(scene);
    report = scene.CreateObject("SessionReport")->AddComponent<mosaic::SessionReport>();
  });

  if (options.frames > 0) app.RunFrames(options.frames);
  else if (options.headless) app.RunFrames(600);
  else app.Run();

  if (options.report) std::cout << report->Build(app.wallSeconds()).dump() << std::endl;
  return 0;
}
