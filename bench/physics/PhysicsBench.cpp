// One physics step of the game's board: 600 cubes of edge 0.18 in the block tower, knocked over by the
// collector at full speed, first while they tumble and then once the board has settled. Each benchmark
// iteration plays the scene; the per-step median and 95th percentile are reported as counters.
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

namespace {

using engine::Vec3;

constexpr int kCubes = 600;
constexpr float kEdge = 0.18f;
constexpr float kStep = 0.02f;

struct Board {
  engine::App app{engine::AppConfig{}};
  engine::PhysicsWorld& world = app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
  engine::Rigidbody* collector = nullptr;

  Board() {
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
    const auto start = std::chrono::steady_clock::now();
    world.FixedStep(kStep);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

void Report(benchmark::State& state, std::vector<double> samples, double awakeSum) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) { return samples[static_cast<size_t>(q * static_cast<double>(samples.size() - 1))]; };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = samples.back();
  state.counters["awake_cubes"] = awakeSum / static_cast<double>(samples.size());
}

// The 150 steps (3 s) after the collector reaches the tower: the whole tower is awake and falling.
void BM_StepTumbling(benchmark::State& state) {
  std::vector<double> samples;
  double awake = 0.0;
  for (auto _ : state) {
    Board board;
    int step = 0;
    while (board.awakeCubes() < kCubes / 2 && step < 200) board.Step(step++);
    double total = 0.0;
    for (int i = 0; i < 150; ++i) {
      const double ms = board.Step(step++);
      samples.push_back(ms);
      total += ms;
      awake += board.awakeCubes();
    }
    state.SetIterationTime(total / 150.0 / 1000.0);
  }
  Report(state, samples, awake);
}
BENCHMARK(BM_StepTumbling)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// After the collapse, once every cube lies still.
void BM_StepSettled(benchmark::State& state) {
  std::vector<double> samples;
  double awake = 0.0;
  double settleSeconds = 0.0;
  for (auto _ : state) {
    Board board;
    int step = 0;
    while (board.awakeCubes() < kCubes / 2 && step < 200) board.Step(step++);
    const int collapse = step;
    while (board.awakeCubes() > 0 && step < collapse + 3000) board.Step(step++);
    settleSeconds += (step - collapse) * kStep;
    double total = 0.0;
    for (int i = 0; i < 250; ++i) {
      const double ms = board.Step(step++);
      samples.push_back(ms);
      total += ms;
      awake += board.awakeCubes();
    }
    state.SetIterationTime(total / 250.0 / 1000.0);
  }
  Report(state, samples, awake);
  state.counters["settle_s"] = settleSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepSettled)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
