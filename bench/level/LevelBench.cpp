// The game's largest levels on its real scene: building one from a warm pool, and the physics step while its
// tower tumbles and once the board has settled. Levels (stored level = benchmark argument):
//   1  a 20 x 15 opaque picture, two layers: 600 grooves, 600 cubes in two round towers
//   2  the same picture as an even level: the block tower, 17 layers of 12 x 3
//   3  "panda" (284 opaque pixels), two layers: 568 grooves and cubes, two round towers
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

  explicit Game(int level) {
    engine::log::SetLevel(engine::log::Level::Warn);
    engine::AppConfig config;
    config.assetDir = SharedContent().root();
    config.frameTime = 0.02f;
    app = std::make_unique<engine::App>(config);
    app->AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(*app));
    engine::Camera::SetScreenSize(720, 1280);
    app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app->AddSubsystem(std::make_unique<mosaic::StepClockStart>(steps));
    world = &app->AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    app->AddSubsystem(std::make_unique<mosaic::StepClockStop>(steps));
    mosaic::RegisterTemplates();
    DataManager::SetLevel(level);
    app->scene().Load([](engine::Scene& scene) { mosaic::BuildGameScene(scene); });
    LevelManager::Instance()->SetLayerCount(2);
    app->Frame();
  }

  double LastStep() const { return steps->milliseconds.back(); }
};

struct Percentiles {
  double median = 0.0, p95 = 0.0, max = 0.0;
};
Percentiles Of(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) { return samples[static_cast<size_t>(q * static_cast<double>(samples.size() - 1))]; };
  return {at(0.5), at(0.95), samples.back()};
}

void BM_BuildLevelWarmPool(benchmark::State& state) {
  const auto started = std::chrono::steady_clock::now();
  Game game(static_cast<int>(state.range(0)));
  // The game's start: the scene, the first build from an empty pool and the first physics step.
  state.counters["cold_start_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  LevelManager* levels = LevelManager::Instance();
  const int cubesMade = CubePool::CreatedCubeCount();
  const int groovesMade = CubePool::CreatedGrooveCount();
  std::vector<double> samples, recycling, firstSteps;
  const auto since = [](std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    // CreateLevel begins by recycling the level before; done first here, it is timed on its own.
    const auto start = std::chrono::steady_clock::now();
    levels->GetLevelGenerator()->Reset();
    const double recycled = since(start);
    levels->CreateLevel();
    const double ms = since(start);
    samples.push_back(ms);
    recycling.push_back(recycled);
    state.SetIterationTime(ms / 1000.0);
    // The physics step that follows, which puts the bodies back into the broadphase where the level placed
    // them, and so takes over part of the build's work.
    const auto step = std::chrono::steady_clock::now();
    game.world->FixedStep(0.02f);
    firstSteps.push_back(since(step));
  }
  const Percentiles p = Of(samples);
  state.counters["median_ms"] = p.median;
  state.counters["p95_ms"] = p.p95;
  state.counters["recycle_median_ms"] = Of(recycling).median;
  state.counters["first_step_median_ms"] = Of(firstSteps).median;
  state.counters["grooves"] = static_cast<double>(levels->GetLevelGenerator()->GetGrooveList().size());
  state.counters["cubes"] = levels->GetCurrentCubeCount();
  // Objects made while building from the warm pool: none expected.
  state.counters["new_cubes"] = CubePool::CreatedCubeCount() - cubesMade;
  state.counters["new_grooves"] = CubePool::CreatedGrooveCount() - groovesMade;
}
BENCHMARK(BM_BuildLevelWarmPool)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  std::vector<double> samples;
  double awake = 0.0;
  for (auto _ : state) {
    Game game(static_cast<int>(state.range(0)));
    KnockOver();
    double total = 0.0;
    for (int step = 0; step < 150; ++step) {
      Steer(step);
      game.app->Frame();
      samples.push_back(game.LastStep());
      total += game.LastStep();
      awake += game.world->awakeBodyCount();
    }
    state.SetIterationTime(total / 150.0 / 1000.0);
  }
  const Percentiles p = Of(samples);
  state.counters["median_ms"] = p.median;
  state.counters["p95_ms"] = p.p95;
  state.counters["max_ms"] = p.max;
  state.counters["awake"] = awake / static_cast<double>(samples.size());
}
BENCHMARK(BM_PhysicsStepTumbling)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// After the collapse, once every cube has fallen asleep (or 60 s have passed).
void BM_PhysicsStepSettled(benchmark::State& state) {
  std::vector<double> samples;
  double awake = 0.0, settleSeconds = 0.0;
  for (auto _ : state) {
    Game game(static_cast<int>(state.range(0)));
    KnockOver();
    int step = 0;
    for (; step < 3000 && (step < 150 || game.world->awakeBodyCount() > 1); ++step) {
      Steer(step);
      game.app->Frame();
    }
    settleSeconds += step * 0.02;
    double total = 0.0;
    for (int i = 0; i < 250; ++i) {
      game.app->Frame();
      samples.push_back(game.LastStep());
      total += game.LastStep();
      awake += game.world->awakeBodyCount();
    }
    state.SetIterationTime(total / 250.0 / 1000.0);
  }
  const Percentiles p = Of(samples);
  state.counters["median_ms"] = p.median;
  state.counters["p95_ms"] = p.p95;
  state.counters["awake"] = awake / static_cast<double>(samples.size());
  state.counters["settle_s"] = settleSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepSettled)->Arg(1)->Arg(2)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
