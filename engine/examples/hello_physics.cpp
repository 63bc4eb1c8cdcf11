// The engine without a window: an app, a physics world, a scene of a board and falling cubes. It steps the
// simulation until every cube has come to rest (or ten simulated seconds have passed) and prints where
// each one lies.
//   hello_physics
#include <cstdio>
#include <memory>

#include "engine/app/App.h"
#include "engine/examples/FallingCubes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

int main() {
  // Headless, every frame advances the clock by a fixed 1/50 s, so each run plays out the same.
  engine::AppConfig config;
  config.headless = true;
  config.frameTime = 0.02f;
  engine::App app(config);
  // Subsystems run each frame in the order added; physics steps at its fixed rate inside the frame.
  app.AddSubsystem(std::make_unique<engine::PhysicsWorld>());

  std::vector<engine::GameObject*> cubes;
  app.scene().Load([&](engine::Scene& scene) { cubes = examples::BuildFallingCubes(scene); });

  auto allAsleep = [&] {
    for (engine::GameObject* cube : cubes)
      if (!cube->GetComponent<engine::Rigidbody>()->IsSleeping()) return false;
    return true;
  };
  int frames = 0;
  while (frames < 500 && (frames == 0 || !allAsleep())) {
    app.Frame();
    ++frames;
  }

  const bool resting = allAsleep();
  std::printf("after %.2f simulated seconds %s\n", frames * config.frameTime,
              resting ? "every cube has come to rest" : "some cubes are still moving");
  // A cube rests on the board (its centre half an edge, 0.15, above the top) or on other cubes.
  bool onTheBoard = true;
  for (engine::GameObject* cube : cubes) {
    const engine::Vec3 p = cube->transform().position();
    const bool fell = p.y < 0.14f;
    onTheBoard = onTheBoard && !fell;
    std::printf("%s rests at (%.3f, %.3f, %.3f)%s\n", cube->name().c_str(), p.x, p.y, p.z,
                fell ? ", below the board's top" : "");
  }
  return resting && onTheBoard ? 0 : 1;
}
