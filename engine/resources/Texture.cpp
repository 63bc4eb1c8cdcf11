#include "engine/resources/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Pictures are decoded whole into memory; a side or a pixel count past these is refused before decoding.
constexpr int kMaxSide = 8192;
constexpr long long kMaxPixels = 4096LL * 4096LL;

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// The decoder sizes its buffer for a PNG chunk from the length the chunk claims before it reads the chunk, so
// a damaged length makes it ask for up to 4 GiB. Every chunk must lie inside the file. The game's pictures
// are PNG only, and the decoder's readers of other formats are not safe with damaged files (a cut PNM header
// made it read past its buffer), so anything else is refused before it sees it. Returns what is wrong, or
// nothing when the file is a PNG whose chunks fit.
std::optional<std::string> NotAWholePng(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return "it is not a PNG file";
  std::size_t at = sizeof kSignature;
  while (at < bytes.size()) {
    if (bytes.size() - at < 12) return "a PNG chunk is cut off";
    const std::uint32_t length = ReadBigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12) return "a PNG chunk claims more bytes than the file holds";
    const bool end = std::equal(&bytes[at + 4], &bytes[at + 8], "IEND");
    at += 12 + std::size_t{length};
    if (end) break;
  }
  return std::nullopt;
}

}  // namespace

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
  if (std::optional<std::string> fault = NotAWholePng(bytes)) {
    log::Error("texture {} cannot be read: {}", name, *fault);
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  if (stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) &&
      (w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels)) {
    log::Error("texture {} cannot be read: {}x{} pixels is larger than a picture may be", name, w, h);
    return std::nullopt;
  }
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
