#pragma once
// The game's real scene in a headless app with the embedded reward backend on settings of the test's own,
// logged in and with the reward box set up, as the SDK's start-up leaves it for a reward user. Frames are 1/60 s of
// simulated time, which the backend's clock follows too.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/EmbeddedBackend.h"
#include "app/scene/GameScene.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AdMediation.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSubsystem.h"
#include "game/GameManager.h"
#include "rewardsdk/net/ZTGlobalData.h"
#include "rewardsdk/services/Net.h"
#include "rewardsdk/ui/ZTBoxView.h"
#include "rewardsdk/ui/ZTToastView.h"
#include "tests/support/TestFolder.h"

namespace boxtest {

// Small amounts, boxes as often as the test says, withdrawals settled after ten seconds.
inline BackendConfig Settings(int normalInterval = 0, int unclaimedInterval = 0, bool requireVideo = false) {
  BackendConfig settings;
  settings.envelopes.minAmount = settings.envelopes.maxAmount = 0.25;
  settings.envelopes.normalInterval = normalInterval;
  settings.envelopes.unclaimedInterval = unclaimedInterval;
  settings.envelopes.requireVideo = requireVideo;
  settings.withdrawOptions = {
      {"paypal-0.5", 8, 0.5, "PayPal", "USD", "$", 1.0, 1},
      {"paypal-1", 8, 1.0, "PayPal", "USD", "$", 1.0, 0},
  };
  settings.withdrawals.settleDelaySeconds = 10;
  return settings;
}

// Counts what a box's observer hears.
class Observer : public ZTRedLifeDelegate {
 public:
  void OnFailed(ZTRedDismissReason reason) override { failed.push_back(reason); }
  void OnShow() override { ++shown; }
  void OnOpen() override { ++opened; }
  void OnDestory(ZTRedDismissReason reason) override { destroyed.push_back(reason); }
  std::vector<ZTRedDismissReason> failed, destroyed;
  int shown = 0, opened = 0;
};

class BoxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = testsupport::FreshTestFolder("mosaic-box");
  }
  void TearDown() override {
    app.reset();
    engine::AdMediation::Shutdown();
    std::filesystem::remove_all(dataDir);
  }

  // Starts the game with the backend on `settings` and waits until the box has its first offer. Rewarded
  // videos load in a second and play for `adLength` seconds.
  void StartGame(BackendConfig settings, float adLength = 2.0f) {
    engine::AdMediationSettings ads;
    ads.loadDelay = 1.0f;
    ads.adLength = adLength;
    engine::AdMediation::SetSettings(ads);
    engine::AppConfig config;
    config.assetDir = MOSAIC_ASSET_DIR;
    config.dataDir = dataDir;
    app = std::make_unique<engine::App>(config);
    engine::Camera::SetScreenSize(720, 1280);
    app->AddSubsystem(std::make_unique<mosaic::EmbeddedBackend>(*app, std::move(settings)));
    app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
    app->AddSubsystem(std::make_unique<engine::UiSubsystem>());
    app->AddSubsystem(std::make_unique<engine::AudioSubsystem>(true));
    app->AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    mosaic::RegisterTemplates();
    app->scene().Load([](engine::Scene& scene) { mosaic::BuildGameScene(scene); });
    app->Frame();
    // The SDK's start-up logs in, reads the balances and options and, for a reward user, sets up the box.
    ASSERT_TRUE(WaitFor([] { return ZTBoxView::Instance() && ZTBoxView::Instance()->gateTimer(); })) << "no box data";
  }

  // Runs frames until `done` (real time: the backend answers from its own thread); false after 5 s.
  bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      app->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Until the service answered whatever is in flight (a booking, a fetch).
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      app->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  ZTBoxView& box() { return *ZTBoxView::Instance(); }
  GameManager& game() { return *GameManager::Instance(); }
  engine::GameObject* Find(const std::string& path) { return app->scene().Find(path); }
  bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
  bool Active(const std::string& path) {
    engine::GameObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  std::string Text(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }
  std::string Toast() {
    ZTToastView* toast = ZTToastView::Instance();
    return toast && toast->running ? toast->contentText->text() : "";
  }
  void Seconds(float seconds) { app->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // A real press and release on the element's centre.
  void Click(engine::GameObject* object) {
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->activeInHierarchy()) << object->Path();
    std::optional<engine::Vec2> centre = engine::RectTransform::ScreenCenterOf(*object);
    ASSERT_TRUE(centre) << object->Path();
    engine::Input::PointerDown(0, *centre);
    app->Frame();
    engine::Input::PointerUp(0, *centre);
    app->Frame();
  }
  void Click(const engine::Ref<engine::GameObject>& object) { Click(object.Get()); }
  // The level in play is passed as if its last cube had settled.
  void PassLevel() {
    game().StartGame();
    game().LevelPassed();
    app->Frame();
  }
  // The box offered on the last trigger, shown and ready to be clicked.
  bool Offered() { return Active(box().waitPanel) && Active(box().waitOpenBtn); }
  // Opens the offered box (the pop-in and the reveal first) and waits for the booking's answer.
  void OpenBox() {
    Seconds(0.6f);
    Click(box().waitOpenBtn);
    Settle();
  }

  // A number the embedded backend's database holds.
  long long Query(const std::string& sql) {
    sqlite3* db = nullptr;
    long long value = -1;
    const std::string file = (dataDir / mosaic::EmbeddedBackend::kDatabaseFile).string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::App> app;
};

}  // namespace boxtest
