#pragma once
// A sprite (a shared texture) or a plain colour filling the object's rectangle.
//   Simple: the whole sprite stretched (or fitted, with preserveAspect).
//   Sliced: nine-slice; the border (texture pixels: left, bottom, right, top) keeps its size.
//   Filled: only fillAmount (0..1) of it, cut horizontally, vertically or as a clock sweep.
#include <memory>

#include "engine/resources/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
  enum class FillOrigin { Left, Right, Bottom, Top };

  const std::shared_ptr<const Texture>& sprite() const { return m_sprite; }
  void SetSprite(std::shared_ptr<const Texture> sprite) { m_sprite = std::move(sprite); }
  // Slicing borders in texture pixels: x left, y bottom, z right, w top.
  Vec4 spriteBorder() const { return m_border; }
  void SetSpriteBorder(const Vec4& border) { m_border = border; }

  Type type() const { return m_type; }
  void SetType(Type type) { m_type = type; }
  bool preserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool value) { m_preserveAspect = value; }
  bool fillCenter() const { return m_fillCenter; }
  void SetFillCenter(bool value) { m_fillCenter = value; }

  FillMethod fillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod method) { m_fillMethod = method; }
  FillOrigin fillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }
  bool fillClockwise() const { return m_fillClockwise; }
  void SetFillClockwise(bool value) { m_fillClockwise = value; }
  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount);

  // Sizes the rectangle to the sprite's pixels (one canvas unit per texture pixel).
  void SetNativeSize();

  void Populate(const GraphicContext& context, std::vector<Quad2D>& out) override;

 private:
  void PopulateSliced(const GraphicContext& context, const Rect2D& rect, const Color& color, std::vector<Quad2D>& out) const;
  void PopulateFilled(const GraphicContext& context, const Rect2D& rect, const Color& color, std::vector<Quad2D>& out) const;
  void PopulateRadial(const GraphicContext& context, const Rect2D& rect, const Color& color, std::vector<Quad2D>& out) const;

  std::shared_ptr<const Texture> m_sprite;
  Vec4 m_border{0.0f};
  Type m_type = Type::Simple;
  bool m_preserveAspect = false;
  bool m_fillCenter = true;
  FillMethod m_fillMethod = FillMethod::Horizontal;
  FillOrigin m_fillOrigin = FillOrigin::Left;
  bool m_fillClockwise = true;
  float m_fillAmount = 1.0f;
};

}  // namespace engine
