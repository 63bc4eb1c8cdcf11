/*
 * Lays out UTF-8 text in one or two fonts and renders it into a white texture whose alpha holds
 * the glyphs. Measure and Render both go through LayoutWith, so a measured size matches the
 * rendered one for the same settings and fonts. LayoutWith splits the text at newlines, WrapLine
 * breaks long lines, and Shaper picks a font for each character. Fonts come from one shared
 * FontCache, which owns them; a TTF_Font pointer is valid only until the font files are replaced.
 */
#include "engine/ui/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include "engine/log/Log.h"
#include "engine/ui/internal/Utf8.h"

namespace engine {
namespace {

constexpr int kFallback = 4;  // font slots: 0..3 primary styles, 4..7 fallback styles

// Opens fonts on demand and keeps one per slot and size until CloseAll. SDL_ttf itself is started
// by the first font request, not by setting the files.
class FontCache {
 public:
  ~FontCache() { CloseAll(); }

  void SetFiles(const FontFiles& files) {
    // The open fonts belong to the old files and share their slot keys, so they have to go before
    // new ones are looked up. Clearing m_reported lets a failing path be logged again.
    CloseAll();
    m_files = files;
    m_reported.clear();
  }
  const FontFiles& files() const { return m_files; }
  TextRenderer::FontLoads loads() const { return m_loads; }

  // The slot encodes both style and file: slot 6 is 6 % 4 = 2, italic, in the fallback file.
  // Returns null when SDL_ttf cannot start or the file cannot be opened.
  TTF_Font* Get(int slot, int size) {
    size = std::clamp(size, 1, 512);
    auto key = std::make_pair(slot, size);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    if (!Init()) return nullptr;
    int style = slot % kFallback;
    bool fallback = slot >= kFallback;
    const std::filesystem::path& file = fallback ? m_files.fallback : PrimaryFile(style);
    const auto started = std::chrono::steady_clock::now();
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), size, fallback ? m_files.fallbackFace : 0);
    ++m_loads.count;
    m_loads.milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!font) {
      if (m_reported.insert(file.string()).second)
        log::Error("font {} cannot be opened: {}", file.string(), TTF_GetError());
    } else if (fallback && style != 0) {
      // The fallback face has one weight: slant and embolden it synthetically.
      TTF_SetFontStyle(font, (style & 1 ? TTF_STYLE_BOLD : 0) | (style & 2 ? TTF_STYLE_ITALIC : 0));
    }
    // A failed open is stored as null too, so the file is not tried again for this slot and size
    // until SetFiles runs.
    m_fonts.emplace(key, font);
    return font;
  }

 private:
  const std::filesystem::path& PrimaryFile(int style) const {
    switch (style) {
      case 1: return m_files.bold;
      case 2: return m_files.italic;
      case 3: return m_files.boldItalic;
      default: return m_files.regular;
    }
  }
  bool Init() {
    if (m_initialised) return true;
    // A failed start is remembered for good, since CloseAll does not reset this flag; the error is
    // logged once.
    if (m_initFailed) return false;
    if (TTF_Init() != 0) {
      m_initFailed = true;
      log::Error("text rendering unavailable: {}", TTF_GetError());
      return false;
    }
    m_initialised = true;
    return true;
  }
  void CloseAll() {
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit. The next Get
    // starts it again.
    for (auto& [key, font] : m_fonts)
      if (font) TTF_CloseFont(font);
    m_fonts.clear();
    if (m_initialised) TTF_Quit();
    m_initialised = false;
  }

  FontFiles m_files;
  TextRenderer::FontLoads m_loads;
  std::map<std::pair<int, int>, TTF_Font*> m_fonts;
  std::set<std::string> m_reported;
  bool m_initialised = false;
  bool m_initFailed = false;
};

FontCache& Fonts() {
  static FontCache cache;
  return cache;
}

int StyleSlot(FontStyle style) {
  switch (style) {
    case FontStyle::Bold: return 1;
    case FontStyle::Italic: return 2;
    case FontStyle::BoldAndItalic: return 3;
    case FontStyle::Normal: break;
  }
  return 0;
}

using utf8::Codepoint;
using utf8::Decode;

bool IsCjk(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }
bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

// A stretch of consecutive characters drawn with the same font; the font is borrowed from the
// cache.
struct Run {
  TTF_Font* font = nullptr;
  std::string text;
};

// Chooses fonts for one set of settings and remembers whether a fallback glyph was picked. That
// flag is raised while widths are measured, so usedFallback means something only after the lines
// have been measured.
class Shaper {
 public:
  explicit Shaper(const TextSettings& settings)
      : m_primary(Fonts().Get(StyleSlot(settings.style), settings.pixelSize)),
        m_fallbackSlot(kFallback + StyleSlot(settings.style)),
        m_size(settings.pixelSize) {}

