#pragma once
// A real window and GL context on a small app, and the pixels of screenshots read back from PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"

namespace render_test {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows top to bottom, as in the file
  // y = 0 is the bottom row, as screen coordinates are.
  Color At(int x, int y) const;
  Color At(const Vec2& p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

testing::AssertionResult Near(const Color& actual, const Color& expected, float tolerance = 2.5f / 255.0f);

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  void SetUp() override;
  void TearDown() override;
  // Opens the window (the test skips when there is no display or GL); false when skipped.
  bool Open(engine::WindowConfig config);
  static engine::WindowConfig SmallWindow();

  engine::Camera* AddCamera(const Vec3& position, const Vec3& lookAt, const Color& background);
  engine::GameObject* AddMesh(engine::Mesh mesh, const Vec3& position, const Vec3& scale, const Color& color,
                              engine::Shading shading = engine::Shading::Lit);
  // Runs one frame of the app and reads back its screenshot.
  Image Shoot();
  // Error lines logged during the test; any left at the end fail it (GL errors are logged too).
  std::vector<std::string> TakeErrors();

  std::unique_ptr<engine::App> app;
  engine::Window* window = nullptr;
  std::filesystem::path dir;
};

}  // namespace render_test
