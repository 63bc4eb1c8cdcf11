/*
 * Splits text into code points, each with a view of its bytes. Those views point into the caller's
 * text, which must outlive them; replacements view a string literal instead.
 */
#pragma once
// UTF-8 decoding; invalid sequences become U+FFFD, one byte at a time.
#include <string_view>
#include <vector>

namespace engine::utf8 {

struct Codepoint {
  char32_t value = 0;
  std::string_view bytes;
};

inline std::vector<Codepoint> Decode(std::string_view text) {
  std::vector<Codepoint> out;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: E5 85 83 starts with 1110, so three bytes build 5, 0x145,
    // then 0x5143.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t value = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      valid = (c & 0xC0) == 0x80;
      value = (value << 6) | (c & 0x3F);
    }
    if (!valid) {
      out.push_back({0xFFFD, "\xEF\xBF\xBD"});
      ++i;
      continue;
    }
    out.push_back({value, text.substr(i, length)});
    i += length;
  }
  return out;
}

}  // namespace engine::utf8