  TTF_Font* primary() const { return m_primary; }
  TTF_Font* fallback() { return Fonts().Get(m_fallbackSlot, m_size); }

  TTF_Font* FontFor(char32_t c) {
    if (m_primary && TTF_GlyphIsProvided32(m_primary, c)) return m_primary;
    if (TTF_Font* f = fallback(); f && TTF_GlyphIsProvided32(f, c)) {
      m_usedFallback = true;
      return f;
    }
    // Neither font has the glyph: the primary font then draws its own missing-glyph shape. Null
    // comes back only when neither font could be opened, and Runs drops such characters.
    return m_primary ? m_primary : fallback();
  }

  // Starts a new run whenever the font changes: if only the middle character of three needs the
  // fallback font, the result is three runs.
  std::vector<Run> Runs(std::string_view line) {
    std::vector<Run> runs;
    for (const Codepoint& cp : Decode(line)) {
      TTF_Font* font = FontFor(cp.value);
      if (!font) continue;
      if (runs.empty() || runs.back().font != font) runs.push_back({font, {}});
      runs.back().text.append(cp.bytes);
    }
    return runs;
  }

  int Width(std::string_view line) {
    int total = 0;
    for (const Run& run : Runs(line)) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
  }

  bool usedFallback() const { return m_usedFallback; }

 private:
  TTF_Font* m_primary;
  int m_fallbackSlot;
  int m_size;
  bool m_usedFallback = false;
};

// Blanks at a line's end should not push it over the wrap width, so they are cut before measuring
// and when a wrapped line is stored.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Break opportunities: a word with its trailing blanks, or one CJK character with its trailing blanks.
std::vector<std::string> Segments(std::string_view line) {
  std::vector<std::string> segments;
  std::string current;
  bool inBlanks = false;
  for (const Codepoint& cp : Decode(line)) {
    bool blank = IsSpace(cp.value);
    // A segment ends where blanks give way to a non-blank, or before any CJK character. "ab cd"
    // gives "ab " and "cd"; two CJK characters in a row give two segments.
    if (!current.empty() && ((inBlanks && !blank) || (IsCjk(cp.value) && !blank))) {
      segments.push_back(std::move(current));
      current.clear();
      inBlanks = false;
    }
    current.append(cp.bytes);
    if (blank) inBlanks = true;
    else if (IsCjk(cp.value)) inBlanks = true;  // the next non-blank starts a new segment
  }
  if (!current.empty()) segments.push_back(std::move(current));
  return segments;
}

// Greedy wrapping: each line takes segments until the next one no longer fits. A line that fits
// whole, or a wrap width of zero or less, is passed through with its trailing blanks intact.
void WrapLine(std::string_view line, int wrapWidth, Shaper& shaper, std::vector<std::string>& out) {
  if (wrapWidth <= 0 || shaper.Width(line) <= wrapWidth) {
    out.emplace_back(line);
    return;
  }
  std::string current;
  auto flush = [&] {
    out.emplace_back(TrimRight(current));
    current.clear();
  };
  for (const std::string& segment : Segments(line)) {
    if (shaper.Width(TrimRight(current + segment)) <= wrapWidth) {
      current += segment;
      continue;
    }
    if (!current.empty()) flush();
    if (shaper.Width(TrimRight(segment)) <= wrapWidth) {
      current = segment;
      continue;
    }
    // A word wider than the line: break it between characters.
    for (const Codepoint& cp : Decode(segment)) {
      // Testing for an empty line first gives a character wider than the wrap width a line of its
      // own instead of an empty line before it. The rest of the word stays in current, so the next
      // segment can follow on the same line.
      if (!current.empty() && shaper.Width(TrimRight(current + std::string(cp.bytes))) > wrapWidth) flush();
      current.append(cp.bytes);
    }
  }
  if (!current.empty() || out.empty()) flush();
}

