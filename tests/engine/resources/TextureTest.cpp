#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"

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

// Damaged pictures are refused before the decoder sizes a buffer from what they claim.
TEST_F(TextureTest, PicturesThatClaimMoreThanTheyHoldAreRefused) {
  // An IDAT chunk of a 10x5 picture whose length field claims gigabytes (found by fuzzing: the decoder asked
  // for 2 GiB before reading the chunk).
  std::vector<std::uint8_t> claimsGigabytes = {
      0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 10, 0, 0, 0, 5,
      8, 6, 0, 0, 0, 0x7c, 0x64, 0x7d, 0x68, 0x7f, 0xff, 0xff, 0xf0, 'I', 'D', 'A', 'T', 0x78, 0xda, 0x63, 0x60};
  // A well-formed header of a picture 100000 pixels wide.
  std::vector<std::uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0x01, 0x86, 0xa0, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  huge.insert(huge.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82});
  // The decoder would refuse both too, but only after asking for the memory: the refusal must name the claim.
  std::vector<std::string> errors;
  const int listener = engine::log::AddListener(
      [](engine::log::Level, std::string_view line, void* to) { static_cast<std::vector<std::string>*>(to)->emplace_back(line); },
      &errors);
  EXPECT_FALSE(engine::Texture::Decode(claimsGigabytes, "claims"));
  EXPECT_FALSE(engine::Texture::Decode(huge, "huge"));
  // A cut PNM header (found by fuzzing: the decoder's PNM reader read past its buffer); pictures are PNG only.
  const std::vector<std::uint8_t> cutPnm = {'P', '6', '5', '4', '\n', '6', '4', '\n', '6', '8', '6', 0xff};
  EXPECT_FALSE(engine::Texture::Decode(cutPnm, "pnm"));
  engine::log::RemoveListener(listener);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("claims more bytes than the file holds"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("100000x1 pixels is larger than a picture may be"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("it is not a PNG file"), std::string::npos) << errors[2];

  const unsigned char pixel[] = {1, 2, 3, 255};
  std::vector<std::uint8_t> fine;
  auto append = [](void* to, void* data, int size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    static_cast<std::vector<std::uint8_t>*>(to)->insert(static_cast<std::vector<std::uint8_t>*>(to)->end(), bytes,
                                                        bytes + size);
  };
  ASSERT_TRUE(stbi_write_png_to_func(append, &fine, 1, 1, 4, pixel, 4));
  EXPECT_TRUE(engine::Texture::Decode(fine, "fine")) << "a whole picture still loads";
  fine.resize(fine.size() - 20);
  EXPECT_FALSE(engine::Texture::Decode(fine, "cut")) << "a picture cut short";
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
