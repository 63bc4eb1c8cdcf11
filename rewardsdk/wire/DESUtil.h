#pragma once
// DES-ECB with PKCS#7 padding for the strategy service: ciphertext written as lowercase hex, then that hex
// text as Base64. DES lives in OpenSSL's legacy provider, which is loaded into a library context of its own.
#include <optional>
#include <string>
#include <string_view>

class DESUtil {
 public:
  // MD5 digest of the bytes as 32 lowercase hex digits; the empty text gives the digest of zero bytes.
  static std::string Md5Hex(std::string_view data);
  // Nothing (and one log line) when the key is not 8 bytes or the legacy provider is missing.
  static std::optional<std::string> Encrypt(std::string_view pToEncrypt, std::string_view sKey);
  // Nothing when the code is not Base64 over hex or the padding is invalid; key problems also log a line.
  static std::optional<std::string> Decrypt(std::string_view code, std::string_view sKey);
  // Whether DES can be used at all (the legacy provider is installed).
  static bool Available();
};
