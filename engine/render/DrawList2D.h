#pragma once
// Screen-space quads the interface toolkit hands to the renderer each frame, drawn in list order over
// the 3D scene. Pixels, (0, 0) at the bottom left of the drawable area.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/Texture.h"

namespace engine {

struct Rect2D {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

struct Quad2D {
  Rect2D rect;
  Vec2 uvMin{0.0f, 0.0f};  // texture coordinates, (0, 0) the bottom left of the texture
  Vec2 uvMax{1.0f, 1.0f};
  Color color = Color::White();
  // Null draws a plain colour. Textures are immutable once shared; the renderer caches them by address.
  std::shared_ptr<const Texture> texture;
  bool clipped = false;  // when set, only the part inside `clip` is drawn
  Rect2D clip;
};

struct DrawList2D {
  std::vector<Quad2D> quads;
  void Clear() { quads.clear(); }
};

// The list of the frame being built: the interface fills it, the renderer draws and clears it.
DrawList2D& OverlayDrawList();

}  // namespace engine
