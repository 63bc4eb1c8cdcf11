#pragma once
// A headless app with input and the interface hooked in, an event system, and the reward SDK's root canvas
// with its real view templates. Frames are 1/60 s of simulated time.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSubsystem.h"
#include "rewardsdk/ui/ZTCanvas.h"
#include "rewardsdk/ui/templates/ZTTemplates.h"

namespace ztview {

class ViewFixture : public ::testing::Test {
 protected:
  ViewFixture() {
    engine::AppConfig config;
    config.assetDir = MOSAIC_ASSET_DIR;
    app = std::make_unique<engine::App>(config);
    engine::Camera::SetScreenSize(720, 1280);
    app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app->AddSubsystem(std::make_unique<engine::UiSubsystem>());
    rewardsdk::RegisterZTTemplates();
    app->scene().Load([](engine::Scene& scene) {
      scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
      rewardsdk::BuildZTCanvas(scene);
    });
    app->Frame();
  }

  ZTCanvas& canvas() { return *ZTCanvas::Instance(); }
  engine::GameObject* Find(const std::string& path) { return app->scene().Find(path); }
  void Frames(int count) { app->RunFrames(count); }
  void Seconds(float seconds) { app->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // A real press and release on the element's centre.
  void Click(engine::GameObject& object) {
    std::optional<engine::Vec2> centre = engine::RectTransform::ScreenCenterOf(object);
    ASSERT_TRUE(centre) << object.Path();
    engine::Input::PointerDown(0, *centre);
    app->Frame();
    engine::Input::PointerUp(0, *centre);
    app->Frame();
  }

  std::unique_ptr<engine::App> app;
};

}  // namespace ztview
