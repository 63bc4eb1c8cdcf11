#pragma once
// What a service client supplies to the request pipeline: its fixed headers and key material, the cipher of
// its queries and bodies, and its base URL.
#include <optional>
#include <string>

class IZTRequest {
 public:
  virtual ~IZTRequest() = default;
  virtual void Init() = 0;
  // Nothing when the text cannot be enciphered or deciphered (bad keys, an answer that is not ciphertext).
  virtual std::optional<std::string> Encrypt(const std::string& input) = 0;
  virtual std::optional<std::string> Decrypt(const std::string& input) = 0;
  virtual std::string GetUrl() = 0;
};
