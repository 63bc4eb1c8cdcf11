#pragma once
// The game's real scene and HUD in a headless app: input, interface, silent audio and physics, the
// content of assets/Resources, and a key-value store in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/EmbeddedBackend.h"
#include "app/scene/GameScene.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSubsystem.h"
#include "game/GameManager.h"
#include "rewardsdk/services/Net.h"
#include "ui/AudioManager.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestFolder.h"
#include "ui/UIManager.h"

namespace hudtest {

using testsupport::LogLines;

class HudFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = testsupport::FreshTestFolder("mosaic-hud");
    UIManager::SetDrawSeed(std::nullopt);
  }
  void TearDown() override {
    app.reset();
    UIManager::SetDrawSeed(std::nullopt);
    std::filesystem::remove_all(dataDir);
  }

  // Starts the game on the stored state of the data folder; `before` may write stored values first.
  void StartGame(const std::function<void()>& before = nullptr) {
    app.reset();
    engine::AppConfig config;
    config.headless = headless;
    config.assetDir = MOSAIC_ASSET_DIR;
    config.dataDir = dataDir;
    app = std::make_unique<engine::App>(config);
    app->AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(*app));
    if (before) before();
    engine::Camera::SetScreenSize(720, 1280);
    app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app->AddSubsystem(std::make_unique<engine::UiSubsystem>());
    app->AddSubsystem(std::make_unique<engine::AudioSubsystem>(true));
    app->AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    mosaic::RegisterTemplates();
    app->scene().Load([this](engine::Scene& scene) { mosaic::BuildGameScene(scene, sceneOptions); });
    app->Frame();
    WaitForStrategy();
  }

  // The strategy values come from the embedded reward backend a few milliseconds after the start (its
  // "insstrategy" has begin 2); every test waits for them, so a late answer cannot overwrite what the test
  // set. An answer that never comes fails the test: what follows would run on the wrong values.
  void WaitForStrategy() {
    if (!Net::strategy) return;  // the reward SDK starts once a process: later apps ask nothing
    const StrageData defaults{1, 1, 100};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto same = [&](const StrageData& s) {
      return s.begin == defaults.begin && s.interval == defaults.interval && s.rate == defaults.rate;
    };
    while (same(game().strageData) && std::chrono::steady_clock::now() < until) {
      app->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (same(game().strageData)) ADD_FAILURE() << "the strategy answer of the embedded backend did not arrive";
  }

  UIManager& hud() { return *UIManager::Instance(); }
  GameManager& game() { return *GameManager::Instance(); }
  engine::GameObject* Find(const std::string& path) { return app->scene().Find(path); }
  bool Active(const std::string& path) {
    engine::GameObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) {
    engine::GameObject* object = Find(path);
    auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : "<no text at " + path + ">";
  }
  void RunSeconds(float seconds) { app->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // A real press and release on the element's centre.
  void Click(const std::string& path) {
    engine::GameObject* object = Find(path);
    ASSERT_NE(object, nullptr) << path;
    std::optional<engine::Vec2> centre = engine::RectTransform::ScreenCenterOf(*object);
    ASSERT_TRUE(centre) << path;
    engine::Input::PointerDown(0, *centre);
    app->Frame();
    engine::Input::PointerUp(0, *centre);
    app->Frame();
  }
  // The level just played is passed as if its last cube had settled.
  void PassLevel() {
    game().StartGame();
    game().LevelPassed();
    app->Frame();
  }

  std::filesystem::path dataDir;
  mosaic::SceneOptions sceneOptions;
  // False: the app runs on the clock and builds what only a window shows (the ad overlay, the rate-us
  // modal), though it opens none.
  bool headless = true;
  std::unique_ptr<engine::App> app;
};

}  // namespace hudtest
