// Level pictures as the engine loads them: any bytes as a PNG file, decoded into a texture and read pixel by
// pixel as the level generator reads it. Nothing may crash, read outside its memory or take more memory than
// a picture the engine accepts can need.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/log/Log.h"
#include "engine/resources/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetLevel(engine::log::Level::Off);  // every broken picture would be a line
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto texture = engine::Texture::Decode(std::span<const std::uint8_t>(data, size), "fuzz");
  if (!texture) return 0;
  if (texture->rgba.size() != static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4)
    std::abort();
  int opaque = 0;
  for (int x = 0; x < texture->width; ++x)
    for (int y = 0; y < texture->height; ++y) opaque += texture->GetPixel(x, y).a != 0.0f;
  return opaque < 0;
}
