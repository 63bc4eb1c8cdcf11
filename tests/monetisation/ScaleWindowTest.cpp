/*
 * Runs the design scale against a real hidden window, to show that the requested size reaches the
 * renderer, the camera and the saved picture while the display size stays the same. It needs a GL
 * context and is skipped without one.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <unistd.h>

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "monetisation/ZentilBehaviour.h"

namespace {

using engine::Resolution;

// A 1080 x 1920 phone screen: the facade renders at the design size and the window scales it up.
TEST(DesignScaleWindowTest, ALargeScreenRendersItsFramesAtTheDesignSize) {
  engine::App app(engine::AppConfig{});
  engine::WindowConfig config;
  config.width = 1080;
  config.height = 1920;
  config.fitToDesktop = false;
  config.visible = false;
  // Hidden and not fitted to the desktop, so the window keeps its 1080 x 1920 size on a smaller
  // monitor.
  config.offscreen = true;
  std::unique_ptr<engine::Window> window = engine::Window::Create(config);
  if (!window) GTEST_SKIP() << "no GL context here";
  ASSERT_EQ(engine::Screen::currentResolution(), (Resolution{1080, 1920}));

  ZentilInternal::ZentilBehaviour facade;
  facade.SetDesignContentScale();
  EXPECT_EQ(window->renderWidth(), 721);
  EXPECT_EQ(window->renderHeight(), 1280);
  EXPECT_EQ(engine::Camera::ScreenSize(), engine::Vec2(721, 1280)) << "the game sees the resolution it renders";
  EXPECT_EQ(engine::Screen::currentResolution(), (Resolution{1080, 1920})) << "the display stays what it is";

  // Ends a frame at the new size before the picture is taken. The process id in the file name
  // keeps parallel runs apart.
  window->EndFrame();
  const std::filesystem::path shot =
      std::filesystem::temp_directory_path() / ("mosaic-design-scale-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(window->renderer().Screenshot(shot));
  int width = 0, height = 0, channels = 0;
  // Reads only the size from the picture, without decoding its pixels.
  ASSERT_EQ(stbi_info(shot.string().c_str(), &width, &height, &channels), 1);
  std::filesystem::remove(shot);
  EXPECT_EQ(width, 721);
  EXPECT_EQ(height, 1280);

  facade.SetDesignContentScale();
  EXPECT_EQ(window->renderWidth(), 720) << "the next resume takes the neighbouring width";
  // The screen state is static and no fixture resets it here, so the request would carry over into
  // later tests.
  engine::Screen::Reset();
}

}  // namespace
