/*
 * Gives drawable interface objects their shared groundwork: a cached RectTransform, a final draw
 * colour and quads that carry the context's clip. The rectangle is fetched in Awake, or on first
 * use when it is asked for earlier.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { m_rect = &RectTransform::Of(gameObject()); }

RectTransform& Graphic::rectTransform() {
  if (!m_rect) m_rect = &RectTransform::Of(gameObject());
  return *m_rect;
}

Color Graphic::DrawColor(const GraphicContext& context) const {
  return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a * context.alpha};
}

Quad2D Graphic::MakeQuad(const GraphicContext& context, const Rect2D& rect, const Color& color) {
  Quad2D quad;
  quad.rect = rect;
  quad.color = color;
  quad.clipped = context.clipped;
  quad.clip = context.clip;
  return quad;
}

}  // namespace engine
