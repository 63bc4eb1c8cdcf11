#pragma once
// A headless app on a temporary data folder, for the phone-service stand-ins, with the log lines of the
// test collected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "tests/support/LogLines.h"

namespace standin {

class StandInFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("mosaic-standin-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    engine::AppConfig config;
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
};

}  // namespace standin
