#include "rewardsdk/wire/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <iterator>

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Base64 without white space: whole groups of four, at most two "=" and only at the very end.
std::optional<std::string> DecodeCompact(std::string_view compact) {
  if (compact.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) return std::nullopt;
  // EVP_DecodeBlock alone would accept "=" inside a group.
  if (compact.find('=') < compact.size() - padding) return std::nullopt;
  std::string out(3 * (compact.size() / 4), '\0');
  const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(compact.data()),
                                      static_cast<int>(compact.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  out.resize(static_cast<size_t>(written) - padding);
  return out;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(written));
  return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
  // Answers and queries hardly ever hold white space, so the text is first tried as it is.
  if (auto bytes = DecodeCompact(text)) return bytes;
  if (!std::any_of(text.begin(), text.end(), IsSpace)) return std::nullopt;
  std::string stripped;
  stripped.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(stripped), [](char c) { return !IsSpace(c); });
  return DecodeCompact(stripped);
}
