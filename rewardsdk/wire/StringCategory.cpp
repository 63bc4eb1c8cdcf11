/*
 * Tests for Base64, hashes with MD5 and converts between standard and URL-safe Base64. `URLSafe`
 * decodes and re-encodes before it swaps characters, so its input must already be Base64 text and
 * not raw bytes. `FromURLSafe` undoes only the swap and the stripped padding; its result is still
 * Base64 text for the caller to decode.
 */
#include "rewardsdk/wire/StringCategory.h"

#include <algorithm>
#include <cctype>

#include "rewardsdk/wire/Base64.h"
#include "rewardsdk/wire/DESUtil.h"

namespace {

bool IsBase64Char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool StringCategory::IsBase64String(std::string_view s) {
  if (s.empty()) return false;
  s = Trim(s);
  if (s.size() % 4 != 0) return false;
  // ^[a-zA-Z0-9\+/]*={0,3}$
  const size_t body = s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  // Every character is in the alphabet, so there is no padding to check.
  if (body == std::string_view::npos) return true;
  const std::string_view tail = s.substr(body);
  return tail.size() <= 3 && std::all_of(tail.begin(), tail.end(), [](char c) { return c == '='; });
}

std::string StringCategory::MD5(std::string_view source) {
  if (source.empty()) return std::string();
  return DESUtil::Md5Hex(source);
}

std::optional<std::string> StringCategory::URLSafe(std::string_view toEncodeAsBytes) {
  auto bytes = Base64::Decode(toEncodeAsBytes);
  if (!bytes) return std::nullopt;
  // Encoding the decoded bytes again gives one standard spelling to work from: "+/8=" loses its
  // padding and becomes "-_8".
  std::string text = Base64::Encode(*bytes);
  while (!text.empty() && text.back() == padding) text.pop_back();
  std::replace(text.begin(), text.end(), '+', '-');
  std::replace(text.begin(), text.end(), '/', '_');
  return text;
}

std::optional<std::string> StringCategory::FromURLSafe(std::string_view urlSafe) {
  std::string text(urlSafe);
  for (char& c : text) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    else if (c == '+' || c == '/' || !IsBase64Char(c)) return std::nullopt;
  }
  // One character left over holds 6 bits, too few for a byte, so no padding can complete it.
  // Lengths such as 3 are filled up: "-_8" becomes "+/8=".
  if (text.size() % 4 == 1) return std::nullopt;
  while (text.size() % 4 != 0) text.push_back(padding);
  return text;
}
