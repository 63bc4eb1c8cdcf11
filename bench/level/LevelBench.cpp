// The game's largest levels on its real scene: building one from a warm pool, and the physics step while its
// tower tumbles and once the board has settled. Levels (stored level = benchmark argument):
//   1  a 20 x 15 opaque picture, two layers: 600 grooves, 600 cubes in two round towers
//   2  the same picture as an even level: the block tower, 17 layers of 12 x 3
//   3  "panda" (284 opaque pixels), two layers: 568 grooves and cubes, two round towers
// Each round plays every physics configuration given (see bench/physics/Parts.h) in turn.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/EmbeddedBackend.h"
#include "app/StepClock.h"
#include "app/scene/GameScene.h"
#include "bench/physics/Parts.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/Cube.h"
#include "game/CubePool.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

// A copy of the game's content with the benchmark's level table and picture.
class Content {
 public:
  Content() : m_root(fs::temp_directory_path() / ("mosaic-level-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(m_root);
    fs::create_directories(m_root);
    fs::copy(MOSAIC_ASSET_DIR, m_root, fs::copy_options::recursive);
    std::ofstream(m_root / "Data/LevelDesign.csv") << "_LEVEL,_Image\n1,grid300\n2,grid300\n3,panda\n";
    const int width = 20, height = 15;
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 255);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = static_cast<unsigned char>(i % 200);
    stbi_write_png((m_root / "Textures/PixelImages/grid300.png").c_str(), width, height, 4, rgba.data(), width * 4);
  }
  ~Content() { fs::remove_all(m_root); }
  const fs::path& root() const { return m_root; }

 private:
  fs::path m_root;
};

const Content& SharedContent() {
  static Content content;
  return content;
}

// The game headless at one physics step per frame, the stored level built with two layers.
struct Game {
  std::shared_ptr<mosaic::StepTimes> steps = std::make_shared<mosaic::StepTimes>();
  std::unique_ptr<engine::App> app;
  engine::PhysicsWorld* world = nullptr;

  Game(int level, const engine::PhysicsSettings& settings) {
    engine::log::SetLevel(engine::log::Level::Warn);
    engine::AppConfig config;
    config.assetDir = SharedContent().root();
    config.frameTime = 0.02f;
    app = std::make_unique<engine::App>(config);
    app->AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(*app));
    engine::Camera::SetScreenSize(720, 1280);
    app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app->AddSubsystem(std::make_unique<mosaic::StepClockStart>(steps));
    world = &app->AddSubsystem(std::make_unique<engine::PhysicsWorld>(settings));
    app->AddSubsystem(std::make_unique<mosaic::StepClockStop>(steps));
    mosaic::RegisterTemplates();
    DataManager::SetLevel(level);
    app->scene().Load([](engine::Scene& scene) { mosaic::BuildGameScene(scene); });
    LevelManager::Instance()->SetLayerCount(2);
    app->Frame();
  }

  double LastStep() const { return steps->milliseconds.back(); }
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The game's start (the scene, the first build from an empty pool and the first physics step), then the
// level built again and again from the warm pool, each build followed by one physics step as in the game.
// Each round starts every configuration's game anew and builds kBuilds times in it.
constexpr int kBuilds = 40;
void BM_BuildLevelWarmPool(benchmark::State& state) {
  bench::Figure builds("build"), recycling("recycle"), firstSteps("first_step"), coldStarts("cold_start");
  int round = 0;
  double newCubes = 0, newGrooves = 0, grooves = 0, cubes = 0;
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t c : bench::RoundOrder(round)) {
      const auto started = std::chrono::steady_clock::now();
      Game game(static_cast<int>(state.range(0)), bench::Configurations()[c].settings);
      coldStarts.Add(c, round, Since(started));
      LevelManager* levels = LevelManager::Instance();
      const int cubesMade = CubePool::CreatedCubeCount();
      const int groovesMade = CubePool::CreatedGrooveCount();
      for (int i = 0; i < kBuilds; ++i) {
        // CreateLevel begins by recycling the level before; done first here, it is timed on its own.
        const auto start = std::chrono::steady_clock::now();
        levels->GetLevelGenerator()->Reset();
        const double recycled = Since(start);
        levels->CreateLevel();
        const double ms = Since(start);
        builds.Add(c, round, ms);
        recycling.Add(c, round, recycled);
        total += ms;
        // The physics step that follows, which puts the bodies back into the broadphase where the level
        // placed them, and so takes over part of the build's work.
        const auto step = std::chrono::steady_clock::now();
        game.world->FixedStep(0.02f);
        firstSteps.Add(c, round, Since(step));
      }
      grooves = static_cast<double>(levels->GetLevelGenerator()->GetGrooveList().size());
      cubes = levels->GetCurrentCubeCount();
      // Objects made while building from the warm pool: none expected.
      newCubes += CubePool::CreatedCubeCount() - cubesMade;
      newGrooves += CubePool::CreatedGrooveCount() - groovesMade;
    }
    state.SetIterationTime(total / kBuilds / 1000.0);
    ++round;
  }
  builds.Report(state);
  recycling.Report(state, false);
  firstSteps.Report(state, false);
  coldStarts.Report(state, false);
  state.counters["grooves"] = grooves;
  state.counters["cubes"] = cubes;
  state.counters["new_cubes"] = newCubes;
  state.counters["new_grooves"] = newGrooves;
}

