/*
 * Converts bytes to hex digits and back, high half first.
 */
#include "rewardsdk/wire/Hex.h"

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Hex::Encode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(bytes.size() * 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Where char is signed, a byte above 0x7f would be negative and index before kDigits without
    // this cast; 0xAF gives "af".
    const auto b = static_cast<unsigned char>(bytes[i]);
    out[2 * i] = kDigits[b >> 4];
    out[2 * i + 1] = kDigits[b & 0x0F];
  }
  return out;
}

std::optional<std::string> Hex::Decode(std::string_view text) {
  std::string out(text.size() / 2, '\0');
  // The bound stops before an unpaired last digit and skips the loop for empty text, which decodes
  // to an empty string.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = DigitValue(text[i]);
    const int low = DigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out[i / 2] = static_cast<char>((high << 4) | low);
  }
  return out;
}
