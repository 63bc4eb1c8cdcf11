#include "engine/resources/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/log/Log.h"

namespace engine {

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  size_t row = static_cast<size_t>(height - 1 - y);
  const std::uint8_t* p = &rgba[(row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  size_t row = static_cast<size_t>(height - 1 - y);
  std::uint8_t* p = &rgba[(row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  p[0] = byte(c.r);
  p[1] = byte(c.g);
  p[2] = byte(c.b);
  p[3] = byte(c.a);
}

Texture Texture::Solid(int w, int h, const Color& color) {
  Texture t;
  t.width = w;
  t.height = h;
  t.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, color);
  return t;
}

std::optional<Texture> Texture::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    log::Error("texture {} cannot be read: the file cannot be opened", file.string());
    return std::nullopt;
  }
  std::optional<Texture> texture = Decode(bytes, file.string());
  if (texture) texture->name = file.stem().string();
  return texture;
}

std::optional<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    log::Error("texture {} cannot be read: too large a file", name);
    return std::nullopt;
  }
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
  if (!data) {
    log::Error("texture {} cannot be read: {}", name, stbi_failure_reason() ? stbi_failure_reason() : "?");
    return std::nullopt;
  }
  Texture t;
  t.name = name;
  t.width = w;
  t.height = h;
  t.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return t;
}

}  // namespace engine
