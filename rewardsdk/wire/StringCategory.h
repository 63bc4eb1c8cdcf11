#pragma once
// Text helpers of the request pipeline: MD5 signatures, the Base64 test and URL-safe Base64.
#include <optional>
#include <string>
#include <string_view>

class StringCategory {
 public:
  // The trim set of the URL-safe form.
  static constexpr char padding = '=';

  static bool IsBase64String(std::string_view s);
  // 32 lowercase hex digits; the empty text is returned unchanged.
  static std::string MD5(std::string_view source);
  // URL-safe Base64 without trailing "="; nothing when the input is not Base64.
  static std::optional<std::string> URLSafe(std::string_view toEncodeAsBytes);
  // The reverse, for the receiving side: standard padded Base64 text; nothing for a malformed input.
  static std::optional<std::string> FromURLSafe(std::string_view urlSafe);
};
