#pragma once
// AES-CBC with PKCS#7 padding over UTF-8 texts, ciphertext as standard Base64. The key size follows the
// key text (16, 24 or 32 bytes); the IV is 16 bytes.
#include <optional>
#include <string>
#include <string_view>

class AESUtil {
 public:
  // Nothing (and one log line) when the key or IV has a size AES cannot use.
  static std::optional<std::string> Encrypt(std::string_view text, std::string_view password, std::string_view iv);
  // Nothing when the text is not Base64 or does not decipher to valid padding (the caller logs the context);
  // a bad key or IV size also logs one line.
  static std::optional<std::string> Decrypt(std::string_view text, std::string_view password, std::string_view iv);
};
