#pragma once
// A headless app on a temporary data folder, for the phone-service stand-ins, with the log lines of the
// test collected; and the same app in a window, for the stand-ins that show something on screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiSubsystem.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestFolder.h"

namespace standin {

class StandInFixture : public ::testing::Test {
 protected:
  explicit StandInFixture(bool headless = true) : m_headless(headless) {}

  void SetUp() override {
    dataDir = testsupport::FreshTestFolder("mosaic-standin");
    engine::AppConfig config;
    config.headless = m_headless;
    config.dataDir = dataDir;
    app = std::make_unique<engine::App>(config);
    logLines.Clear();  // the test's lines, not those of the app's start
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  int LinesWith(std::string_view part) const { return logLines.Count(part); }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::App> app;
  testsupport::LogLines logLines;

 private:
  bool m_headless;
};

// Whether `inner` lies inside `outer`, give or take a pixel of rounding.
inline bool Inside(const engine::Rect2D& inner, const engine::Rect2D& outer) {
  constexpr float kSlack = 1.0f;
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// The app in a window with the interface running: overlays and banners show only there. A test may change
// the screen's size and safe area; both are back to the defaults after it.
class WindowStandInFixture : public StandInFixture {
 protected:
  WindowStandInFixture() : StandInFixture(false) {}

  void SetUp() override {
    StandInFixture::SetUp();
    app->AddSubsystem(std::make_unique<engine::UiSubsystem>());
  }
  void TearDown() override {
    StandInFixture::TearDown();
    engine::SafeArea::SetScreenSafeArea(std::nullopt);
    engine::Camera::SetScreenSize(720, 1280);
  }
};

}  // namespace standin
