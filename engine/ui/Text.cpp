/*
 * Converts a label's string and style into TextSettings in screen pixels, has TextRenderer measure
 * or render them, and places the result in the rectangle. Populate is the drawing path: it
 * resolves the font size, fetches the cached texture and emits one tinted quad. The measuring
 * methods take the same settings but answer in canvas units, so they divide by the canvas scale,
 * which must not be zero there.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Both helpers rely on TextAnchor listing its values row by row: MiddleRight is 5, so its column
// is 5 % 3 = 2 and its row 5 / 3 = 1.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

// Raises the minimum to at least 1 and the maximum to at least the minimum, so the search in
// resolvedFontSize never starts with an empty range.
void Text::SetBestFitRange(int minSize, int maxSize) {
  m_minSize = std::max(1, minSize);
  m_maxSize = std::max(m_minSize, maxSize);
}

TextSettings Text::SettingsFor(float canvasScale, int fontSize) {
  TextSettings settings;
  settings.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale)));
  settings.style = m_style;
  settings.align = static_cast<HorizontalAlign>(Column(m_alignment));
  settings.lineSpacing = m_lineSpacing;
  if (m_overflow == Overflow::Wrap)
    settings.wrapWidth = std::max(1, static_cast<int>(std::floor(rectTransform().size().x * canvasScale + 0.5f)));
  return settings;
}

// Binary search for the largest size that fits, assuming that larger sizes take more room. For 10
// to 40 it tries 25 first; if that fits, 26 to 40 remain and 33 is next. When nothing fits, the
// minimum size is returned and the text overflows.
int Text::resolvedFontSize(float canvasScale) {
  if (!m_bestFit) return m_fontSize;
  Vec2 size = rectTransform().size();
  if (m_fitText == m_text && m_fitRect == size && m_fitScale == canvasScale) return m_fitSize;
  auto fits = [&](int fontSize) {
    TextLayout layout = TextRenderer::Measure(m_text, SettingsFor(canvasScale, fontSize));
    // The half pixel matches the rounding of wrapWidth in SettingsFor, so a line that fills a
    // rounded-up wrap width still counts as fitting.
    return static_cast<float>(layout.width) <= size.x * canvasScale + 0.5f &&
           static_cast<float>(layout.height) <= size.y * canvasScale + 0.5f;
  };
  int lo = m_minSize, hi = m_maxSize;
  int best = m_minSize;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  m_fitText = m_text;
  m_fitRect = size;
  m_fitScale = canvasScale;
  m_fitSize = best;
  return best;
}

const std::shared_ptr<const Texture>& Text::RenderedTexture(float canvasScale) {
  TextSettings settings = SettingsFor(canvasScale, resolvedFontSize(canvasScale));
  if (!m_texture || m_renderedText != m_text || !(m_renderedSettings == settings)) {
    m_texture = TextRenderer::Render(m_text, settings);
    m_renderedText = m_text;
    m_renderedSettings = settings;
  }
  return m_texture;
}

Vec2 Text::BlockOrigin(const Vec2& blockSize) {
  Rect2D r = rectTransform().rect();
  float x = Column(m_alignment) == 0   ? r.min.x
            : Column(m_alignment) == 1 ? (r.min.x + r.max.x - blockSize.x) * 0.5f
                                       : r.max.x - blockSize.x;
  float top = Row(m_alignment) == 0   ? r.max.y
              : Row(m_alignment) == 1 ? (r.min.y + r.max.y + blockSize.y) * 0.5f
                                      : r.min.y + blockSize.y;
  return {x, top};
}

Vec2 Text::EndOfTextLocal(float canvasScale) {
  TextSettings settings = SettingsFor(canvasScale, resolvedFontSize(canvasScale));
  // A single blank stands in for empty text to obtain a line height; the widths are then reset to
  // zero so that the end position falls at the aligned start.
  TextLayout layout = TextRenderer::Measure(m_text.empty() ? std::string_view(" ") : std::string_view(m_text), settings);
  if (m_text.empty()) {
    layout.width = 0;
    layout.lineWidths = {0};
  }
  if (layout.lines.empty()) return BlockOrigin(Vec2(0.0f));
  Vec2 block = Vec2(static_cast<float>(layout.width), static_cast<float>(layout.height)) / canvasScale;
  Vec2 origin = BlockOrigin(block);
  int last = layout.lineWidths.back();
  int lineX = Column(m_alignment) == 0 ? 0 : Column(m_alignment) == 1 ? (layout.width - last) / 2 : layout.width - last;
  float lines = static_cast<float>(layout.lines.size());
  // The y value is the middle of the last line, not its baseline: three lines of 20 pixels at
  // scale 2 put it 2.5 * 20 / 2 = 25 units below the block's top.
  return {origin.x + static_cast<float>(lineX + last) / canvasScale,
          origin.y - (lines - 0.5f) * static_cast<float>(layout.lineHeight) / canvasScale};
}

float Text::preferredWidth(float canvasScale) {
  TextSettings settings = SettingsFor(canvasScale, m_fontSize);
  // A width of zero turns wrapping off, so this is the widest line as split by explicit newlines
  // alone. It uses the set font size, not the best-fit one.
  settings.wrapWidth = 0;
  return static_cast<float>(TextRenderer::Measure(m_text, settings).width) / canvasScale;
}

float Text::preferredHeight(float canvasScale) {
  return static_cast<float>(TextRenderer::Measure(m_text, SettingsFor(canvasScale, m_fontSize)).height) / canvasScale;
}

void Text::Populate(const GraphicContext& context, std::vector<Quad2D>& out) {
  if (m_text.empty()) return;
  Color color = DrawColor(context);
  if (color.a <= 0.0f) return;
  const auto& texture = RenderedTexture(context.canvasScale);
  if (!texture || texture->width == 0) return;
  // The texture holds screen pixels at the canvas's scale; an object scaled on top of that stretches it.
  float stretch = context.canvasScale > 0 ? context.pixelsPerUnit / context.canvasScale : 1.0f;
  Vec2 size = Vec2(static_cast<float>(texture->width), static_cast<float>(texture->height)) * stretch;
  const Rect2D& r = context.screenRect;
  float x = Column(m_alignment) == 0   ? r.min.x
            : Column(m_alignment) == 1 ? (r.min.x + r.max.x - size.x) * 0.5f
                                       : r.max.x - size.x;
  float top = Row(m_alignment) == 0   ? r.max.y
              : Row(m_alignment) == 1 ? (r.min.y + r.max.y + size.y) * 0.5f
                                      : r.min.y + size.y;
  // Unscaled text is moved to whole pixels so that texels and pixels coincide and the glyphs stay
  // sharp.
  if (stretch == 1.0f) {
    x = std::round(x);
    top = std::round(top);
  }
  Quad2D quad = MakeQuad(context, {{x, top - size.y}, {x + size.x, top}}, color);
  quad.texture = texture;
  out.push_back(std::move(quad));
}

}  // namespace engine
