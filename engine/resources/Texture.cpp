#include "engine/resources/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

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
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    log::Error("texture {} cannot be read: {}", file.string(), stbi_failure_reason() ? stbi_failure_reason() : "?");
    return std::nullopt;
  }
  Texture t;
  t.name = file.stem().string();
  t.width = w;
  t.height = h;
  t.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return t;
}

}  // namespace engine
