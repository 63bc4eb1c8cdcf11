// How attached the collector feels to the finger, measured on the game's real scene headless (level 1 of the
// shipped table, a 720 x 1280 screen, 60 frames and 50 physics steps a second), the finger fed to the input as
// a player's would be. Every figure is in screen pixels, so it reads the same whatever the board's scale:
//   steady lag   in a steady sideways drag, how far the collector trails the point the finger holds it by
//                (finger + the offset of the press), averaged once the drag is under way;
//   fast drag    a 210 px flick in 0.15 s and a quicker-than-steady 210 px drag in 0.45 s: the share of the
//                way the collector has covered when the finger lifts, and half a second later.
// Each row is one setting of the drag's lead (InputController::leadShare: 0 is the target under the finger,
// as the collector's speed rule alone gives; 1 makes up the whole lag of its time constant).
//   build/bench/feel/feel_bench
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/EmbeddedBackend.h"
#include "app/scene/GameScene.h"
#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/InputController.h"
#include "game/PlayerController.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

class Game {
 public:
  Game(float gain, float leadShare) : m_data(fs::temp_directory_path() / ("mosaic-feel-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(m_data);
    engine::AppConfig config;
    config.assetDir = MOSAIC_ASSET_DIR;
    config.dataDir = m_data;
    m_app = std::make_unique<engine::App>(config);
    m_app->AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(*m_app));
    engine::Camera::SetScreenSize(720, 1280);
    m_app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    m_app->AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    mosaic::RegisterTemplates();
    DataManager::SetLevel(1);
    m_app->scene().Load([](engine::Scene& scene) { mosaic::BuildGameScene(scene); });
    m_app->Frame();
    InputController::Instance()->dragGain = gain;
    InputController::Instance()->leadShare = leadShare;
    m_finger = Collector();
    engine::Input::PointerDown(0, m_finger);
    m_app->Frame();
    m_offset = Collector() - m_finger;
  }
  ~Game() {
    m_app.reset();
    fs::remove_all(m_data);
  }

  static Vec2 Collector() {
    return Vec2(engine::Camera::main()->WorldToScreenPoint(GameManager::Instance()->player->transform().position()));
  }
  // Where the finger holds the collector: the finger plus the offset of its press.
  Vec2 Held() const { return m_finger + m_offset; }
  float FrameTime() const { return m_app->config().frameTime; }

  // Moves the finger by `by` at a steady speed over `seconds`, calling `each` after every frame.
  template <class Each>
  void Drag(Vec2 by, float seconds, Each each) {
    const Vec2 from = m_finger;
    const int frames = std::max(1, static_cast<int>(seconds / FrameTime() + 0.5f));
    for (int i = 1; i <= frames; ++i) {
      m_finger = from + by * (static_cast<float>(i) / static_cast<float>(frames));
      engine::Input::PointerMove(0, m_finger);
      m_app->Frame();
      each(static_cast<float>(i) * FrameTime());
    }
  }
  void Drag(Vec2 by, float seconds) {
    Drag(by, seconds, [](float) {});
  }
  void Wait(float seconds) { m_app->RunFrames(static_cast<int>(seconds / FrameTime() + 0.5f)); }
  void Lift() {
    engine::Input::PointerUp(0, m_finger);
    m_app->Frame();
  }
  void Press() {
    m_finger = Collector();
    engine::Input::PointerDown(0, m_finger);
    m_app->Frame();
    m_offset = Collector() - m_finger;
  }

 private:
  fs::path m_data;
  std::unique_ptr<engine::App> m_app;
  Vec2 m_finger{0.0f};
  Vec2 m_offset{0.0f};
};

// Mean distance the collector trails the held point over a steady 440 px drag at `speed` px/s, once 0.6 s
// into it (a steady state is reached within two time constants).
float SteadyLag(float gain, float leadShare, float speed) {
  Game game(gain, leadShare);
  game.Drag({-220, 0}, 1.0f);
  game.Wait(1.5f);
  double sum = 0.0;
  int count = 0;
  game.Drag({440, 0}, 440.0f / speed, [&](float t) {
    if (t < 0.6f) return;
    sum += glm::length(Game::Collector() - game.Held());
    ++count;
  });
  return count ? static_cast<float>(sum / count) : 0.0f;
}

struct Share {
  float atLift = 0.0f, halfSecondLater = 0.0f;
};

// The share of a 210 px sideways drag over `seconds` that the collector has covered when the finger lifts,
// and half a second later.
Share FastDrag(float gain, float leadShare, float seconds) {
  Game game(gain, leadShare);
  game.Drag({-200, 0}, 1.0f);
  game.Wait(1.5f);
  game.Lift();
  game.Press();
  const float start = Game::Collector().x;
  game.Drag({210, 0}, seconds);
  Share share;
  share.atLift = (Game::Collector().x - start) / 210.0f;
  game.Lift();
  game.Wait(0.5f - game.FrameTime());
  share.halfSecondLater = (Game::Collector().x - start) / 210.0f;
  return share;
}

}  // namespace

int main() {
  engine::log::SetLevel(engine::log::Level::Off);
  std::printf("%-4s %-5s | %-16s | %-16s | %-23s | %-23s\n", "gain", "lead", "steady lag 160/s", "steady lag 400/s",
              "flick 210 px in 0.15 s", "drag 210 px in 0.45 s");
  std::printf("%-10s | %-16s | %-16s | %-23s | %-23s\n", "", "px", "px", "at lift / 0.5 s later", "at lift / 0.5 s later");
  for (float gain : {1.0f, 2.0f, 4.0f, 6.0f})
    for (float lead : {0.0f, 1.0f}) {
      const float slow = SteadyLag(gain, lead, 160.0f), quick = SteadyLag(gain, lead, 400.0f);
      const Share flick = FastDrag(gain, lead, 0.15f), drag = FastDrag(gain, lead, 0.45f);
      std::printf("%-4.0f %-5.2f | %16.1f | %16.1f | %8.0f %% / %6.0f %%    | %8.0f %% / %6.0f %%\n", gain, lead, slow,
                  quick, flick.atLift * 100, flick.halfSecondLater * 100, drag.atLift * 100, drag.halfSecondLater * 100);
    }
  return 0;
}
