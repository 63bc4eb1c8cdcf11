/*
 * Turns a sprite or a plain colour into quads for the draw list. Populate works out the tinted
 * colour, fits the rectangle to the sprite if asked, then hands it to the sliced or filled path or
 * emits one stretched quad itself. The sliced and filled paths cut the screen rectangle and the
 * texture coordinates at matching places. No quads are kept between draws, so a changed field
 * shows the next time Populate runs.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

Vec2 UvAt(const Rect2D& rect, const Vec2& p) {
  Vec2 size = rect.max - rect.min;
  return {size.x > 0 ? (p.x - rect.min.x) / size.x : 0.0f, size.y > 0 ? (p.y - rect.min.y) / size.y : 0.0f};
}

// The rectangle reduced to the sprite's aspect ratio, centred.
Rect2D Fitted(const Rect2D& rect, const Texture& sprite) {
  Vec2 size = rect.max - rect.min;
  if (sprite.width <= 0 || sprite.height <= 0 || size.x <= 0 || size.y <= 0) return rect;
  float aspect = static_cast<float>(sprite.width) / static_cast<float>(sprite.height);
  // A 200 by 100 rectangle with a square sprite is too wide, so the height is kept and the fit is
  // 100 by 100; one that is too tall keeps its width.
  Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
  Vec2 centre = (rect.min + rect.max) * 0.5f;
  return {centre - fit * 0.5f, centre + fit * 0.5f};
}

}  // namespace

void Image::SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  if (!m_sprite) return;
  RectTransform& rect = rectTransform();
  // The part of the size that comes from the anchors. If they contribute 300, a 64-wide sprite
  // needs a delta of -236.
  Vec2 anchored = rect.size() - rect.sizeDelta();
  rect.SetSizeDelta(Vec2(static_cast<float>(m_sprite->width), static_cast<float>(m_sprite->height)) - anchored);
}

void Image::Populate(const GraphicContext& context, std::vector<Quad2D>& out) {
  Color color = DrawColor(context);
  if (color.a <= 0.0f) return;
  Rect2D rect = context.screenRect;
  if (m_sprite && m_preserveAspect && m_type != Type::Sliced) rect = Fitted(rect, *m_sprite);
  switch (m_type) {
    case Type::Sliced:
      // Without a sprite or a border there is nothing to slice, and the plain quad below is drawn
      // instead.
      if (m_sprite && m_border != Vec4(0.0f)) {
        PopulateSliced(context, rect, color, out);
        return;
      }
      break;
    case Type::Filled: PopulateFilled(context, rect, color, out); return;
    case Type::Simple: break;
  }
  Quad2D quad = MakeQuad(context, rect, color);
  quad.texture = m_sprite;
  out.push_back(std::move(quad));
}

void Image::PopulateSliced(const GraphicContext& context, const Rect2D& rect, const Color& color,
                           std::vector<Quad2D>& out) const {
  Vec2 size = rect.max - rect.min;
  float texW = static_cast<float>(std::max(1, m_sprite->width));
  float texH = static_cast<float>(std::max(1, m_sprite->height));
  // Borders keep their canvas size; a rectangle smaller than its borders shrinks them evenly.
  Vec4 border = m_border * context.pixelsPerUnit;
  // Borders of 20 and 20 in a 30-wide rectangle shrink by 0.75 to 15 each, and the empty middle
  // column is skipped in the loop. The texture coordinates keep the full border, so the edges are
  // squeezed, not cropped.
  float shrinkX = border.x + border.z > size.x && border.x + border.z > 0 ? size.x / (border.x + border.z) : 1.0f;
  float shrinkY = border.y + border.w > size.y && border.y + border.w > 0 ? size.y / (border.y + border.w) : 1.0f;
  float xs[4] = {rect.min.x, rect.min.x + border.x * shrinkX, rect.max.x - border.z * shrinkX, rect.max.x};
  float ys[4] = {rect.min.y, rect.min.y + border.y * shrinkY, rect.max.y - border.w * shrinkY, rect.max.y};
  float us[4] = {0.0f, m_border.x / texW, 1.0f - m_border.z / texW, 1.0f};
  float vs[4] = {0.0f, m_border.y / texH, 1.0f - m_border.w / texH, 1.0f};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !m_fillCenter) continue;
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      Quad2D quad = MakeQuad(context, {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, color);
      quad.uvMin = {us[i], vs[j]};
      quad.uvMax = {us[i + 1], vs[j + 1]};
      quad.texture = m_sprite;
      out.push_back(std::move(quad));
    }
  }
}

void Image::PopulateFilled(const GraphicContext& context, const Rect2D& rect, const Color& color,
                           std::vector<Quad2D>& out) const {
  if (m_fillAmount <= 0.0f) return;
  if (m_fillMethod == FillMethod::Radial360) {
    PopulateRadial(context, rect, color, out);
    return;
  }
  Rect2D part = rect;
  Vec2 uvMin(0.0f), uvMax(1.0f);
  float f = m_fillAmount;
  bool fromEnd = m_fillOrigin == FillOrigin::Right || m_fillOrigin == FillOrigin::Top;
  int axis = m_fillMethod == FillMethod::Horizontal ? 0 : 1;
  float length = rect.max[axis] - rect.min[axis];
  if (fromEnd) {
    // With a Right origin, amount 0.25 and a rectangle from 0 to 200, the part starts at 150 and u
    // at 0.75, so the sprite is revealed in place.
    part.min[axis] = rect.max[axis] - length * f;
    uvMin[axis] = 1.0f - f;
  } else {
    part.max[axis] = rect.min[axis] + length * f;
    uvMax[axis] = f;
  }
  Quad2D quad = MakeQuad(context, part, color);
  quad.uvMin = uvMin;
  quad.uvMax = uvMax;
  quad.texture = m_sprite;
  out.push_back(std::move(quad));
}

// The sweep is drawn as thin columns: along a vertical line the angle around the centre changes
// monotonically, so each column holds at most two filled spans.
void Image::PopulateRadial(const GraphicContext& context, const Rect2D& rect, const Color& color,
                           std::vector<Quad2D>& out) const {
  Vec2 size = rect.max - rect.min;
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  auto emit = [&](const Rect2D& r) {
    Quad2D quad = MakeQuad(context, r, color);
    quad.uvMin = UvAt(rect, r.min);
    quad.uvMax = UvAt(rect, r.max);
    quad.texture = m_sprite;
    out.push_back(std::move(quad));
  };
  if (m_fillAmount >= 1.0f) {
    emit(rect);
    return;
  }
  float sweep = m_fillAmount * 360.0f;
  float origin = 0.0f;
  switch (m_fillOrigin) {
    case FillOrigin::Bottom: origin = -90.0f; break;
    case FillOrigin::Right: origin = 0.0f; break;
    case FillOrigin::Top: origin = 90.0f; break;
    case FillOrigin::Left: origin = 180.0f; break;
  }
  // The arc is kept as a start plus a positive sweep, with angles growing counterclockwise from
  // the right. A clockwise quarter from Top runs from 0 to 90 degrees, the upper right quarter.
  float arcStart = m_fillClockwise ? origin - sweep : origin;
  Vec2 centre = (rect.min + rect.max) * 0.5f;
  float halfH = size.y * 0.5f;
  // One column per two pixels, capped at 256 to bound the quad count: 300 pixels give 150 columns.
  int columns = std::clamp(static_cast<int>(std::ceil(size.x / 2.0f)), 1, 256);
  float columnWidth = size.x / static_cast<float>(columns);
  for (int i = 0; i < columns; ++i) {
    float x0 = rect.min.x + columnWidth * static_cast<float>(i);
    float x1 = x0 + columnWidth;
    float dx = (x0 + x1) * 0.5f - centre.x;
    // With dx at zero, both heights computed below would be zero and the middle column of an odd
    // count would vanish.
    if (std::abs(dx) < 1e-4f) dx = 1e-4f;
    float bottom = std::atan2(-halfH, dx) / kDegrees;
    float top = std::atan2(halfH, dx) / kDegrees;
    // Right of the centre the angle rises bottom to top; left of it, it falls from 270 to 90.
    float lo = dx > 0 ? bottom : top;
    float hi = dx > 0 ? top : bottom + 360.0f;
    // Column angles lie between -90 and 270, but the arc can start near -450 or end near 540, so
    // it is also tried one turn down and one turn up. A column that meets two of these copies gets
    // two spans.
    for (int k = -1; k <= 1; ++k) {
      float a = std::max(lo, arcStart + 360.0f * static_cast<float>(k));
      float b = std::min(hi, arcStart + sweep + 360.0f * static_cast<float>(k));
      if (b <= a) continue;
      float ya = std::clamp(dx * std::tan(a * kDegrees), -halfH, halfH);
      float yb = std::clamp(dx * std::tan(b * kDegrees), -halfH, halfH);
      float y0 = std::min(ya, yb), y1 = std::max(ya, yb);
      if (y1 > y0) emit({{x0, centre.y + y0}, {x1, centre.y + y1}});
    }
  }
}

}  // namespace engine