// Empty text gives no lines and zero size, but a trailing newline counts: "a\n" gives "a" and an
// empty line. That empty line has width 0 and still adds to the height.
TextLayout LayoutWith(std::string_view text, const TextSettings& settings, Shaper& shaper) {
  TextLayout layout;
  if (text.empty()) return layout;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    WrapLine(line, settings.wrapWidth, shaper, layout.lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (const std::string& line : layout.lines) {
    int w = shaper.Width(line);
    layout.lineWidths.push_back(w);
    layout.width = std::max(layout.width, w);
  }
  int skip = shaper.primary() ? TTF_FontLineSkip(shaper.primary()) : settings.pixelSize;
  // The taller font sets the spacing for every line, even those without fallback glyphs. With
  // skips of 20 and 24 and a line spacing of 1.5, the line height is 36.
  if (shaper.usedFallback())
    if (TTF_Font* f = shaper.fallback()) skip = std::max(skip, TTF_FontLineSkip(f));
  layout.lineHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(skip) * settings.lineSpacing)));
  layout.height = layout.lineHeight * static_cast<int>(layout.lines.size());
  return layout;
}

// Copies only the alpha channel and clips to the target, since glyphs can reach beyond the
// measured block, for example when a small line spacing shortens it.
void Blit(const SDL_Surface* glyphs, int x0, int y0, Texture& target) {
  const auto* pixels = static_cast<const std::uint8_t*>(glyphs->pixels);
  for (int y = 0; y < glyphs->h; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= target.height) continue;
    for (int x = 0; x < glyphs->w; ++x) {
      int tx = x0 + x;
      if (tx < 0 || tx >= target.width) continue;
      // Rows are stepped by pitch because a surface may pad them; offset 3 is the alpha byte in
      // RGBA32 order.
      std::uint8_t a = pixels[static_cast<size_t>(y) * static_cast<size_t>(glyphs->pitch) + static_cast<size_t>(x) * 4 + 3];
      std::uint8_t& dst = target.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(target.width) + static_cast<size_t>(tx)) * 4 + 3];
      // Keeping the larger alpha stops the transparent box of one run from erasing a neighbour it
      // overlaps.
      dst = std::max(dst, a);
    }
  }
}

}  // namespace

void TextRenderer::SetFontFiles(const FontFiles& files) { Fonts().SetFiles(files); }
const FontFiles& TextRenderer::fontFiles() { return Fonts().files(); }

TextRenderer::FontLoads TextRenderer::fontLoads() { return Fonts().loads(); }

// Asks the primary font alone, so false can still mean that the fallback font draws the character.
// The query opens that font at size 16 if it is not cached yet.
bool TextRenderer::PrimaryHasGlyph(char32_t codepoint, FontStyle style) {
  TTF_Font* font = Fonts().Get(StyleSlot(style), 16);
  return font && TTF_GlyphIsProvided32(font, codepoint);
}

TextLayout TextRenderer::Measure(std::string_view text, const TextSettings& settings) {
  Shaper shaper(settings);
  return LayoutWith(text, settings, shaper);
}

std::shared_ptr<const Texture> TextRenderer::Render(std::string_view text, const TextSettings& settings) {
  Shaper shaper(settings);
  TextLayout layout = LayoutWith(text, settings, shaper);
  auto texture = std::make_shared<Texture>();
  texture->name = "text";
  // Nothing to draw still returns a texture object, not null, with its pixels left unfilled.
  if (layout.width <= 0 || layout.height <= 0) return texture;
  texture->width = layout.width;
  texture->height = layout.height;
  texture->rgba.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4, 255);
  // Transparent pixels keep white colour channels, so a tint applies evenly and filtering does not
  // darken the glyph edges.
  for (size_t i = 3; i < texture->rgba.size(); i += 4) texture->rgba[i] = 0;

  // One baseline for every run of a line, whichever font draws it.
  int ascent = shaper.primary() ? TTF_FontAscent(shaper.primary()) : 0;
  if (shaper.usedFallback())
    if (TTF_Font* f = shaper.fallback()) ascent = std::max(ascent, TTF_FontAscent(f));
  const SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    int lineWidth = layout.lineWidths[i];
    int x = settings.align == HorizontalAlign::Left     ? 0
            : settings.align == HorizontalAlign::Center ? (layout.width - lineWidth) / 2
                                                        : layout.width - lineWidth;
    int baseline = static_cast<int>(i) * layout.lineHeight + ascent;
    for (const Run& run : shaper.Runs(layout.lines[i])) {
      int advance = 0, h = 0;
      TTF_SizeUTF8(run.font, run.text.c_str(), &advance, &h);
      if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white)) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0)) {
          // A rendered surface starts one font ascent above its baseline. With the baseline at 20,
          // a font of ascent 15 is placed at y 5 and one of ascent 20 at y 0, so their letters
          // line up.
          Blit(rgba, x, baseline - TTF_FontAscent(run.font), *texture);
          SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(rendered);
      }
      // Advances by the size Width also adds up, so the runs end where lineWidths says, even if a
      // run failed to render.
      x += advance;
    }
  }
  return texture;
}

}  // namespace engine
