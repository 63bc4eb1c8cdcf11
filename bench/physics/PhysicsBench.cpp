// One physics step of the game's board: 600 cubes of edge 0.18 in the block tower, knocked over by the
// collector at full speed, first while they tumble and then once the board has settled. Each benchmark
// iteration plays the scene once in each configuration (see Parts.h); the per-step median and 95th percentile
// are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "bench/physics/Parts.h"

namespace {

using engine::Vec3;

constexpr int kCubes = 600;
constexpr float kEdge = 0.18f;
constexpr float kStep = 0.02f;

// The timed part of a step, apart so that an instruction count can be taken of it alone.
[[gnu::noinline]] double TimedStep(engine::PhysicsWorld& world) {
  const auto start = std::chrono::steady_clock::now();
  world.FixedStep(kStep);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Board {
  engine::App app{engine::AppConfig{}};
  engine::PhysicsWorld& world;
  engine::Rigidbody* collector = nullptr;

  explicit Board(const engine::PhysicsSettings& settings)
      : world(app.AddSubsystem(std::make_unique<engine::PhysicsWorld>(settings))) {
    engine::Scene& scene = app.scene();
    engine::GameObject* ground = scene.CreateObject("Board");
    ground->transform().SetPosition(Vec3(0.0f, -0.1f, 0.0f));
    ground->transform().SetLocalScale(Vec3(30.0f, 0.2f, 30.0f));
    ground->AddComponent<engine::BoxCollider>();

    // The block tower: layers of 12 x 3 touching cubes, as the level generator stacks them.
    engine::GameObject* parent = scene.CreateObject("Cubes");
    parent->transform().SetPosition(Vec3(0.0f, kEdge * 0.5f, 3.0f));
    for (int i = 0; i < kCubes; ++i) {
      const int layer = i / 36, row = (i % 36) / 12, column = i % 12;
      engine::GameObject* cube = scene.CreateObject("Cube", &parent->transform());
      cube->transform().SetLocalPosition(Vec3(column - 6, layer, row - 1) * kEdge);
      cube->transform().SetLocalScale(Vec3(kEdge));
      cube->AddComponent<engine::BoxCollider>();
      auto* body = cube->AddComponent<engine::Rigidbody>();
      body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
      body->Sleep();
    }

    engine::GameObject* player = scene.CreateObject("Collector");
    player->SetTag("Player");
    player->transform().SetPosition(Vec3(-0.5f, 0.25f, 0.0f));
    player->transform().SetLocalScale(Vec3(1.0f, 0.5f, 0.3f));
    player->AddComponent<engine::BoxCollider>();
    collector = player->AddComponent<engine::Rigidbody>();
    collector->SetMass(5.0f);
    collector->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                              engine::RigidbodyConstraints::FreezePositionY);
    collector->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    world.FixedStep(kStep);
  }

  int awakeCubes() const { return world.awakeBodyCount() - (collector->IsSleeping() ? 0 : 1); }

  // Drives the collector through the tower's base and on, as a drag across the board would.
  double Step(int index) {
    const Vec3 target = index < 60 ? Vec3(-0.5f, 0.25f, 6.0f) : Vec3(2.0f, 0.25f, 6.5f);
    const Vec3 d = target - collector->position();
    const float distance = glm::length(d);
    collector->SetVelocity(distance > 1e-5f ? d / distance * std::clamp(distance / 6.0f, 0.0f, 1.0f) * 15.0f : Vec3(0.0f));
    return TimedStep(world);
  }
};

// The 150 steps (3 s) after the collector reaches the tower: the whole tower is awake and falling.
void BM_StepTumbling(benchmark::State& state) {
  bench::Figure steps("step");
  std::vector<double> awake(bench::Configurations().size());
  int round = 0;
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t c : bench::RoundOrder(round)) {
      Board board(bench::Configurations()[c].settings);
      int step = 0;
      while (board.awakeCubes() < kCubes / 2 && step < 200) board.Step(step++);
      for (int i = 0; i < 150; ++i) {
        const double ms = board.Step(step++);
        steps.Add(c, round, ms);
        total += ms;
        awake[c] += board.awakeCubes() / 150.0;
      }
    }
    state.SetIterationTime(total / 150.0 / 1000.0);
    ++round;
  }
  steps.Report(state);
  state.counters["awake_cubes"] = awake[0] / round;
}

// After the collapse, once every cube lies still.
void BM_StepSettled(benchmark::State& state) {
  bench::Figure steps("step");
  std::vector<double> settleSeconds(bench::Configurations().size());
  int round = 0;
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t c : bench::RoundOrder(round)) {
      Board board(bench::Configurations()[c].settings);
      int step = 0;
      while (board.awakeCubes() < kCubes / 2 && step < 200) board.Step(step++);
      const int collapse = step;
      while (board.awakeCubes() > 0 && step < collapse + 3000) board.Step(step++);
      settleSeconds[c] += (step - collapse) * kStep;
      for (int i = 0; i < 250; ++i) {
        const double ms = board.Step(step++);
        steps.Add(c, round, ms);
        total += ms;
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
  for (auto [name, run] : {std::pair{"BM_StepTumbling", &BM_StepTumbling}, std::pair{"BM_StepSettled", &BM_StepSettled}})
    benchmark::RegisterBenchmark(name, run)->UseManualTime()->Iterations(bench::Rounds())->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
