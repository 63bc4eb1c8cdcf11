/*
 * Wraps OpenSSL's one-shot Base64 block functions, sizing the buffer beforehand and cutting it to
 * the real length afterwards.
 */
#include "rewardsdk/net/Base64.h"

#include <openssl/evp.h>

#include <cctype>

std::string Base64::Encode(std::string_view bytes) {
  // Every started group of 3 bytes takes 4 characters: 4 bytes give 4 * ((4 + 2) / 3) = 8. The
  // closing zero that OpenSSL adds falls on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(written));
  return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) compact.push_back(c);
  // Empty or all-blank text passes this check and decodes to an empty string, not to nullopt.
  if (compact.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) return std::nullopt;
  // "=" only at the very end; EVP_DecodeBlock alone would accept it inside a group.
  if (compact.find('=') < compact.size() - padding) return std::nullopt;

  // For "TQ==" the padding is 2, the buffer has 3 bytes and 3 are written, so 1 byte, "M",
  // remains.
  std::string out(3 * (compact.size() / 4), '\0');
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(compact.data()),
                                      static_cast<int>(compact.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  out.resize(static_cast<size_t>(written) - padding);
  return out;
}
