/*
 * Builds the tile texture: it starts fully clear at `tile` times the picture's size, and only
 * pixels with some alpha get a shaded square painted into their block, so gaps and empty pixels
 * need no drawing.
 */
#include "ui/PictureSprite.h"

#include <algorithm>

namespace ui {

std::shared_ptr<const engine::Texture> PictureSprite(const engine::Texture& picture, int tile) {
  tile = std::max(tile, 4);
  // Both stay at least one pixel, so the smallest tile, 4, still has a gap of 1 around a 2 by 2
  // square; a tile of 24 gives gap 2 and edge 3.
  const int gap = std::max(1, tile / 12);
  const int edge = std::max(1, tile / 8);
  auto sprite = std::make_shared<engine::Texture>(
      engine::Texture::Solid(picture.width * tile, picture.height * tile, engine::Color::Clear()));
  sprite->name = picture.name + "@tiles";
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px) {
      const engine::Color c = picture.GetPixel(px, py);
      if (c.a == 0.0f) continue;
      for (int y = gap; y < tile - gap; ++y)
        for (int x = gap; x < tile - gap; ++x) {
          // y = 0 is the bottom row of a tile, as of the texture.
          float light = 1.0f;
          if (y >= tile - gap - edge) light = 1.18f;
          else if (y < gap + edge) light = 0.78f;
          else if (x < gap + edge || x >= tile - gap - edge) light = 0.9f;
          const float lift = light > 1.0f ? 0.06f : 0.0f;
          // The cap at 1 keeps bright colours in range: 0.9 on the top edge would give 1.122.
          const auto shade = [&](float v) { return std::min(1.0f, v * light + lift); };
          sprite->SetPixel(px * tile + x, py * tile + y, {shade(c.r), shade(c.g), shade(c.b), c.a});
        }
    }
  return sprite;
}

}  // namespace ui
