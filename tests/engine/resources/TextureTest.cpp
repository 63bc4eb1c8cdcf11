#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("mosaic-res-" + std::to_string(::getpid()));
    fs::create_directories(root / "Textures");
    engine::Resources::SetRoot(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(TextureTest, PixelsReadWithYZeroAtTheBottomRow) {
  // 2x2: top row red, transparent; bottom row green, blue.
  const unsigned char pixels[] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 128};
  ASSERT_TRUE(stbi_write_png((root / "Textures/pic.png").c_str(), 2, 2, 4, pixels, 8));
  auto texture = engine::Resources::LoadTexture("Textures/pic");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetPixel(0, 0), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(texture->GetPixel(0, 1), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(texture->GetPixel(1, 1).a, 0.0f);
  EXPECT_NEAR(texture->GetPixel(1, 0).a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(engine::Resources::LoadTexture("Textures/pic"), texture) << "cached";
}

TEST_F(TextureTest, BrokenOrMissingPicturesAndEscapingPathsLoadNothing) {
  std::ofstream(root / "Textures/broken.png") << "not a png";
  EXPECT_FALSE(engine::Resources::LoadTexture("Textures/broken"));
  EXPECT_FALSE(engine::Resources::LoadTexture("Textures/missing"));
  EXPECT_FALSE(engine::Resources::LoadTexture("../outside"));
  EXPECT_FALSE(engine::Resources::FileFor("/etc/passwd", ""));
}

TEST_F(TextureTest, MaterialsLoadFromJsonAndCopiesAreIndependent) {
  fs::create_directories(root / "Materials");
  std::ofstream(root / "Materials/Cube.json") << R"({"color": "#FF0000", "shading": "unlit"})";
  auto material = engine::Resources::LoadMaterial("Materials/Cube");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(material->shading, engine::Shading::Unlit);
  auto copy = material->Copy();
  copy->color = engine::Color::White();
  EXPECT_EQ(material->color, (engine::Color{1, 0, 0, 1}));
  std::ofstream(root / "Materials/Bad.json") << "{not json";
  EXPECT_FALSE(engine::Resources::LoadMaterial("Materials/Bad"));
}

}  // namespace
