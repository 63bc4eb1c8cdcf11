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
#include "engine/log/Log.h"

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
    m_listener = engine::log::AddListener(&StandInFixture::Collect, this);
  }
  void TearDown() override {
    engine::log::RemoveListener(m_listener);
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  int LinesWith(std::string_view part) const {
    int count = 0;
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) ++count;
    return count;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::App> app;
  std::vector<std::string> lines;

 private:
  static void Collect(engine::log::Level, std::string_view line, void* self) {
    static_cast<StandInFixture*>(self)->lines.emplace_back(line);
  }
  int m_listener = 0;
};

}  // namespace standin
