#pragma once
// A text label. The string is rendered (see TextRenderer) at the screen's pixel size into an immutable
// texture that is kept until the string, size, style, alignment or wrap width change; the colour tints
// the texture when drawn. With best fit, the largest size from min to max that fits the rectangle is used.
#include <memory>
#include <string>

#include "engine/resources/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextRenderer.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  enum class Overflow { Wrap, Overflow };

  const std::string& text() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  int fontSize() const { return m_fontSize; }
  void SetFontSize(int size) { m_fontSize = size > 0 ? size : 1; }
  FontStyle fontStyle() const { return m_style; }
  void SetFontStyle(FontStyle style) { m_style = style; }
  TextAnchor alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
  float lineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
  Overflow horizontalOverflow() const { return m_overflow; }
  void SetHorizontalOverflow(Overflow overflow) { m_overflow = overflow; }
  bool resizeTextForBestFit() const { return m_bestFit; }
  void SetResizeTextForBestFit(bool value) { m_bestFit = value; }
  void SetBestFitRange(int minSize, int maxSize);

  // The rendered texture for the canvas scale the text was last drawn at (null before that).
  const std::shared_ptr<const Texture>& texture() const { return m_texture; }
  // Renders for the given canvas scale if needed and returns the texture.
  const std::shared_ptr<const Texture>& RenderedTexture(float canvasScale);
  // Font size in canvas units after best fit.
  int resolvedFontSize(float canvasScale);
  // Where the text ends (after its last character), in canvas units relative to the rectangle's pivot.
  Vec2 EndOfTextLocal(float canvasScale);
  float preferredWidth(float canvasScale = 1.0f);
  float preferredHeight(float canvasScale = 1.0f);

  void Populate(const GraphicContext& context, std::vector<Quad2D>& out) override;

 private:
  TextSettings SettingsFor(float canvasScale, int fontSize);
  // Top-left of the text block inside the rectangle (canvas units, relative to the pivot).
  Vec2 BlockOrigin(const Vec2& blockSize);

  std::string m_text;
  int m_fontSize = 14;
  FontStyle m_style = FontStyle::Normal;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
  float m_lineSpacing = 1.0f;
  Overflow m_overflow = Overflow::Wrap;
  bool m_bestFit = false;
  int m_minSize = 10;
  int m_maxSize = 40;

  std::shared_ptr<const Texture> m_texture;
  std::string m_renderedText;
  TextSettings m_renderedSettings;
  // Best-fit result for the last text, rectangle and scale.
  std::string m_fitText;
  Vec2 m_fitRect{-1.0f};
  float m_fitScale = 0.0f;
  int m_fitSize = 0;
};

}  // namespace engine
