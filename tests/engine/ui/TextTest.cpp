/*
 * Checks text drawing at two levels. The first tests call the static renderer directly and compare
 * its pictures with glyphs drawn by SDL_ttf itself, or check how it splits text into lines. The
 * later ones put a label on a canvas, run app frames and look at the texture and quad that come
 * out. Font paths, log listener and screen size are shared by the whole process, so whatever a
 * test changes has to be put back before the next one.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "UiFixture.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRenderer.h"

namespace {

using engine::Texture;

// Counts pixels with alpha above 128 in columns x0 up to but not including x1; a negative x1 means
// the right edge. DirectCoverage uses the same threshold, so the two counts can be compared
// exactly. The range is not clamped, so callers must keep it inside the width.
int CoveredPixels(const Texture& t, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = t.width;
  int count = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = x0; x < x1; ++x)
      if (t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4 + 3] > 128) ++count;
  return count;
}

// Coverage of one glyph drawn straight by SDL_ttf with the given font file.
int DirectCoverage(const char* file, int face, const char* glyph, int size) {
  // SDL_ttf counts its initialisations, so the TTF_Quit at the end balances this call and does not
  // shut the library for another user.
  TTF_Init();
  TTF_Font* font = TTF_OpenFontIndex(file, size, face);
  EXPECT_NE(font, nullptr) << file;
  // No picture has -1 covered pixels, so a font that fails to open cannot match a real count.
  if (!font) return -1;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, glyph, SDL_Color{255, 255, 255, 255});
  // RGBA32 puts alpha in the fourth byte on any byte order, the same layout CoveredPixels reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  int count = 0;
  // Rows are stepped by pitch because SDL may pad them; the engine's texture has no such padding.
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x)
      if (static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3] > 128) ++count;
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  TTF_CloseFont(font);
  TTF_Quit();
  return count;
}

engine::TextSettings Size(int px) {
  engine::TextSettings s;
  s.pixelSize = px;
  return s;
}

TEST(TextRendererTest, GlyphsMissingFromDejaVuComeFromTheFallbackFace) {
  const engine::FontFiles& fonts = engine::TextRenderer::fontFiles();
  // If the primary face had these glyphs, the fallback would not be needed and the comparisons
  // below would prove nothing.
  ASSERT_FALSE(engine::TextRenderer::PrimaryHasGlyph(U'元'));
  ASSERT_FALSE(engine::TextRenderer::PrimaryHasGlyph(U'\uFF1A'));
  ASSERT_TRUE(engine::TextRenderer::PrimaryHasGlyph(U'C'));

  auto yuan = engine::TextRenderer::Render("元", Size(40));
  int fallback = DirectCoverage(fonts.fallback.c_str(), fonts.fallbackFace, "元", 40);
  int box = DirectCoverage(fonts.regular.c_str(), 0, "元", 40);
  ASSERT_GT(fallback, 0);
  EXPECT_NE(fallback, box);  // DejaVu alone would draw its missing-glyph box
  EXPECT_EQ(CoveredPixels(*yuan), fallback);

  // "Cube：": the Latin run from DejaVu, the full-width colon from the fallback, on one baseline.
  auto label = engine::TextRenderer::Render("Cube：", Size(40));
  auto latin = engine::TextRenderer::Render("Cube", Size(40));
  ASSERT_GT(label->width, latin->width);
  // The colon starts where the Latin run ends, so the width of "Cube" alone tells which columns
  // belong to it.
  int colon = CoveredPixels(*label, latin->width, label->width);
  EXPECT_EQ(colon, DirectCoverage(fonts.fallback.c_str(), fonts.fallbackFace, "：", 40));
  EXPECT_GT(colon, 0);
}

TEST(TextRendererTest, LinesBreakAtNewlinesAndAlign) {
  engine::TextSettings settings = Size(30);
  engine::TextLayout one = engine::TextRenderer::Measure("LEVEL 1", settings);
  engine::TextLayout two = engine::TextRenderer::Measure("LEVEL 1\nCOMPLETED", settings);
  ASSERT_EQ(two.lines.size(), 2u);
  // With these settings no extra space is added between lines: two lines are exactly twice as high
  // as one.
  EXPECT_EQ(two.height, 2 * one.height);
  EXPECT_EQ(two.width, two.lineWidths[1]);  // "COMPLETED" is the wider line

  settings.align = engine::HorizontalAlign::Right;
  auto right = engine::TextRenderer::Render("LEVEL 1\nCOMPLETED", settings);
  // Right-aligned, the short first line leaves its left part empty.
  int gap = two.width - two.lineWidths[0];
  int leftTop = 0;
  // Looks at the first line's rows only, and stops two columns short of the text as slack for its
  // edge. With a gap of 50, columns 0 to 47 must be fully transparent.
  for (int y = 0; y < two.lineHeight; ++y)
    for (int x = 0; x < gap - 2; ++x) leftTop += right->rgba[(static_cast<size_t>(y) * right->width + x) * 4 + 3] > 0;
  EXPECT_EQ(leftTop, 0);
}

TEST(TextRendererTest, WrapsBetweenWordsAndCjkCharacters) {
  engine::TextSettings settings = Size(20);
  settings.wrapWidth = 150;
  engine::TextLayout words = engine::TextRenderer::Measure("Rewards will appear randomly in the game", settings);
  EXPECT_GT(words.lines.size(), 2u);
  for (size_t i = 0; i < words.lines.size(); ++i) {
    EXPECT_LE(words.lineWidths[i], 150) << words.lines[i];
    // The space at a break is dropped, not left hanging at the end of the line.
    EXPECT_NE(words.lines[i].back(), ' ');
  }
  // There is no space in this text, so it can only be broken between characters: 18 of them at
  // about 20 pixels each need far more than 150.
  engine::TextLayout cjk = engine::TextRenderer::Measure("插屏展示失败插屏展示失败插屏展示失败", settings);
  EXPECT_GT(cjk.lines.size(), 1u);
  for (int w : cjk.lineWidths) EXPECT_LE(w, 150);
}

TEST(TextRendererTest, MissingFontsAreReportedOnceAndDrawNothing) {
  struct Counter {
    int errors = 0;
  } counter;
  // The lambda captures nothing and gets the counter through the user pointer.
  engine::log::SetListener(
      [](engine::log::Level level, std::string_view, void* user) {
        if (level == engine::log::Level::Error) ++static_cast<Counter*>(user)->errors;
      },
      &counter);
  // A copy, not a reference: the paths are needed again after SetFontFiles has replaced them.
  engine::FontFiles saved = engine::TextRenderer::fontFiles();
  engine::FontFiles missing;
  missing.regular = missing.fallback = "/nonexistent/font.ttf";
  engine::TextRenderer::SetFontFiles(missing);
  auto first = engine::TextRenderer::Render("abc", Size(20));
  // Another size asks for the font again, yet the error count must stay at one.
  auto second = engine::TextRenderer::Render("abc", Size(24));
  // Listener and fonts are restored before the checks: the counter is a local the listener must
  // not outlive, and later tests need the real fonts.
  engine::log::SetListener(nullptr, nullptr);
  engine::TextRenderer::SetFontFiles(saved);
  EXPECT_EQ(first->width, 0);
  EXPECT_EQ(second->width, 0);
  EXPECT_EQ(counter.errors, 1);
}

class TextTest : public uitest::UiFixture {
 protected:
  engine::Text* Label(const std::string& text, engine::Vec2 size) {
    auto* rect = Rect(&canvas->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, size);
    auto* label = rect->gameObject().AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(30);
    return label;
  }
};

TEST_F(TextTest, RendersOnceAndAgainOnlyWhenSomethingChanges) {
  engine::Text* label = Label("Cube：12", {400, 60});
  app.Frame();
  auto first = label->texture();
  ASSERT_TRUE(first);
  app.RunFrames(3);
  // Holding first keeps the old texture alive, so a new one could not turn up at the same address
  // and pass for it.
  EXPECT_EQ(label->texture().get(), first.get());
  label->SetColor({1, 0, 0, 1});  // colour tints the same texture
  app.Frame();
  EXPECT_EQ(label->texture().get(), first.get());
  label->SetText("Cube：13");
  app.Frame();
  EXPECT_NE(label->texture().get(), first.get());
  auto second = label->texture();
  // The canvas scale goes from 1 to 2, so the text must be drawn again at double size instead of
  // being stretched. The fixture's destructor restores the screen size.
  engine::Camera::SetScreenSize(1440, 2560);  // twice the pixels per unit
  app.Frame();
  EXPECT_NEAR(label->texture()->height, 2 * second->height, 2);
}

TEST_F(TextTest, QuadSitsInTheRectangleByAlignment) {
  engine::Text* label = Label("12", {400, 100});
  label->SetAlignment(engine::TextAnchor::MiddleRight);
  app.Frame();
  const engine::Quad2D& quad = engine::OverlayDrawList().quads.back();
  EXPECT_EQ(quad.texture.get(), label->texture().get());
  // The canvas centre is at x 360 and the label is 400 wide, so its right edge lies at 560.
  EXPECT_FLOAT_EQ(quad.rect.max.x, 360 + 200);
  EXPECT_NEAR((quad.rect.min.y + quad.rect.max.y) * 0.5f, 640, 1.0f);
  EXPECT_FLOAT_EQ(quad.rect.max.x - quad.rect.min.x, static_cast<float>(label->texture()->width));
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  engine::Text* label = Label("A long headline that must fit", {300, 40});
  label->SetResizeTextForBestFit(true);
  label->SetBestFitRange(8, 60);
  // Without wrapping, the headline has to shrink to fit the width; it cannot escape onto a second
  // line.
  label->SetHorizontalOverflow(engine::Text::Overflow::Overflow);
  app.Frame();
  int size = label->resolvedFontSize(1.0f);
  // Strictly between the minimum and the label's own size of 30, so the result was really searched
  // for.
  EXPECT_LT(size, 30);
  EXPECT_GT(size, 8);
  EXPECT_LE(label->texture()->width, 300);
  EXPECT_LE(label->texture()->height, 40);
  // One size larger must break a limit, which shows that the chosen size is the largest that fits.
  engine::TextSettings bigger;
  bigger.pixelSize = size + 1;
  engine::TextLayout next = engine::TextRenderer::Measure(label->text(), bigger);
  EXPECT_TRUE(next.width > 300 || next.height > 40);
}

}  // namespace
