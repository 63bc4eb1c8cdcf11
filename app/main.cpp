// mosaic: the game. In a window when a display exists, or headless for a number of frames, played by the
// autoplay bot or by a script of steps.
#include <CLI/CLI.hpp>
#include <SDL.h>

#include <array>
#include <future>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <filesystem>
#include <iostream>

#include "app/Autoplay.h"
#include "app/EmbeddedBackend.h"
#include "app/ScriptRunner.h"
#include "app/SessionReport.h"
#include "app/StepClock.h"
#include "app/WindowPhases.h"
#include "app/scene/GameScene.h"
#include "app/scene/SdkDemoScene.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/InstallAttribution.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DebugConsoleOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SafeArea.h"
#include "engine/resources/Resources.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiSubsystem.h"
#include "rewardsdk/ui/WithdrawPanel.h"
#include "rewardsdk/ui/ZTCanvas.h"
#include "game/DataManager.h"
#include "game/LevelManager.h"

namespace {

const auto g_processStart = std::chrono::steady_clock::now();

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
  std::string script;
  bool listObjects = false;
  bool debug = false;
  int level = 0;  // 0: the stored level
  std::string windowSize;
  std::string safeArea;
  std::string channel;
  bool sdkDemo = false;
  bool gles = false;
  std::string backendConfig;
  std::string payoutAccount;
};

// "WxH", both sides 16 to 8192 pixels.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (width < 16 || height < 16 || width > 8192 || height > 8192) return std::nullopt;
  return std::pair{width, height};
}

// "L,B,R,T", each 0 to 4096 pixels.
std::optional<std::array<int, 4>> ParseInsets(const std::string& text) {
  std::array<int, 4> v{};
  char rest = 0;
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &rest) != 4) return std::nullopt;
  for (int inset : v)
    if (inset < 0 || inset > 4096) return std::nullopt;
  return v;
}

// Wall time of the start-up's steps, for the report.
struct StartSteps {
  double window = 0.0, audio = 0.0, scene = 0.0;
  double sceneWait = 0.0;  // the window open, until the scene built beside it was done
};

