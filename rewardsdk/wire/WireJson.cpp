/*
 * Supplies the non-template half of the JSON and query visitors: number text in both directions,
 * key lookup, error wording and the split of a query into pairs. Number parsing succeeds just when
 * the whole text is consumed, and a failed parse may still have changed its output. Looked-up
 * members are pointers into the caller's JSON object, which must outlive them.
 */
#include "rewardsdk/wire/WireJson.h"

#include <algorithm>
#include <cctype>

#include "rewardsdk/wire/WireQuery.h"

namespace wire_detail {
namespace {

// The casts matter because std::tolower is undefined for negative char values, which UTF-8 bytes
// can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string FloatText(float value) {
  char buffer[32] = {};
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // std::to_chars writes no terminating zero, so the length comes from `result.ptr`.
  return std::string(buffer, result.ptr);
}

std::string DumpCompact(const nlohmann::ordered_json& value) {
  // With `replace`, invalid UTF-8 becomes the replacement character; the default handler would
  // throw.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  // The exact match goes first, so with both "ID" and "id" present the precise spelling wins.
  const auto exact = object.find(name);
  if (exact != object.end()) return &*exact;
  for (auto it = object.begin(); it != object.end(); ++it)
    if (EqualsIgnoreCase(it.key(), name)) return &*it;
  return nullptr;
}

bool ParseInt(std::string_view text, std::int64_t& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

bool ParseDouble(std::string_view text, double& out) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty() &&
         std::isfinite(out);
}

bool JsonIn::IsBoolText(const std::string& text, bool truth) {
  return EqualsIgnoreCase(text, truth ? "true" : "false");
}

bool JsonIn::Fail(std::string& error, const std::string& path, std::string_view expected) {
  error = "member '" + path + "' is not " + std::string(expected);
  return false;
}

}  // namespace wire_detail

// Only the first "=" separates, and empty pairs are dropped: "a=1&&b&c=x=y" gives (a, 1), (b,
// empty) and (c, x=y). Nothing is URL-decoded.
std::vector<std::pair<std::string, std::string>> WireQuery::Split(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    const size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      if (eq == std::string_view::npos) pairs.emplace_back(std::string(pair), std::string());
      else pairs.emplace_back(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return pairs;
}
