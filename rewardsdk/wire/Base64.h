#pragma once
// Standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

class Base64 {
 public:
  static std::string Encode(std::string_view bytes);
  // Nothing for text that is not Base64. White space anywhere is skipped; the rest must be a whole number
  // of four-character groups with at most two "=" at the end.
  static std::optional<std::string> Decode(std::string_view text);
};