// Play started, every cube woken, and the collector driven through the towers as a drag would.
void KnockOver() {
  GameManager* session = GameManager::Instance();
  session->StartGame();
  for (Cube* cube : LevelManager::Instance()->GetLevelGenerator()->GetCubeList()) cube->GetRigidbody()->WakeUp();
  PlayerController* collector = session->player.Get();
  const float y = collector->transform().position().y;
  collector->SetTargetPosition({-1.1f, y, 0.6f});
}
void Steer(int step) {
  PlayerController* collector = GameManager::Instance()->player.Get();
  const float y = collector->transform().position().y;
  if (step == 60) collector->SetTargetPosition({1.1f, y, -2.6f});
  if (step == 110) collector->SetTargetPosition({1.1f, y, 0.6f});
}

// The 150 steps (3 s) after the wake: the whole tower awake, falling and rolling.
void BM_PhysicsStepTumbling(benchmark::State& state) {
  bench::Figure steps("step");
  double awake = 0.0;
  int round = 0;
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t c : bench::RoundOrder(round)) {
      Game game(static_cast<int>(state.range(0)), bench::Configurations()[c].settings);
      KnockOver();
      for (int step = 0; step < 150; ++step) {
        Steer(step);
        game.app->Frame();
        steps.Add(c, round, game.LastStep());
        total += game.LastStep();
        if (c == 0) awake += game.world->awakeBodyCount() / 150.0;
      }
    }
    state.SetIterationTime(total / 150.0 / 1000.0);
    ++round;
  }
  steps.Report(state);
  state.counters["awake"] = awake / round;
}

// After the collapse, once every cube has fallen asleep (or 60 s have passed).
void BM_PhysicsStepSettled(benchmark::State& state) {
  bench::Figure steps("step");
  std::vector<double> settleSeconds(bench::Configurations().size());
  int round = 0;
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t c : bench::RoundOrder(round)) {
      Game game(static_cast<int>(state.range(0)), bench::Configurations()[c].settings);
      KnockOver();
      int step = 0;
      for (; step < 3000 && (step < 150 || game.world->awakeBodyCount() > 1); ++step) {
        Steer(step);
        game.app->Frame();
      }
      settleSeconds[c] += step * 0.02;
      for (int i = 0; i < 250; ++i) {
        game.app->Frame();
        steps.Add(c, round, game.LastStep());
        total += game.LastStep();
      }
    }
    state.SetIterationTime(total / 250.0 / 1000.0);
    ++round;
  }
  steps.Report(state);
  for (std::size_t c = 0; c < settleSeconds.size(); ++c)
    state.counters["settle_s" + bench::Suffix(c)] = settleSeconds[c] / round;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::TakePartsArguments(argc, argv)) return 2;
  const auto add = [](const char* name, void (*run)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, run)->UseManualTime()->Iterations(bench::Rounds())->Unit(benchmark::kMillisecond);
  };
  add("BM_BuildLevelWarmPool", &BM_BuildLevelWarmPool)->Arg(1)->Arg(2)->Arg(3);
  add("BM_PhysicsStepTumbling", &BM_PhysicsStepTumbling)->Arg(1)->Arg(2);
  add("BM_PhysicsStepSettled", &BM_PhysicsStepSettled)->Arg(1)->Arg(2);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