double SinceMs(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

int UsageError(const std::string& message) {
  std::cerr << "mosaic: " << message << "\nRun with --help for the options.\n";
  return 2;
}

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
  auto* autoplay = cli.add_flag("--autoplay", options.autoplay, "Let the bot play (headless), pressing next after each level");
  cli.add_option("--levels", options.levels, "Levels the bot plays from the stored level")->check(CLI::Range(1, 100000));
  cli.add_option("--level-cap", options.capSeconds, "Simulated seconds the bot may spend on one level")
      ->check(CLI::Range(1.0, 1e6));
  cli.add_option("--screenshot", options.screenshot, "Save the last frame drawn to this PNG (needs a display)");
  cli.add_option("--script", options.script, "Play the steps of this file (see app/ScriptRunner.h); exit 1 when one fails")
      ->check(CLI::ExistingFile)
      ->excludes(autoplay);
  cli.add_option("--backend-config", options.backendConfig,
                 "Settings of the embedded reward backend (envelopes, withdrawal options, delays; see backend/README.md)")
      ->check(CLI::ExistingFile);
  cli.add_option("--payout-account", options.payoutAccount,
                 "The bot cashes out to this PayPal address once the balance covers the smallest option")
      ->needs(autoplay);
  cli.add_flag("--gles", options.gles, "Draw through an OpenGL ES 3.0 context, as on phones");
  cli.add_flag("--list-objects", options.listObjects, "Print the path of every object of the scene and exit");
  cli.add_flag("--debug", options.debug, "Show the debug panel's button on the HUD and start the debug console (` opens it)");
  cli.add_flag("--sdk-demo", options.sdkDemo, "Show the reward SDK's demonstration screen instead of the game")
      ->excludes(autoplay)
      ->excludes("--report");
  cli.add_option("--level", options.level, "Start at this level (stored as the level reached)")->check(CLI::Range(1, 1000000));
  cli.add_option("--window", options.windowSize, "Window (or headless screen) size WxH in pixels, e.g. 390x844");
  cli.add_option("--safe-area", options.safeArea,
                 "Screen edges a phone's notch and corners take, as LEFT,BOTTOM,RIGHT,TOP pixels (default none)");
  cli.add_option("--channel", options.channel,
                 "Install channel the desktop attribution reports (default: the setting, or an organic install)");
  cli.add_option("--log-level", options.logLevel, "debug, info, warn, error or off")
      ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return UsageError(e.what());
  }

  using engine::log::Level;
  const std::map<std::string, Level> levels = {
      {"debug", Level::Debug}, {"info", Level::Info}, {"warn", Level::Warn}, {"error", Level::Error}, {"off", Level::Off}};
  engine::log::SetLevel(levels.at(options.logLevel));

  if (!options.payoutAccount.empty() && !WithdrawPanel::IsEmail(options.payoutAccount))
    return UsageError("--payout-account must be an e-mail address");
  std::optional<BackendConfig> backendSettings;
  if (!options.backendConfig.empty()) {
    std::string error;
    backendSettings = BackendConfig::Load(options.backendConfig, error);
    if (!backendSettings) return UsageError("--backend-config " + options.backendConfig + ": " + error);
  }
  std::optional<std::pair<int, int>> screenSize;
  if (!options.windowSize.empty()) {
    screenSize = ParseWindowSize(options.windowSize);
    if (!screenSize) return UsageError("--window " + options.windowSize + ": expected WxH, e.g. 390x844, 16 to 8192 each");
  }

  std::optional<std::array<int, 4>> insets;
  if (!options.safeArea.empty()) {
    insets = ParseInsets(options.safeArea);
    if (!insets) return UsageError("--safe-area " + options.safeArea + ": expected LEFT,BOTTOM,RIGHT,TOP pixels, e.g. 0,34,0,47");
  }

  std::optional<mosaic::Script> script;
  if (!options.script.empty()) {
    std::string error;
    script = mosaic::LoadScript(options.script, &error);
    if (!script) return UsageError("script " + error);
  }

  // Without a display the game runs headless; screenshots need a window (an X server such as xvfb-run).
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  const bool hasDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY");
  const bool windowed = !options.headless && hasDisplay && !options.listObjects;
  const bool wantsScreenshots = !options.screenshot.empty() || (script && script->TakesScreenshots());
  if (wantsScreenshots && !hasDisplay) return UsageError("screenshots need a display (run under xvfb-run)");

  StartSteps start;
  engine::AppConfig config;
  config.headless = !windowed;
  // Runs that must repeat exactly (headless, a script, the bot) take web answers in lockstep with their
  // frames; a player's game in a window takes them as they come.
  config.lockstepNetwork = !windowed || script || options.autoplay;
  config.dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  config.assetDir = options.assetDir;
  // The window outlives the app: the app's subsystems and objects hold on to it until they go.
  std::unique_ptr<engine::Window> window;
  engine::App app(config);
  // The reward SDK's "embedded" base URLs name the reference backend in this process.
  auto& backend = app.AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(app, std::move(backendSettings)));
  if (options.level > 0) DataManager::SetLevel(options.level);
  engine::Camera::SetScreenSize(screenSize ? screenSize->first : 720, screenSize ? screenSize->second : 1280);

  const bool opensWindow = windowed || wantsScreenshots;
  // The subsystems in their order of every frame; the window's parts get the window once it is open.
  mosaic::WindowEvents* events = opensWindow ? &app.AddSubsystem(std::make_unique<mosaic::WindowEvents>()) : nullptr;
  app.AddSubsystem(std::make_unique<engine::InputSubsystem>());
  app.AddSubsystem(std::make_unique<engine::UiSubsystem>());
  auto stepTimes = std::make_shared<mosaic::StepTimes>();
  app.AddSubsystem(std::make_unique<mosaic::StepClockStart>(stepTimes));
  app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  app.AddSubsystem(std::make_unique<mosaic::StepClockStop>(stepTimes));
  mosaic::WindowOverlay* overlay = nullptr;
  mosaic::WindowDraw* draw = nullptr;
  if (opensWindow) {
    overlay = &app.AddSubsystem(std::make_unique<mosaic::WindowOverlay>());
    // A headless script draws only the frames it takes screenshots of.
    draw = &app.AddSubsystem(std::make_unique<mosaic::WindowDraw>(windowed || !options.screenshot.empty()));
  }

  auto applyInsets = [&] {
    if (!insets) return;
    const engine::Vec2 screen = engine::Camera::ScreenSize();
    engine::SafeArea::SetScreenSafeArea(engine::Rect2D{{static_cast<float>((*insets)[0]), static_cast<float>((*insets)[1])},
                                                       {screen.x - static_cast<float>((*insets)[2]),
                                                        screen.y - static_cast<float>((*insets)[3])}});
  };
  applyInsets();
  mosaic::SessionReport* report = nullptr;
  auto build = [&] {
    mosaic::RegisterTemplates();
    app.scene().Load([&](engine::Scene& scene) {
      if (options.sdkDemo) {
        mosaic::BuildSdkDemoScene(scene);
        return;
      }
      mosaic::BuildGameScene(scene, {.debug = options.debug});
      report = scene.CreateObject("SessionReport")->AddComponent<mosaic::SessionReport>();
    });
  };

  if (opensWindow) {
    engine::WindowConfig windowConfig;
    windowConfig.visible = windowed;
    if (screenSize) std::tie(windowConfig.width, windowConfig.height) = *screenSize;
    windowConfig.openGlEs = options.gles;
    // Scripts, screenshots and a size asked for see that screen, whatever the desktop.
    windowConfig.fitToDesktop = !script && options.screenshot.empty() && !screenSize;
    // The scene needs no window and the window no scene: the scene is built on a thread of its own while
    // this one opens the window (SDL's video and GL stay on this thread). Until the window is attached the
    // scene sees the screen size set above. Laid out once there, the interface has its texts rendered by
    // the time the first frame needs them.
    auto built = std::async(std::launch::async, [&] {
      const auto building = std::chrono::steady_clock::now();
      build();
      engine::DrawList2D laidOut;
      engine::UiSubsystem::BuildDrawList(laidOut);
      start.scene = SinceMs(building);
    });
    const auto opening = std::chrono::steady_clock::now();
    window = engine::Window::Open(windowConfig);
    start.window = SinceMs(opening);
    const auto waiting = std::chrono::steady_clock::now();
    built.get();
    start.sceneWait = SinceMs(waiting);
    if (!window && wantsScreenshots) {
      std::cerr << "mosaic: no window could be opened for the screenshots\n";
      return 1;
    }
    if (!window) std::cerr << "mosaic: no window could be opened; running headless\n";
  } else {
    const auto building = std::chrono::steady_clock::now();
    build();
    start.scene = SinceMs(building);
  }
  if (window) {
    const engine::Vec2 assumed = engine::Camera::ScreenSize();
    window->Attach();
    // A window fitted to a smaller desktop: the scene follows as it does a resize, the safe area at once.
    if (engine::Camera::ScreenSize() != assumed) applyInsets();
    events->Attach(*window);
    window->sdlEvents().Subscribe([](const SDL_Event& event) { engine::EventSystem::HandleSdlEvent(event); });
    // Escape is the desktop's back key: it closes the reward SDK's top view when that view allows it.
    window->sdlEvents().Subscribe([](const SDL_Event& event) {
      if (event.type == SDL_KEYDOWN && !event.key.repeat &&
          (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
        ZTCanvas::OnEscapeClicked();
    });
    overlay->Attach(engine::DebugConsoleOverlay::Create(*window));
    draw->Attach(*window);
  }
  // The audio device opens beside the first frames in a window (its first sound waits for it), at once
  // headless. No part of the scene's build plays a sound.
  const auto audioOpening = std::chrono::steady_clock::now();
  app.AddSubsystem(std::make_unique<engine::AudioSubsystem>(!windowed));
  start.audio = SinceMs(audioOpening);
  if (options.listObjects) {
    app.Frame();  // first updates: the stored level is built
    for (engine::GameObject* object : app.scene().AllObjects()) std::cout << object->Path() << "\n";
    return 0;
  }

  const auto framesBegan = std::chrono::steady_clock::now();  // the start is over: frames from here
  nlohmann::json extra = nlohmann::json::object();
  auto printReport = [&] {
    if (!report) {
      std::cerr << "mosaic: the SDK demo keeps no report\n";
      return;
    }
    nlohmann::json out = report->Build(app.wallSeconds());
    out.update(extra);
    if (!extra.contains("physics_step_ms")) out["physics_step_ms"] = mosaic::Summary(stepTimes->milliseconds);
    if (draw && draw->firstDrawn()) {
      out["first_frame_ms"] = std::chrono::duration<double, std::milli>(*draw->firstDrawn() - g_processStart).count();
      // What the time to the first frame went on. In a window the scene is built beside the window's
      // opening, which then waits `scene_wait` for it; the window's opening includes the renderer's set-up.
      // The scene's build includes the reward backend's start (its first request comes from the creation
      // steps); the first frame's update includes the first level's build; fonts open and pictures load
      // wherever they are first needed. The first frame's draw includes the driver's set-up of every
      // pipeline state it uses, its present the copy to the window and the swap.
      const double drawAndPresent = std::chrono::duration<double, std::milli>(*draw->firstDrawn() - draw->firstDrawStarted()).count();
      out["start_ms"] = {{"window", start.window},
                         {"renderer", window->rendererSetupMs()},
                         {"first_update", std::chrono::duration<double, std::milli>(draw->firstDrawStarted() - framesBegan).count()},
                         {"first_draw", drawAndPresent - draw->firstPresentMs()},
                         {"first_present", draw->firstPresentMs()},
                         {"audio", start.audio},
                         {"scene", start.scene},
                         {"scene_wait", start.sceneWait},
                         {"backend", backend.startMilliseconds()},
                         {"fonts", engine::TextRenderer::fontLoads().milliseconds},
                         {"font_faces", engine::TextRenderer::fontLoads().count},
                         {"textures", engine::Resources::textureLoads().milliseconds},
                         {"first_level", LevelManager::Instance()->GetLevelGenerator()->firstBuildMilliseconds()}};
    }
    std::cout << out.dump() << std::endl;
  };

  int exitCode = 0;
  if (script) {
    mosaic::ScriptRunner::Hooks hooks;
    hooks.screenshot = [&](const std::filesystem::path& file) {
      if (!window) return false;
      // The frame as it stands, drawn once more: taking a picture must not move the game on.
      engine::OverlayDrawList().Clear();
      engine::UiSubsystem::BuildDrawList(engine::OverlayDrawList());
      window->EndFrame();
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
      return window->renderer().Screenshot(file);
    };
    hooks.report = printReport;
    hooks.key = [&](const std::string& name, bool pressed) { return window && window->PushKey(name, pressed); };
    hooks.text = [&](const std::string& text) {
      if (!window) return false;
      window->PushText(text);
      return true;
    };
    exitCode = mosaic::ScriptRunner(app, hooks).Run(*script);
  } else if (options.autoplay) {
    mosaic::AutoplayResult result = mosaic::RunAutoplay(app, options.levels, options.capSeconds, *stepTimes, options.payoutAccount);
    extra = result.report;
    if (!result.allPassed) exitCode = 1;
  } else if (options.frames > 0) {
    app.RunFrames(options.frames);
  } else if (!windowed) {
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
  if (options.report) printReport();
  return exitCode;
}
