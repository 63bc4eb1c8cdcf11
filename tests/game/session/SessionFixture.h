#pragma once
// A headless app over a temporary content folder whose level table the test writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestFolder.h"

class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testsupport::FreshTestFolder("mosaic-session");
    std::filesystem::create_directories(root / "assets/Data");
    std::filesystem::create_directories(root / "assets/Textures/PixelImages");
    WriteAsset("Data/Skin.csv", "_ID,_Name,_Type\n1,Classic,0\n");
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(root);
  }
  void WriteAsset(const std::string& path, const std::string& text) {
    std::ofstream(root / "assets" / path, std::ios::binary) << text;
  }
  // Starts the app on the content written so far; `persistent` keeps the store in the data folder.
  engine::App& StartApp(bool persistent = false) {
    app.reset();
    engine::AppConfig config;
    config.assetDir = root / "assets";
    if (persistent) config.dataDir = root / "data";
    app = std::make_unique<engine::App>(config);
    return *app;
  }

  std::filesystem::path root;
  std::unique_ptr<engine::App> app;
};
