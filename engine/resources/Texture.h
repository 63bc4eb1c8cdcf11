#pragma once
// A picture held in memory as 8-bit RGBA, readable pixel by pixel.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, as stored in the file

  // y = 0 is the bottom row; components 0..1. Outside the picture: clear.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  static Texture Solid(int width, int height, const Color& color);
  // Logs one line naming the file and returns nothing when it cannot be read as an image.
  static std::optional<Texture> LoadFile(const std::filesystem::path& file);
  // The same for an image file's bytes; `name` names it in the log line and becomes the texture's name.
  static std::optional<Texture> Decode(std::span<const std::uint8_t> bytes, const std::string& name);
};

}  // namespace engine
