#pragma once
// Lowercase hex text of bytes, two digits per byte.
#include <optional>
#include <string>
#include <string_view>

class Hex {
 public:
  static std::string Encode(std::string_view bytes);
  // Digits of either case; a last unpaired digit is ignored. Nothing when a non-digit appears.
  static std::optional<std::string> Decode(std::string_view text);
};
