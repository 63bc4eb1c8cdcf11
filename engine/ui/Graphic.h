#pragma once
// Base of everything an interface object draws (Image, Text). Its rectangle is its object's
// RectTransform; raycastTarget makes it catch pointers.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList2D.h"

namespace engine {

class RectTransform;

// What the layout pass hands a graphic when it is drawn.
struct GraphicContext {
  Rect2D screenRect;       // pixels
  float pixelsPerUnit = 1.0f;  // screen pixels per canvas unit at this object (canvas scale times object scale)
  float canvasScale = 1.0f;    // screen pixels per canvas unit of the root canvas
  float alpha = 1.0f;          // product of the canvas groups above it
  bool clipped = false;
  Rect2D clip;
};

class Graphic : public Component {
 public:
  Color color() const { return m_color; }
  void SetColor(const Color& color) { m_color = color; }
  void SetAlpha(float alpha) { m_color.a = alpha; }
  bool raycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool value) { m_raycastTarget = value; }
  // Multiplies the colour when drawn; buttons use it for their pressed and highlighted looks.
  Color tint() const { return m_tint; }
  void SetTint(const Color& tint) { m_tint = tint; }

  RectTransform& rectTransform();

  // Appends this graphic's quads.
  virtual void Populate(const GraphicContext& context, std::vector<Quad2D>& out) = 0;

  void Awake() override;

 protected:
  Color DrawColor(const GraphicContext& context) const;
  static Quad2D MakeQuad(const GraphicContext& context, const Rect2D& rect, const Color& color);

 private:
  Color m_color = Color::White();
  Color m_tint = Color::White();
  bool m_raycastTarget = true;
  RectTransform* m_rect = nullptr;
};

}  // namespace engine
