// The whole game at 720x1280 in a window, as `mosaic` runs it: the largest level with its HUD, the
// collector driving through the tower, every frame updated, stepped, laid out and drawn; and the cold
// start of a fresh install to its first drawn frame. Needs a display: run under xvfb-run (see README.md
// in this folder).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EmbeddedBackend.h"
#include "bench/common/ColdStart.h"
#include "app/WindowPhases.h"
#include "app/scene/GameScene.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/resources/Csv.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiSubsystem.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"


namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Marks the moment the frame's updates, physics and layout are done and drawing begins.
class UpdateDone : public engine::Subsystem {
 public:
  void EndFrame() override { cpuMs = ThreadCpuMs(); }
  double cpuMs = 0.0;
};

// The levels are ordered by cube count: the table's last row is the largest.
int LargestLevel() {
  std::optional<std::string> text = engine::Resources::LoadText("Data/LevelDesign.csv");
  std::optional<engine::CsvTable> table = text ? engine::ParseCsv(*text, nullptr) : std::nullopt;
  return table ? static_cast<int>(table->rows.size()) : 1;
}

struct Game {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::App> app;
  UpdateDone* updateDone = nullptr;
};

// The subsystems in the order the game adds them, windowed with a fixed simulated frame time.
bool StartGame(Game& game, bool largestLevel) {
  engine::WindowConfig windowConfig;
  windowConfig.fitToDesktop = false;
  windowConfig.vsync = false;
  game.window = engine::Window::Create(windowConfig);
  if (!game.window) return false;
  engine::AppConfig config;
  config.assetDir = MOSAIC_ASSET_DIR;
  game.app = std::make_unique<engine::App>(config);
  engine::App& app = *game.app;
  app.AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(app));
  if (largestLevel) DataManager::SetLevel(LargestLevel());
  app.AddSubsystem(std::make_unique<mosaic::WindowEvents>()).Attach(*game.window);
  app.AddSubsystem(std::make_unique<engine::InputSubsystem>());
  app.AddSubsystem(std::make_unique<engine::UiSubsystem>());
  app.AddSubsystem(std::make_unique<engine::AudioSubsystem>(true));
  app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  game.updateDone = &app.AddSubsystem(std::make_unique<UpdateDone>());
  app.AddSubsystem(std::make_unique<mosaic::WindowDraw>(true)).Attach(*game.window);
  mosaic::RegisterTemplates();
  app.scene().Load([](engine::Scene& scene) { mosaic::BuildGameScene(scene); });
  return true;
}

void BM_LargestLevelFrame(benchmark::State& state) {
  engine::log::SetLevel(engine::log::Level::Error);
  Game game;
  if (!StartGame(game, true)) {
    state.SkipWithError("no window or GL context: run under xvfb-run");
    return;
  }
  engine::App& app = *game.app;
  app.RunFrames(10);
  // Play: the collector drives up through the tower, which spills over the picture.
  GameManager::Instance()->StartGame();
  PlayerController* collector = GameManager::Instance()->player.Get();
  const engine::Vec3 start = collector->transform().position();
  collector->SetTargetPosition(start + engine::Vec3(0.0f, 0.0f, 6.0f));
  // Settled: the collector has gone through and the spilled cubes lie still again.
  if (state.range(0) == 1) app.RunFrames(900);
  engine::Renderer::Finish();

  std::vector<double> frame, cpu, update, submit;
  for (auto _ : state) {
    const auto started = Clock::now();
    const double cpuStarted = ThreadCpuMs();
    app.Frame();
    engine::Renderer::Finish();
    const auto ended = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
    frame.push_back(Ms(ended - started));
    update.push_back(game.updateDone->cpuMs - cpuStarted);
    submit.push_back(game.window->stats().submitCpuMs);
    cpu.push_back(update.back() + submit.back());
  }
  state.counters["cubes"] = LevelManager::Instance()->GetCurrentCubeCount();
  state.counters["frame_ms_median"] = Percentile(frame, 0.5);
  state.counters["frame_ms_p95"] = Percentile(frame, 0.95);
  state.counters["cpu_ms_median"] = Percentile(cpu, 0.5);
  state.counters["update_cpu_ms_median"] = Percentile(update, 0.5);
  state.counters["submit_cpu_ms_median"] = Percentile(submit, 0.5);
  state.counters["draw_calls"] = game.window->stats().drawCalls;
  state.counters["overlay_quads"] = game.window->stats().overlayQuads;
}
// 0: the 300 frames right after the collector hits the tower, the cubes tumbling; 1: once they lie still.
BENCHMARK(BM_LargestLevelFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The child: a fresh install's game up to its first drawn frame, reported on the pipe.
int FirstFrame(int reportFd) {
  engine::log::SetLevel(engine::log::Level::Error);
  Game game;
  if (!StartGame(game, false)) return 1;
  game.app->Frame();
  engine::Renderer::Finish();
  const char done = 1;
  return write(reportFd, &done, 1) == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) return FirstFrame(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
