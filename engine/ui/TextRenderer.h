#pragma once
// Renders text into white textures (alpha = coverage) through SDL_ttf. DejaVu Sans draws what it has;
// glyphs it lacks ("：", "元", ...) come from the fallback face (WenQuanYi Micro Hei), each line being
// split into runs per font. Lines break at "\n" and, with a wrap width, between words (and between
// any two CJK characters). A missing font file is logged once; without any font, text draws nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Texture.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalAlign { Left, Center, Right };

struct FontFiles {
  std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::filesystem::path italic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
  std::filesystem::path boldItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
  std::filesystem::path fallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  int fallbackFace = 0;
};

struct TextSettings {
  int pixelSize = 14;
  FontStyle style = FontStyle::Normal;
  HorizontalAlign align = HorizontalAlign::Left;  // of the lines within the texture
  float lineSpacing = 1.0f;
  int wrapWidth = 0;  // pixels; 0 does not wrap
  bool operator==(const TextSettings&) const = default;
};

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<int> lineWidths;  // pixels
  int width = 0;
  int height = 0;
  int lineHeight = 0;
};

class TextRenderer {
 public:
  // Takes effect for text rendered afterwards (fonts already opened are closed).
  static void SetFontFiles(const FontFiles& files);
  static const FontFiles& fontFiles();

  static TextLayout Measure(std::string_view text, const TextSettings& settings);
  // An empty text gives a 0x0 texture.
  static std::shared_ptr<const Texture> Render(std::string_view text, const TextSettings& settings);
  // The primary (DejaVu) face of this style draws the character itself.
  static bool PrimaryHasGlyph(char32_t codepoint, FontStyle style = FontStyle::Normal);

  // Font faces opened so far (one per file and pixel size) and the wall time spent opening them, for the
  // game's start-up report.
  struct FontLoads {
    int count = 0;
    double milliseconds = 0.0;
  };
  static FontLoads fontLoads();
};

}  // namespace engine
