#pragma once
// A level's picture drawn large for the interface, the way the board shows it finished: every opaque pixel a
// square tile with a thin gap around it, lit from above (a lighter top edge, a darker bottom one), so it reads
// as the cubes set in their grooves. Nearest-pixel upscaling keeps the pixel art crisp at any size the
// interface draws it; empty pixels stay clear.
#include <memory>

#include "engine/resources/Texture.h"

namespace ui {

// `tile` pixels per picture pixel (at least 4).
std::shared_ptr<const engine::Texture> PictureSprite(const engine::Texture& picture, int tile);

}  // namespace ui
