#pragma once
// The facade on a headless app with a key-value store and a data folder of its own: the ad mediation
// stand-in driven by hand (AdvanceAds), the engine clock set by hand (At), the product analytics
// stand-in started with keys, and the log lines of the test collected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Time.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/ProductAnalytics.h"
#include "engine/render/Screen.h"
#include "monetisation/ads/ZentilAds.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestFolder.h"

namespace facadetest {

// Sets the engine's clock to `seconds` since the app started.
inline void At(double seconds) { engine::Time::BeginFrame(static_cast<float>(seconds - engine::Time::unscaledTime())); }

class FacadeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = testsupport::FreshTestFolder("mosaic-facade");
    ResetServices();
    StartApp();
    logLines.Clear();  // the test's lines, not those of the app's start
  }
  void TearDown() override {
    app.reset();
    ResetServices();
    std::filesystem::remove_all(dataDir);
  }

  // A new run of the app on the same data folder.
  void StartApp() {
    app.reset();
    engine::AppConfig config;
    config.dataDir = dataDir;
    config.assetDir = MOSAIC_ASSET_DIR;
    app = std::make_unique<engine::App>(config);
  }

  static void ResetServices() {
    Zentil::Internal::Ads::ZentilAds::Reset();
    engine::AdMediation::Shutdown();
    engine::ProductAnalytics::Shutdown();
    engine::ProductAnalytics::settings() = {};
    engine::Screen::Reset();
  }

  // Ads fill at once and play for two seconds.
  static void StartAds() {
    engine::AdMediationSettings settings;
    settings.loadDelay = 0.0f;
    settings.adLength = 2.0f;
    engine::AdMediation::SetSettings(settings);
    ASSERT_TRUE(engine::AdMediation::Init("test-key"));
  }
  static void AdvanceAds(float seconds = 0.0f) {
    engine::AdMediation::Advance(seconds);
    engine::AdMediation::Advance(0.0f);  // events posted by the callbacks
  }

  static void StartAnalytics() {
    engine::ProductAnalytics::settings().AddOrUpdatePlatform(
        {engine::RuntimePlatform::LinuxPlayer, "test-game-key", "test-secret-key", "1.0"});
    ASSERT_TRUE(engine::ProductAnalytics::Initialize());
  }
  // The analytics lines on file so far, after the session's start line.
  std::vector<nlohmann::ordered_json> AnalyticsLines() const {
    engine::ProductAnalytics::Flush();
    std::vector<nlohmann::ordered_json> lines =
        engine::EventLog::ReadLines(dataDir / engine::ProductAnalytics::FILE_NAME);
    std::erase_if(lines, [](const nlohmann::ordered_json& line) { return line["event"] != "progression" && line["event"] != "design"; });
    return lines;
  }
  // "start Game level_001", "design GameCount 5": the lines as short texts.
  std::vector<std::string> AnalyticsTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : AnalyticsLines()) {
      const auto& p = line["params"];
      std::string text;
      if (line["event"] == "progression") {
        text = p["status"].get<std::string>();
        for (const auto& name : p["progression"]) text += " " + name.get<std::string>();
      } else {
        text = "design " + p["event_id"].get<std::string>();
        if (p.contains("value")) text += " " + std::to_string(p["value"].get<int>());
      }
      texts.push_back(text);
    }
    return texts;
  }

  int LinesWith(std::string_view part) const { return logLines.Count(part); }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::App> app;
  testsupport::LogLines logLines;
};

}  // namespace facadetest
