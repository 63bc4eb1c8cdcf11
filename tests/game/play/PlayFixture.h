#pragma once
// The game's real scene (board, camera, collector, managers, templates) in a headless app with input and
// Bullet physics, stepping once per frame, over a temporary content folder of pictures the test paints.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EmbeddedBackend.h"
#include "app/scene/GameScene.h"
#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSubsystem.h"
#include "game/Cube.h"
#include "game/CubeGroove.h"
#include "game/CubePool.h"
#include "game/DataManager.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/LevelGenerator.h"
#include "game/LevelManager.h"
#include "game/PlayerController.h"
#include "tests/support/TestFolder.h"

namespace playtest {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

inline constexpr float kScale = GameConfig::CUBE_SCALE;
inline constexpr Color kRed{1, 0, 0, 1};

// Pixel colour of a picture at (x, y), y = 0 the bottom row.
using Painter = std::function<Color(int x, int y)>;

// Runs a probe in each physics step after the components' FixedUpdate and before the world steps.
class BeforePhysicsStep : public engine::Subsystem {
 public:
  explicit BeforePhysicsStep(std::function<void()>& probe) : m_probe(probe) {}
  void FixedStep(float) override {
    if (m_probe) m_probe();
  }

 private:
  std::function<void()>& m_probe;
};

class PlayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testsupport::FreshTestFolder("mosaic-play");
    std::filesystem::create_directories(root);
    // The game's own content, with the level table and the pictures left for the test to write.
    std::filesystem::copy(MOSAIC_ASSET_DIR, root / "assets", std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(root / "assets/Textures/PixelImages");
    std::filesystem::create_directories(root / "assets/Textures/PixelImages");
    std::filesystem::remove(root / "assets/Data/LevelDesign.csv");
    engine::Camera::SetScreenSize(720, 1280);
  }

  void TearDown() override {
    if (app) DrainPool();
    app.reset();
    std::filesystem::remove_all(root);
  }

  void WriteAsset(const std::string& path, const std::string& text) {
    std::ofstream(root / "assets" / path, std::ios::binary) << text;
  }

  void WritePicture(const std::string& name, int width, int height, const Painter& paint) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Color c = paint(x, y);
        // PNG rows run top down; the picture's y = 0 is its bottom row.
        unsigned char* p = &rgba[static_cast<size_t>(((height - 1 - y) * width + x) * 4)];
        for (float channel : {c.r, c.g, c.b, c.a}) *p++ = static_cast<unsigned char>(channel * 255.0f + 0.5f);
      }
    const auto path = root / "assets/Textures/PixelImages" / (name + ".png");
    ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) << path;
  }
  void WriteOpaque(const std::string& name, int width, int height, Color color = kRed) {
    WritePicture(name, width, height, [color](int, int) { return color; });
  }
  // Level table rows 1..n, one picture name each.
  void WriteLevels(const std::vector<std::string>& pictures) {
    std::string csv = "_LEVEL,_Image\n";
    for (size_t i = 0; i < pictures.size(); ++i) csv += std::to_string(i + 1) + "," + pictures[i] + "\n";
    WriteAsset("Data/LevelDesign.csv", csv);
  }

  // Starts the game on the content written so far, with `storedLevel` as the saved progress, and runs the
  // first frame, which builds that level. `extra` adds objects to the scene (interface, test probes).
  GameManager* Play(int storedLevel = 1, int layerCount = 1, const std::function<void(engine::Scene&)>& extra = {}) {
    if (app) DrainPool();
    app.reset();
    engine::AppConfig config;
    config.assetDir = root / "assets";
    config.frameTime = 0.02f;
    app = std::make_unique<engine::App>(config);
    app->AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(*app));
    app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app->AddSubsystem(std::make_unique<engine::UiSubsystem>());
    app->AddSubsystem(std::make_unique<BeforePhysicsStep>(beforePhysicsStep));
    world = &app->AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    mosaic::RegisterTemplates();
    DataManager::SetLevel(storedLevel);
    app->scene().Load([&](engine::Scene& scene) {
      mosaic::BuildGameScene(scene);
      if (extra) extra(scene);
    });
    LevelManager::Instance()->SetLayerCount(layerCount);
    app->Frame();
    return GameManager::Instance();
  }

  void Frames(int count) { app->RunFrames(count); }
  // Steps until `done` holds, at most `limit` frames; true when it held.
  bool FramesUntil(const std::function<bool()>& done, int limit = 100) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      app->Frame();
    }
    return done();
  }

  static LevelGenerator& Generator() { return *LevelManager::Instance()->GetLevelGenerator(); }
  static std::vector<Cube*>& Cubes() { return Generator().GetCubeList(); }
  static const std::vector<CubeGroove*>& Grooves() { return Generator().GetGrooveList(); }
  static PlayerController& Collector() { return *GameManager::Instance()->player.Get(); }

  // Sets a loose cube down at `position` moving at `velocity` (world units).
  static void Launch(Cube* cube, const Vec3& position, const Vec3& velocity) {
    engine::Rigidbody* body = cube->GetRigidbody();
    body->MovePosition(position);
    body->MoveRotation(engine::kIdentityRotation);
    body->SetVelocity(velocity);
  }

  std::filesystem::path root;
  std::function<void()> beforePhysicsStep;
  std::unique_ptr<engine::App> app;
  engine::PhysicsWorld* world = nullptr;

 private:
  // The pool is class-wide and outlives each test's app: empty it while its objects are still alive, so the
  // next test does not start with destroyed objects queued ahead of its own.
  static void DrainPool() {
    for (int made = CubePool::CreatedCubeCount(); CubePool::CreatedCubeCount() == made;) CubePool::GetCube();
    for (int made = CubePool::CreatedGrooveCount(); CubePool::CreatedGrooveCount() == made;) CubePool::GetCubeGroove();
  }
};

}  // namespace playtest
