#pragma once
// Unpredictable values for identities, tokens and keys, drawn from OpenSSL's CSPRNG.
#include <cstdint>
#include <string>

class SecureRandom {
 public:
  // `byteCount` random bytes as 2 * byteCount lowercase hex digits.
  static std::string HexDigits(size_t byteCount);
  // Letters and digits, each drawn without bias.
  static std::string Alphanumeric(size_t length);
  // Uniform in [0, bound).
  static std::uint32_t Below(std::uint32_t bound);
};
